/*
 * Converts a property value held in a variant between its shapes. The as* accessors return the
 * held value only when it has exactly that type, and a default value otherwise. The to* methods
 * convert from any shape, and when they cannot they throw an Exception naming the text and the
 * target type. The integer conversions share toRangedInteger, and FloatToText and TextToFloat give
 * the number text a locale-independent form.
 */
#include "document/uPropValue.h"

#include "project/uErrors.h"
#include "project/uNameCompare.h"

#include <QLocale>
#include <cmath>
#include <limits>

namespace {

template <typename T, typename V>
T valueOr(const V& v)
{
    // Any other held type gives T(): asInt on a string returns 0.
    if (const T* p = std::get_if<T>(&v))
        return *p;
    return T();
}

[[noreturn]] void conversionError(const QString& text, const char* type)
{
    throw Exception(QString("'%1' is not a valid %2 value").arg(text, QString::fromLatin1(type)));
}

// Integer value of any numeric or text shape, range-checked against [lo, hi].
qint64 toRangedInteger(const PropValue& v, qint64 lo, qint64 hi, const char* type)
{
    qint64 r = 0;
    switch (v.kind()) {
    // An empty value converts to 0 without a range check.
    case PropValue::pvEmpty: return 0;
    case PropValue::pvInt: r = v.asInt(); break;
    case PropValue::pvUInt: r = v.asUInt(); break;
    case PropValue::pvBool: r = v.asBool() ? 1 : 0; break;
    case PropValue::pvDouble: {
        // std::round rounds halves away from zero, so 2.5 gives 3 and -2.5 gives -3. The bounds
        // are checked before the cast to qint64.
        double d = std::round(v.asDouble());
        if (!std::isfinite(d) || d < double(lo) || d > double(hi))
            conversionError(v.toText(), type);
        r = qint64(d);
        break;
    }
    case PropValue::pvString: {
        bool ok = false;
        // Only trimmed decimal text is accepted: " 42 " gives 42, while "4.2" and "" fail.
        r = v.asString().trimmed().toLongLong(&ok);
        if (!ok)
            conversionError(v.asString(), type);
        break;
    }
    // Arrays and bytes cannot become integers.
    default: conversionError(v.toText(), type);
    }
    // Every non-empty shape is checked against the bounds here: toInt of the unsigned value
    // 3000000000 fails, and so does toUInt of -1.
    if (r < lo || r > hi)
        conversionError(v.toText(), type);
    return r;
}

} // namespace

qint32 PropValue::asInt() const { return valueOr<qint32>(FValue); }
quint32 PropValue::asUInt() const { return valueOr<quint32>(FValue); }
double PropValue::asDouble() const { return valueOr<double>(FValue); }
bool PropValue::asBool() const { return valueOr<bool>(FValue); }
QString PropValue::asString() const { return valueOr<QString>(FValue); }
QStringList PropValue::asArray() const { return valueOr<QStringList>(FValue); }
QByteArray PropValue::asBytes() const { return valueOr<QByteArray>(FValue); }

qint32 PropValue::toInt() const
{
    return qint32(toRangedInteger(*this, std::numeric_limits<qint32>::min(),
                                  std::numeric_limits<qint32>::max(), "integer"));
}

quint32 PropValue::toUInt() const
{
    return quint32(toRangedInteger(*this, 0, std::numeric_limits<quint32>::max(), "unsigned integer"));
}

double PropValue::toDouble() const
{
    switch (kind()) {
    case pvEmpty: return 0;
    case pvInt: return asInt();
    case pvUInt: return asUInt();
    case pvDouble: return asDouble();
    case pvBool: return asBool() ? 1 : 0;
    case pvString: {
        double d = 0;
        if (!TextToFloat(asString(), d))
            conversionError(asString(), "floating point");
        return d;
    }
    default: conversionError(toText(), "floating point");
    }
}

bool PropValue::toBool() const
{
    switch (kind()) {
    case pvBool: return asBool();
    case pvString: {
        QString s = asString().trimmed();
        if (SameName(s, QLatin1String("True")))
            return true;
        if (SameName(s, QLatin1String("False")))
            return false;
        // Any other text goes through toInt: "2" gives true, "0" gives false, and "yes" throws.
        return toInt() != 0;
    }
    default: return toInt() != 0;
    }
}

QString PropValue::toText() const
{
    switch (kind()) {
    case pvEmpty: return QString();
    case pvInt: return QString::number(asInt());
    case pvUInt: return QString::number(asUInt());
    case pvDouble: return FloatToText(asDouble());
    case pvBool: return asBool() ? QStringLiteral("True") : QStringLiteral("False");
    case pvString: return asString();
    // Array items are joined with CR LF.
    case pvArray: return asArray().join(QStringLiteral("\r\n"));
    // The bytes become uppercase hex text: 0x0A 0xFF gives "0AFF".
    case pvBytes: return QString::fromLatin1(asBytes().toHex().toUpper());
    }
    return QString();
}

QString FloatToText(double v)
{
    // Gives the shortest text that reads back as the same double: 0.1 gives "0.1".
    return QString::number(v, 'g', QLocale::FloatingPointShortest);
}

bool TextToFloat(const QString& text, double& v)
{
    bool ok = false;
    // The C locale takes '.' as the decimal point whatever the user's locale, and v is left
    // unchanged when parsing fails.
    double d = QLocale::c().toDouble(text.trimmed(), &ok);
    if (ok)
        v = d;
    return ok;
}
