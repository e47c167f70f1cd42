#pragma once
// printf-style formatting for messages and generated text. Supports the
// conversions %s %d %i %u %x %X %c %f %e %g %% with the flags "-", "0", "+",
// " ", width and precision (for example "%.2X", "%.02d", "%.6x", "%5.1f").
// A conversion whose argument is missing or of the wrong kind produces its
// text unchanged (a wrong-kind argument is still consumed); it never crashes.
// Details:
// - integers fit %d %i %u %x %X %c, and also %f %e %g (converted to double);
//   doubles fit only %f %e %g %s; strings fit %s and %c (first character);
//   %s also prints numbers (integers in decimal, doubles as %g with 15 digits);
// - %u %x %X print a negative int/unsigned argument as its 32-bit two's
//   complement and a negative 64-bit one as 64-bit;
// - %f defaults to 6 decimals; "." is always the decimal separator; exact
//   ties round away from zero ("%.0f" of 2.5 is "3");
// - "*" takes width or precision from the next integer argument; the
//   index form "%1:s" selects the argument; length modifiers (l, ll, h ...)
//   are accepted and ignored; an unknown conversion letter is copied unchanged;
// - widths and precisions above 65536 are treated as a malformed conversion.
#include <QString>
#include <initializer_list>
#include <variant>

class FmtArg {
public:
    FmtArg(int v) : FValue(qint64(v)), F32(true) {}
    FmtArg(unsigned v) : FValue(qint64(v)), F32(true) {}
    FmtArg(long v) : FValue(qint64(v)) {}
    FmtArg(long long v) : FValue(qint64(v)) {}
    FmtArg(unsigned long v) : FValue(qint64(v)) {}
    FmtArg(unsigned long long v) : FValue(qint64(v)) {}
    FmtArg(double v) : FValue(v) {}
    FmtArg(const QString& v) : FValue(v) {}
    FmtArg(const char* v) : FValue(QString::fromUtf8(v)) {}
    FmtArg(QLatin1String v) : FValue(QString(v)) {}
    FmtArg(QChar v) : FValue(QString(v)) {}

    const std::variant<qint64, double, QString>& value() const { return FValue; }
    // True when the argument was a 32-bit int or unsigned.
    bool is32() const { return F32; }

private:
    std::variant<qint64, double, QString> FValue;
    bool F32 = false;
};

QString Format(const QString& fmt, std::initializer_list<FmtArg> args);

template <typename... A>
QString Fmt(const QString& fmt, const A&... args)
{
    return Format(fmt, {FmtArg(args)...});
}
