/*
 * Formats text printf-style from a list of FmtArg values. Plain runs are copied; each "%"
 * conversion is parsed into a ConvSpec (optional argument index, flags, width, precision, skipped
 * length letters), takes the next argument, and goes to formatInteger, formatFloat or formatText,
 * all of which pad through pad. A conversion that cannot be honoured, because its letter is
 * unknown, its argument is missing or of the wrong kind, or its width or precision exceeds
 * MaxWidth, is copied into the output as written instead of failing.
 */
#include "project/uFormat.h"

#include <cmath>
#include <limits>

namespace {

constexpr int MaxWidth = 65536;

struct ConvSpec {
    bool left = false;     // "-"
    bool zero = false;     // "0"
    bool plus = false;     // "+"
    bool space = false;    // " "
    bool alt = false;      // "#"
    int width = 0;
    int precision = -1;    // -1: none given
};

bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// Reads the run of digits at i (all of it); false when the number exceeds MaxWidth.
bool readNumber(const QString& fmt, qsizetype& i, int& value)
{
    // All digits are consumed even past the cap, so parsing resumes after the number; "%99999d" is
    // therefore marked bad and copied verbatim.
    qint64 v = 0;
    bool ok = true;
    for (; i < fmt.size() && isDigit(fmt[i]); ++i) {
        if (ok)
            v = v * 10 + (fmt[i].unicode() - '0');
        if (v > MaxWidth)
            ok = false;
    }
    value = ok ? int(v) : 0;
    return ok;
}

// Sign, prefix and digits put together and padded to the width.
QString pad(const ConvSpec& s, const QString& sign, const QString& body, bool zeroAllowed)
{
    const qsizetype len = sign.size() + body.size();
    // Content that already fills the width is never cut or padded.
    if (len >= s.width)
        return sign + body;
    const qsizetype fill = s.width - len;
    if (s.left)
        return sign + body + QString(fill, QLatin1Char(' '));
    // Zeros go between sign and digits: -5 with "%04d" gives "-005".
    if (s.zero && zeroAllowed)
        return sign + QString(fill, QLatin1Char('0')) + body;
    return QString(fill, QLatin1Char(' ')) + sign + body;
}

QString signOf(const ConvSpec& s, bool negative)
{
    if (negative)
        return QStringLiteral("-");
    if (s.plus)
        return QStringLiteral("+");
    if (s.space)
        return QStringLiteral(" ");
    return QString();
}

QString formatInteger(const ConvSpec& s, QChar conv, const FmtArg& arg)
{
    const qint64 v = std::get<qint64>(arg.value());
    const bool isSigned = conv == QLatin1Char('d') || conv == QLatin1Char('i');
    quint64 magnitude;
    bool negative = false;
    if (isSigned) {
        negative = v < 0;
        // Negating in unsigned arithmetic keeps the most negative qint64 from overflowing.
        magnitude = negative ? quint64(0) - quint64(v) : quint64(v);
    } else {
        // A negative 32-bit argument under %u or %x is read as 32-bit unsigned, so -1 gives
        // 4294967295, while a 64-bit -1 gives 18446744073709551615.
        magnitude = (v < 0 && arg.is32()) ? quint64(quint32(qint32(v))) : quint64(v);
    }
    int base = 10;
    if (conv == QLatin1Char('x') || conv == QLatin1Char('X'))
        base = 16;
    QString digits = QString::number(magnitude, base);
    if (conv == QLatin1Char('X'))
        digits = digits.toUpper();
    // Precision pads the digits with zeros: "%.3d" of 7 gives "007", and a given precision
    // disables the "0" flag.
    if (s.precision > digits.size())
        digits.prepend(QString(s.precision - digits.size(), QLatin1Char('0')));
    QString prefix = isSigned ? signOf(s, negative) : QString();
    // The "#" prefix is added only for hexadecimal and only for a nonzero value.
    if (s.alt && base == 16 && magnitude != 0)
        prefix = conv == QLatin1Char('X') ? QStringLiteral("0X") : QStringLiteral("0x");
    return pad(s, prefix, digits, s.precision < 0);
}

QString formatFloat(const ConvSpec& s, QChar conv, double v)
{
    const char lower = char(conv.toLower().unicode());
    // Negative zero keeps its "-"; NaN never gets one.
    const bool negative = std::signbit(v) && !std::isnan(v);
    const double a = std::fabs(v);
    QString body;
    if (!std::isfinite(a)) {
        body = std::isnan(a) ? QStringLiteral("nan") : QStringLiteral("inf");
    } else {
        int prec = s.precision < 0 ? 6 : s.precision;
        // "%.0g" is treated as precision 1.
        if (lower == 'g' && prec == 0)
            prec = 1;
        body = QString::number(a, lower, prec);
    }
    if (conv.isUpper())
        body = body.toUpper();
    // Infinity and NaN are padded with blanks, never zeros.
    return pad(s, signOf(s, negative), body, std::isfinite(a));
}

QString formatText(const ConvSpec& s, QString text)
{
    // Precision truncates text: "%.2s" of "abc" gives "ab"; the "0" flag is ignored for text.
    if (s.precision >= 0 && s.precision < text.size())
        text.truncate(s.precision);
    ConvSpec t = s;
    t.zero = false;
    return pad(t, QString(), text, false);
}

} // namespace

