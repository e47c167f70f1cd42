// The binary form of frame documents: commands, key dictionary, typed values,
// and damaged input.
#include "FilerLines.h"

#include <QBuffer>
#include <QtEndian>
#include <gtest/gtest.h>
#include <optional>

namespace {

// Values in the binary form are little-endian; these helpers build commands byte by byte, either
// to compare with the writer's output or to feed to the reader.
QByteArray Le16(quint16 v)
{
    QByteArray b(2, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

QByteArray Le32(qint32 v)
{
    QByteArray b(4, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

// Each UTF-16 code unit becomes two little-endian bytes, with no terminator or length: "ab" gives
// 61 00 62 00.
QByteArray Utf16(const QString& s)
{
    QByteArray b;
    for (QChar c : s)
        b += Le16(c.unicode());
    return b;
}

// A key written as text (one-byte length).
QByteArray TextKey(const QString& s, quint8 flags = 0)
{
    // The flag byte has 1 in its low bits, which goes with the one-byte length (in code units)
    // used here, so "D" gives 01 01 44 00.
    return QByteArray(1, char(flags | 1)) + char(s.size()) + Utf16(s);
}

QByteArray RefKey(quint8 index)
{
    // A key taken from the dictionary by index, counted from 1: in the golden bytes below, 05 03
    // names T, the third key after D and A.
    return QByteArray(1, char(fbkReference | 1)) + char(index);
}

// A command, with its true size unless one is given.
QByteArray Command(quint16 cmd, const QList<QByteArray>& keys, const QByteArray& data = {},
                   std::optional<qint32> size = std::nullopt)
{
    QByteArray body;
    for (const QByteArray& k : keys)
        body += k;
    body += data;
    // The header is eight bytes (command, key count, size), and the size covers the header, keys
    // and data: DocumentD is 8 + 4 = 12, the 0c of the golden bytes.
    return Le16(cmd) + Le16(quint16(keys.size())) + Le32(size.value_or(qint32(8 + body.size()))) + body;
}

QByteArray Typed(qint32 type, const QByteArray& payload = {})
{
    return Le32(type) + payload;
}

// Every binary stream starts with this line; the reader switches to the binary form after reading
// it as the first line.
const QByteArray BinaryStart = "flexbinary\r\n";
const QByteArray DocumentD = Command(fbcDocument, {TextKey("D")});
const QByteArray EndCommand = Command(fbcEnd, {});

// A realistic document: objects, nested property blocks, every kind of value.
QStringList RealisticLines()
{
    // Covers the edge cases of typed values: a number just past qint32, numbers with leading zeros
    // or a plus sign, quotes and braces inside strings, non-Latin text, empty lists and hex
    // blocks, a repeated hint, and an empty line.
    QStringList lines = {
        "document Frames",
        "  Version = 100",
        "  Hint =",
        "  object Layer1: THMILayer",
        "    Visible = True",
        "    Locked = False",
        "  end",
        "  object Frame1: THMIFrame",
        "    ProgramStyle = SoftPLC",
        "    object Box1: THMIBox",
        "      Left = -12000",
        "      Top = 0",
        "      Big = 2147483648",
        "      Small = -2147483648",
        "      Lead = 007",
        "      Signed = +5",
        "      Ratio = 1.5",
        "      Hint = 'it's'",
        "      Caption = 'Hello world'",
        "      Open = '(not a list'",
        "      Brace = '{x'",
        "      Quote = ''''",
        QString::fromUtf8("      Title = Grüße€"),
        "      Style = [fsBold,fsItalic]",
        "      Lines = (",
        "        'first'",
        "        'has blank'",
        "        ''",
        "        'it's'",
        "        'last' )",
        "      NoLines = ( )",
        "      property Brush",
        "        Color = 255",
        "        PropStyle = [psVisible]",
        "        Bitmap = {",
        "          000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F",
        "          202122232425262728292A2B2C2D2E2F303132333435363738393A3B3C3D3E3F",
        "          FFFE }",
        "      end",
        "      property Font",
        "        property Outline",
        "          Name = 'Crimson Pro,Regular,12'",
        "        end",
        "      end",
        "      Data = { }",
        "      OneRow = {",
        "          CAFE }",
        "    end",
        "    object Box2: THMIBox",
        "      Left = -12000",
        "      Hint = 'it's'",
        "    end",
        "    ProgramStyle = SoftPLC",
        "  end",
        "",
        "end",
    };
    return lines;
}

TEST(BinaryForm, GoldenBytesOfASmallDocument)
{
    // Sizes traced: "X = 5" is 8 + 4 (key) + 4 (type) + 4 (value) = 20 = 0x14. "S = 'a b'" adds
    // the value key 01 03 with six bytes of text, then the type and position 1: 8 + 4 + 8 + 4 + 4
    // = 28 = 0x1c. Object B reuses T by reference: 8 + 4 + 2 = 14.
    const QByteArray bytes = WriteFilerLines(
        {"document D", "  object A: T", "    X = 5", "    S = 'a b'", "  end", "  object B: T", "  end", "end"}, true);
    const QByteArray expected = QByteArray::fromHex(
        "01000100" "0c000000" "010144" "00"                        // document D
        "04000200" "10000000" "010141" "00" "010154" "00"          // object A: T
        "05000100" "14000000" "010158" "00" "03000000" "05000000"  // X = 5
        "05000200" "1c000000" "010153" "00" "0103610020006200" "00010000" "01000000"  // S = 'a b'
        "07000000" "08000000"                                      // end
        "04000200" "0e000000" "010142" "00" "0503"                 // object B: T (class by reference)
        "07000000" "08000000"
        "07000000" "08000000");
    EXPECT_EQ(bytes, BinaryStart + expected);
}

TEST(BinaryForm, TextBinaryTextGivesTheSameLines)
{
    const QStringList lines = RealisticLines();
    const QByteArray binary = WriteFilerLines(lines, true);
    ASSERT_TRUE(binary.startsWith(BinaryStart));
    const TReadLines read = ReadFilerLines(binary);
    EXPECT_FALSE(read.damaged);
    // The reader returns lines with their indentation removed, so only trimmed lines can match.
    EXPECT_EQ(read.lines, TrimmedLines(lines));
    // Deterministic, and the decoded lines encode to the same bytes again.
    EXPECT_EQ(WriteFilerLines(lines, true), binary);
    EXPECT_EQ(WriteFilerLines(read.lines, true), binary);
}

struct TypedCase {
    const char* line;
    QByteArray dataEnd;  // the end of the written command
};

TEST(BinaryForm, ConvertedLinesGetTheirValueType)
{
    // The string cases show where typing stops: qint32 min fits, but 2147483648 does not; 007
    // would lose its zeros; lowercase true is no Boolean. A quoted value's text goes into a key
    // without its quotes, and position 1 points at that key.
    const TypedCase cases[] = {
        {"X = 5", Typed(fbvInteger, Le32(5))},
        {"X = -2147483648", Typed(fbvInteger, Le32(std::numeric_limits<qint32>::min()))},
        {"X = 2147483648", Typed(fbvString, Le32(1))},
        {"X = 007", Typed(fbvString, Le32(1))},
        {"X = True", Typed(fbvBoolean, Le32(1))},
        {"X = False", Typed(fbvBoolean, Le32(0))},
        {"X = true", Typed(fbvString, Le32(1))},
        {"X = 'a b'", TextKey("a b") + Typed(fbvString, Le32(1))},
        {"X = '5'", Typed(fbvString, Le32(1))},
        {"X = ( 'a' )", Typed(fbvStrList, Le32(1) + Le32(1) + Utf16("a"))},
        {"X = { 0A0b }", Typed(fbvHexData, QByteArray::fromHex("0a0b"))},
    };
    for (const TypedCase& c : cases)
        EXPECT_TRUE(WriteFilerLines({c.line}, true).endsWith(c.dataEnd)) << c.line;
}

TEST(BinaryForm, SwitchingBackToTextMidway)
{
    QBuffer buf;
    buf.open(QIODevice::WriteOnly);
    {
        TFlexWriter filer(&buf);
        filer.setBinary(true);
        filer.SaveStr("document D");
        filer.SaveStr("  Lines = (");
        filer.SaveStr("    'a'");
        filer.setBinary(false);  // the unfinished list is written first
        filer.SaveStr("  Width = 5");
    }
    // The open list is closed before fbcBinaryEnd, and the reader turns its last item into "'a'
    // )"; lines after the end command are read as text again.
    EXPECT_TRUE(buf.data().endsWith(Command(fbcBinaryEnd, {}) + "  Width = 5\r\n"));
    EXPECT_EQ(ReadFilerLines(buf.data()).lines, QStringList({"document D", "Lines = (", "'a' )", "Width = 5"}));
}

// ---- dictionary ----

TEST(BinaryDictionary, KeysNotStoredAreWrittenAsTextEachTime)
{
    const QStringList lines = {"S = 'a b'", "S = 'a b'", "object N: C", "object N: C"};
    const QByteArray bytes = WriteFilerLines(lines, true, [](TFlexBinaryData& data) {
        data.KeyDontStore.include(fbsPropertyValue);
    });
    // With property values marked not to be stored, the value "a b" is written in full, with the
    // fbkDontStore flag, both times.
    EXPECT_EQ(bytes.count(TextKey("a b", fbkDontStore)), 2);
    EXPECT_EQ(ReadFilerLines(bytes).lines, lines);
}

// A trim command has no keys and one 32-bit count, so its size is 8 + 4 = 12; the tests find trims
// by this header followed by the count.
const QByteArray TrimCommandHeader = Le16(fbcReduceDictionary) + Le16(0) + Le32(12);

TEST(BinaryDictionary, TrimmedBeyondCapacityStaysInStep)
{
    QStringList lines;
    // 13 names, 5 classes and 7 hints repeat in cycles, so far more distinct keys arise than a
    // capacity of 6 holds, and the writer has to trim again and again.
    for (int i = 0; i < 300; ++i) {
        lines << QStringLiteral("object N%1: C%2").arg(i % 13).arg(i % 5);
        lines << QStringLiteral("Hint = 'v %1'").arg(i % 7) << "end";
    }
    TFlexBinaryData* writer = nullptr;
    QBuffer buf;
    buf.open(QIODevice::WriteOnly);
    {
        TFlexWriter filer(&buf);
        writer = &filer.BinaryData();
        writer->DicCapacity = 6;
        writer->DicDeleteCount = 3;
        filer.setBinary(true);
        for (const QString& line : lines) {
            filer.SaveStr(line);
            EXPECT_LE(writer->WriterDictionaryCount(), 6);
        }
    }
    // Each trim is written as a command with the delete count 3; the reader must apply each one at
    // the same point to resolve later references.
    EXPECT_GT(buf.data().count(TrimCommandHeader + Le32(3)), 10);
    const TReadLines read = ReadFilerLines(buf.data());
    EXPECT_FALSE(read.damaged);
    EXPECT_EQ(read.lines, lines);
}

TEST(BinaryDictionary, RealRunPastTheDefaultCapacity)
{
    QStringList lines;
    // 70000 distinct names pass the default capacity, giving one trim of 8192; the two extra lines
    // name a recent box and an early box after that trim.
    for (int i = 0; i < 70000; ++i)
        lines << QStringLiteral("object Box%1: THMIBox").arg(i) << "end";
    lines << "object Box69999: THMIBox" << "object Box1: THMIBox";
    const QByteArray bytes = WriteFilerLines(lines, true);
    EXPECT_EQ(bytes.count(TrimCommandHeader + Le32(8192)), 1);
    const TReadLines read = ReadFilerLines(bytes);
    EXPECT_FALSE(read.damaged);
    EXPECT_EQ(read.lines, lines);
}

// ---- reading what other writers produce ----

struct ReadCase {
    const char* name;
    QByteArray commands;
    QStringList lines;
};

TEST(BinaryRead, CommandsAndTypedValuesOfOtherWriters)
{
    // Wraps a typed value in a property command named X, the way another writer may emit it.
    const auto prop = [](const QByteArray& typed) { return Command(fbcProperty, {TextKey("X")}, typed); };
    // Currency values are 64-bit counts of ten-thousandths: 0x1e848 = 125000 gives 12.5, and all
    // ones (-1) gives -0.0001. Codes 4096 and 65535 read as empty lines. The unknown code 100 is
    // skipped, but its key K still enters the dictionary as index 1.
    const ReadCase cases[] = {
        {"empty", prop(Typed(fbvEmpty)), {"X ="}},
        {"null", prop(Typed(fbvNull)), {"X ="}},
        {"16-bit", prop(Typed(fbvSmallint, Le16(quint16(-3)))), {"X = -3"}},
        {"single", prop(Typed(fbvSingle, QByteArray::fromHex("0000c03f"))), {"X = 1.5"}},
        {"double", prop(Typed(fbvDouble, QByteArray::fromHex("9a9999999999b93f"))), {"X = 0.1"}},
        {"currency", prop(Typed(fbvCurrency, QByteArray::fromHex("48e8010000000000"))), {"X = 12.5"}},
        {"negative currency", prop(Typed(fbvCurrency, QByteArray::fromHex("ffffffffffffffff"))), {"X = -0.0001"}},
        {"Boolean other than 1", prop(Typed(fbvBoolean, Le32(7))), {"X = True"}},
        {"signed byte", prop(Typed(fbvShortint, "\xff")), {"X = -1"}},
        {"byte", prop(Typed(fbvByte, "\xff")), {"X = 255"}},
        {"word", prop(Typed(fbvWord, "\xff\xff")), {"X = 65535"}},
        {"longword", prop(Typed(fbvLongWord, "\xff\xff\xff\xff")), {"X = 4294967295"}},
        {"int64", prop(Typed(fbvInt64, QByteArray::fromHex("0000000001000000"))), {"X = 4294967296"}},
        {"string needing no quotes", Command(fbcProperty, {TextKey("X"), TextKey("abc")}, Typed(fbvString, Le32(1))),
         {"X = abc"}},
        {"string starting with a brace",
         Command(fbcProperty, {TextKey("X"), TextKey("{x")}, Typed(fbvString, Le32(1))), {"X = '{x'"}},
        {"string with a control character",
         Command(fbcProperty, {TextKey("X"), TextKey("a\tb")}, Typed(fbvString, Le32(1))), {"X = 'a\tb'"}},
        {"document without a name", Command(fbcDocument, {TextKey("")}), {"document"}},
        {"clipboard and library", Command(fbcClipboard, {}) + Command(fbcLibrary, {TextKey("L")}),
         {"clipboard", "library L"}},
        {"user commands read as empty lines", Command(4096, {TextKey("k")}, "data") + Command(65535, {}),
         {"", ""}},
        {"unknown command skipped, its keys kept",
         Command(100, {TextKey("K")}) + Command(fbcComplexProperty, {RefKey(1)}), {"property K"}},
        {"dictionary trim", Command(fbcObject, {TextKey("A"), TextKey("B")}) + Command(fbcReduceDictionary, {}, Le32(1))
                                + Command(fbcObject, {RefKey(1), TextKey("C")}) + Command(fbcObject, {RefKey(2), RefKey(1)}),
         {"object A: B", "object A: C", "object C: A"}},
        {"back to text", DocumentD + Command(fbcBinaryEnd, {}) + "Width = 5\r\nend\r\n", {"document D", "Width = 5", "end"}},
        {"large hex data",
         Command(fbcProperty, {TextKey("X")}, Typed(fbvHexData, QByteArray(70000, '\xab'))), {}},
    };
    for (const ReadCase& c : cases) {
        // These streams have no document command, so the command decoder is tested alone; an empty
        // expected list skips the comparison, which the hex case uses because it is checked below.
        const TReadLines read = ReadFilerLines(BinaryStart + c.commands);
        EXPECT_FALSE(read.damaged) << c.name;
        if (!c.lines.isEmpty()) {
            EXPECT_EQ(read.lines, c.lines) << c.name;
        }
    }
    const TReadLines hex = ReadFilerLines(BinaryStart + cases[std::size(cases) - 1].commands);
    // 70000 bytes at 32 per line: the opening line, 2187 full lines, and one line of 16 bytes
    // closed with " }", 2189 lines in all.
    ASSERT_EQ(hex.lines.size(), 1 + 70000 / 32 + 1);
    // Each 0xab byte reads back as the hex digits AB, so a full line is AB repeated 32 times.
    EXPECT_EQ(hex.lines[1], QString(64, 'A').replace("AA", "AB"));
    EXPECT_EQ(hex.lines.last(), QString(70000 % 32 * 2, 'A').replace("AA", "AB") + " }");
}

// ---- damaged input ----

TEST(BinaryDamage, DamagedCommandEndsTheStream)
{
    const QByteArray x = TextKey("X");
    // Commands with a size too small, too large or negative, a key running past the command, a
    // reference beyond the dictionary, a missing or unknown type, or a count, length or position
    // that cannot fit. For example, a size of 12 leaves 4 bytes for two keys that need 4 + 4.
    const ReadCase cases[] = {
        {"truncated header", QByteArray::fromHex("0700000008"), {}},
        {"size zero", Command(fbcEnd, {}, {}, 0), {}},
        {"size smaller than the header", Command(fbcEnd, {}, {}, 7), {}},
        {"negative size", Command(fbcEnd, {}, {}, -1), {}},
        {"size beyond the stream", Command(fbcEnd, {}, {}, 100000), {}},
        {"size of 2 GB", Command(fbcEnd, {}, {}, std::numeric_limits<qint32>::max()), {}},
        {"keys beyond the size", Command(fbcObject, {TextKey("AB"), TextKey("C")}, {}, 12), {}},
        {"key width zero", Command(fbcComplexProperty, {QByteArray("\x00\x01", 2)}), {}},
        {"key text beyond the command", Command(fbcComplexProperty, {QByteArray("\x01\x7f" "a\0", 4)}), {}},
        {"four-byte key length 2^31", Command(fbcComplexProperty, {QByteArray("\x03\x00\x00\x00\x80", 5)}), {}},
        {"dictionary index out of range", Command(fbcComplexProperty, {RefKey(50)}), {}},
        {"object with one key", Command(fbcObject, {TextKey("A")}), {}},
        {"property without keys", Command(fbcProperty, {}, Typed(fbvInteger, Le32(1))), {}},
        {"no type code", Command(fbcProperty, {x}, "\x03"), {}},
        {"unknown type code", Command(fbcProperty, {x}, Typed(77, Le32(1))), {}},
        {"truncated integer", Command(fbcProperty, {x}, Typed(fbvInteger, "\x01\x02")), {}},
        {"string position out of range", Command(fbcProperty, {x, TextKey("s")}, Typed(fbvString, Le32(2))), {}},
        {"negative string position", Command(fbcProperty, {x, TextKey("s")}, Typed(fbvString, Le32(-1))), {}},
        {"list count 2^31-1", Command(fbcProperty, {x}, Typed(fbvStrList, Le32(0x7fffffff))), {}},
        {"negative list count", Command(fbcProperty, {x}, Typed(fbvStrList, Le32(qint32(0x80000000u)))), {}},
        {"item length beyond the data", Command(fbcProperty, {x}, Typed(fbvStrList, Le32(1) + Le32(1000) + "ab")), {}},
        {"negative item length", Command(fbcProperty, {x}, Typed(fbvStrList, Le32(1) + Le32(-2) + "ab")), {}},
        {"trim beyond the dictionary", Command(fbcReduceDictionary, {}, Le32(2)), {}},
        {"negative trim", Command(fbcReduceDictionary, {}, Le32(-1)), {}},
        {"trim without count", Command(fbcReduceDictionary, {}), {}},
    };
    for (const ReadCase& c : cases) {
        // Each case sits between a valid document command and an end command: the reader must keep
        // "document D", report damage and hand out nothing more, not even the end.
        const TReadLines read = ReadFilerLines(BinaryStart + DocumentD + c.commands + EndCommand);
        EXPECT_TRUE(read.damaged) << c.name;
        EXPECT_EQ(read.lines, QStringList({"document D"})) << c.name;
    }
}

TEST(BinaryDamage, TruncationAtEveryByte)
{
    const QStringList lines = RealisticLines();
    const QByteArray binary = WriteFilerLines(lines, true);
    const QStringList full = TrimmedLines(lines);
    // Cuts the binary part at every length; whatever is read must be a prefix of the full lines,
    // never an altered or invented line.
    for (qsizetype n = BinaryStart.size(); n < binary.size(); ++n) {
        const TReadLines read = ReadFilerLines(binary.left(n));
        ASSERT_LE(read.lines.size(), full.size()) << n;
        EXPECT_EQ(read.lines, full.mid(0, read.lines.size())) << n;
    }
}

TEST(BinaryDamage, SkippingThroughDamageEnds)
{
    // The second object refers to index 9, while the dictionary holds only A and B.
    TMemoryReader reader(BinaryStart + Command(fbcObject, {TextKey("A"), TextKey("B")}) + Command(fbcObject, {RefKey(9), RefKey(1)}));
    TFlexReader& filer = reader.filer;
    ASSERT_EQ(filer.LoadStr(), fkBinary);
    filer.setBinary(true);
    // Skipping to the end after a damaged command throws EFlexDataError and leaves the reader at
    // the end of the stream, so no further line is read.
    EXPECT_THROW(filer.CheckLoadSkipToEnd(filer.LoadStr()), EFlexDataError);
    EXPECT_TRUE(filer.Damaged());
    EXPECT_TRUE(filer.IsEndOfStream());
    QString line;
    EXPECT_FALSE(filer.LoadStrCheck(line));
}

} // namespace
