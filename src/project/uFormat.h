#pragma once
// printf-style formatting for messages and generated text. Supports the
// conversions %s %d %i %u %x %X %c %f %e %g %% with the flags "-", "0", "+",
// " ", width and precision (for example "%.2X", "%.02d", "%.6x", "%5.1f").
// A conversion whose argument is missing or of the wrong kind produces its
// text unchanged; it never crashes.
#include <QString>
#include <initializer_list>
#include <variant>

class FmtArg {
public:
    FmtArg(int v) : FValue(qint64(v)) {}
    FmtArg(unsigned v) : FValue(qint64(v)) {}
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

private:
    std::variant<qint64, double, QString> FValue;
};

QString Format(const QString& fmt, std::initializer_list<FmtArg> args);

template <typename... A>
QString Fmt(const QString& fmt, const A&... args)
{
    return Format(fmt, {FmtArg(args)...});
}