QString Format(const QString& fmt, std::initializer_list<FmtArg> args)
{
    const FmtArg* const argv = args.begin();
    const qsizetype argc = qsizetype(args.size());
    qsizetype next = 0;  // index of the next argument
    auto take = [&](const FmtArg*& out) {
        if (next >= argc) {
            out = nullptr;
            return false;
        }
        out = &argv[next++];
        return true;
    };

    QString out;
    out.reserve(fmt.size() + 16 * argc);
    const qsizetype n = fmt.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = fmt[i];
        if (c != QLatin1Char('%')) {
            // Copy the run up to the next '%' at once.
            qsizetype j = fmt.indexOf(QLatin1Char('%'), i);
            if (j < 0)
                j = n;
            out += QStringView(fmt).mid(i, j - i);
            i = j;
            continue;
        }
        const qsizetype start = i++;
        if (i < n && fmt[i] == QLatin1Char('%')) {
            out += QLatin1Char('%');
            ++i;
            continue;
        }
        ConvSpec s;
        bool bad = false;
        // Argument index: digits followed by ':'.
        {
            qsizetype j = i;
            int idx = 0;
            // An index sets the position of the next argument for this and the following
            // conversions: "%1:s %0:s" with a and b gives "b a".
            if (readNumber(fmt, j, idx) && j > i && j < n && fmt[j] == QLatin1Char(':')) {
                next = idx;
                i = j + 1;
            }
        }
        for (; i < n; ++i) {
            const QChar f = fmt[i];
            if (f == QLatin1Char('-')) s.left = true;
            else if (f == QLatin1Char('0')) s.zero = true;
            else if (f == QLatin1Char('+')) s.plus = true;
            else if (f == QLatin1Char(' ')) s.space = true;
            else if (f == QLatin1Char('#')) s.alt = true;
            else break;
        }
        // A "*" width comes from the next argument; a negative one left-justifies, so -5 gives
        // width 5, and the most negative value is rejected as too wide.
        if (i < n && fmt[i] == QLatin1Char('*')) {
            ++i;
            const FmtArg* w = nullptr;
            if (!take(w) || !std::holds_alternative<qint64>(w->value())) {
                bad = true;
            } else {
                qint64 wv = std::get<qint64>(w->value());
                if (wv < 0) {
                    s.left = true;
                    wv = wv == std::numeric_limits<qint64>::min() ? MaxWidth + 1 : -wv;
                }
                if (wv > MaxWidth)
                    bad = true;
                else
                    s.width = int(wv);
            }
        } else if (!readNumber(fmt, i, s.width)) {
            bad = true;
        }
        if (i < n && fmt[i] == QLatin1Char('.')) {
            ++i;
            if (i < n && fmt[i] == QLatin1Char('*')) {
                ++i;
                const FmtArg* p = nullptr;
                if (!take(p) || !std::holds_alternative<qint64>(p->value())) {
                    bad = true;
                } else {
                    const qint64 pv = std::get<qint64>(p->value());
                    if (pv > MaxWidth)
                        bad = true;
                    else
                        s.precision = pv < 0 ? -1 : int(pv);
                }
            } else {
                // A "." without digits is precision 0.
                s.precision = 0;
                if (!readNumber(fmt, i, s.precision))
                    bad = true;
            }
        }
        // Length letters are skipped; the argument's own kind decides how it is read.
        while (i < n && QStringView(u"hlLqjzt").contains(fmt[i]))
            ++i;
        // A conversion cut off at the end is copied as written and ends the output.
        if (i >= n) {  // unterminated conversion
            out += QStringView(fmt).mid(start);
            break;
        }
        const QChar conv = fmt[i++];
        const QStringView specText = QStringView(fmt).mid(start, i - start);
        const char cv = conv.unicode() < 128 ? char(conv.unicode()) : '\0';
        // Unknown letters consume no argument, so the next conversion takes the same one.
        if (!cv || !QByteArrayView("diuxXcsfFeEgG").contains(cv)) {
            out += specText;  // unknown conversion: no argument consumed
            continue;
        }
        const FmtArg* a = nullptr;
        // Taking the argument before the bad check keeps later conversions in step: "%99999d %d"
        // with 1 and 2 gives "%99999d 2".
        const bool have = take(a);  // consumed even by a malformed conversion
        if (bad || !have) {
            out += specText;
            continue;
        }
        const auto& v = a->value();
        switch (cv) {
        case 'd': case 'i': case 'u': case 'x': case 'X':
            if (std::holds_alternative<qint64>(v))
                out += formatInteger(s, conv, *a);
            else
                out += specText;
            break;
        case 'c':
            if (std::holds_alternative<qint64>(v)) {
                const qint64 code = std::get<qint64>(v);
                // Values that are not Unicode scalar values, such as surrogates or anything above
                // 0x10FFFF, are copied as the conversion text.
                if (code < 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
                    out += specText;
                } else {
                    const char32_t cp = char32_t(code);
                    out += formatText(s, QString::fromUcs4(&cp, 1));
                }
            } else if (std::holds_alternative<QString>(v)) {
                const QString& t = std::get<QString>(v);
                // A string under %c gives its first character, a surrogate pair counting as one,
                // and an empty string gives empty text; precision is ignored.
                const qsizetype len = (t.size() > 1 && t[0].isHighSurrogate() && t[1].isLowSurrogate()) ? 2 : qMin<qsizetype>(t.size(), 1);
                ConvSpec cs = s;
                cs.precision = -1;
                out += formatText(cs, t.left(len));
            } else {
                out += specText;
            }
            break;
        case 's':
            if (std::holds_alternative<QString>(v))
                out += formatText(s, std::get<QString>(v));
            else if (std::holds_alternative<qint64>(v))
                out += formatText(s, QString::number(std::get<qint64>(v)));
            else
                out += formatText(s, QString::number(std::get<double>(v), 'g', 15));
            break;
        default:  // f F e E g G
            if (std::holds_alternative<double>(v))
                out += formatFloat(s, conv, std::get<double>(v));
            else if (std::holds_alternative<qint64>(v))
                out += formatFloat(s, conv, double(std::get<qint64>(v)));
            else
                out += specText;
            break;
        }
    }
    return out;
}
