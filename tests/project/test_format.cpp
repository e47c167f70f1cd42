// Format/Fmt: the printf-style conversions the generators and messages use.
#include "project/uFormat.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>
#include <ostream>

// Readable QString values in failure messages (internal linkage: no clash
// with other test files).
[[maybe_unused]] static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {
struct FormatCase {
    QString actual;
    const char* expected;
};
}

TEST(Format, ConversionsTable)
{
    const qint64 minus1 = -1;
    const FormatCase cases[] = {
        // text
        {Fmt("%s", "abc"), "abc"},
        {Fmt("[%5s]", "abc"), "[  abc]"},
        {Fmt("[%-5s]", "abc"), "[abc  ]"},
        {Fmt("[%.2s]", "abc"), "[ab]"},
        {Fmt("%s", QString::fromUtf8("\u00e9t\u00e9")), "\u00e9t\u00e9"},
        {Fmt("%s/%s", 5, 1.5), "5/1.5"},
        // signed decimal
        {Fmt("%d", 42), "42"},
        {Fmt("%i", -42), "-42"},
        {Fmt("[%5d]", 42), "[   42]"},
        {Fmt("[%-5d]", 42), "[42   ]"},
        {Fmt("%05d", -42), "-0042"},
        {Fmt("%+d %+d", 5, -5), "+5 -5"},
        {Fmt("% d", 5), " 5"},
        {Fmt("%.02d", 7), "07"},
        {Fmt("%.2d", 123), "123"},
        {Fmt("%6d", 12), "    12"},
        {Fmt("%d", qint64(-9223372036854775807LL - 1)), "-9223372036854775808"},
        {Fmt("%ld %lld %hd", 1L, 2LL, 3), "1 2 3"},
        // unsigned and hexadecimal
        {Fmt("%u", -1), "4294967295"},
        {Fmt("%u", minus1), "18446744073709551615"},
        {Fmt("%x %X", 255, 255), "ff FF"},
        {Fmt("%.2X", 10), "0A"},
        {Fmt("%.2X", 0x1FF), "1FF"},
        {Fmt("%.6x", 0xABCDEF), "abcdef"},
        {Fmt("%.6x", 0x123), "000123"},
        {Fmt("%.8x", 0x12345), "00012345"},
        {Fmt("%x", -1), "ffffffff"},
        {Fmt("%X", minus1), "FFFFFFFFFFFFFFFF"},
        {Fmt("%#x", 255), "0xff"},
        {Fmt("%08X", 255), "000000FF"},
        // characters
        {Fmt("%c", 65), "A"},
        {Fmt("%c", QChar(0xE9)), "\u00e9"},
        {Fmt("%c", 0x1F600), "\U0001F600"},
        {Fmt("%c", "xyz"), "x"},
        // floating point: "." always, 6 decimals by default, ties away from zero
        {Fmt("%f", 1.5), "1.500000"},
        {Fmt("%.2f", 3.14159), "3.14"},
        {Fmt("%.0f", 2.5), "3"},
        {Fmt("%.0f", -2.5), "-3"},
        {Fmt("%f", 2), "2.000000"},
        {Fmt("[%8.3f]", -1.5), "[  -1.500]"},
        {Fmt("%08.3f", -1.5), "-001.500"},
        {Fmt("%2.3f", 0.25), "0.250"},
        {Fmt("%+.1f", 0.25), "+0.3"},
        {Fmt("%e", 12345.678), "1.234568e+04"},
        {Fmt("%g %g", 0.0001, 1e6), "0.0001 1e+06"},
        {Fmt("%G", 1e-10), "1E-10"},
        {Fmt("%.1f", 1e300 * 1e300), "inf"},
        // percent, star, argument index
        {Fmt("100%% of %d", 5), "100% of 5"},
        {Fmt("[%*d]", 5, 42), "[   42]"},
        {Fmt("[%-*d]", 4, 7), "[7   ]"},
        {Fmt("[%*d]", -4, 7), "[7   ]"},
        {Fmt("%.*f", 2, 3.14159), "3.14"},
        {Fmt("%1:s %0:s", "a", "b"), "b a"},
        // missing, wrong or malformed: the conversion text stays, nothing breaks
        {Fmt("%d %d", 1), "1 %d"},
        {Format("%s", {}), "%s"},
        {Fmt("%d|%s", "x", "y"), "%d|y"},  // a wrong-kind argument is consumed
        {Fmt("%f", "x"), "%f"},
        {Fmt("%x", 1.5), "%x"},
        {Fmt("%c", -1), "%c"},
        {Fmt("%*d", "w", 1), "%*d"},
        {Fmt("%n %t %d", 3), "%n %t 3"},  // unknown letters take no argument
        {Fmt("abc%"), "abc%"},
        {Fmt("%5", 1), "%5"},
        {Fmt("%99999999d|%d", 1, 2), "%99999999d|2"},
        {Fmt("%7:d", 1), "%7:d"},
    };
    for (const FormatCase& c : cases)
        EXPECT_EQ(c.actual, QString::fromUtf8(c.expected));
}

// Random format strings over the conversion alphabet, with arguments of every
// kind: nothing may crash (run under ./test.sh --asan as well).
TEST(Format, RandomFormatsNeverCrash)
{
    QRandomGenerator rng(1234);
    const QString alphabet = QStringLiteral("%%%%-+ #0123456789.*:lhdiuxXcsfeEgGn ab\u00e9");
    for (int round = 0; round < 20000; ++round) {
        QString fmt;
        const int len = int(rng.bounded(12));
        for (int i = 0; i < len; ++i)
            fmt += alphabet[int(rng.bounded(int(alphabet.size())))];
        const QString out = Fmt(fmt, 7, -3.5, "s", qint64(-1), QChar('q'), 0x10FFFF + int(rng.bounded(3)));
        EXPECT_LE(out.size(), 2 * 65536 + 200) << fmt.toStdString();
    }
}
