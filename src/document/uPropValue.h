#pragma once
// The value that travels between properties, the inspector, files and undo
// records. The shapes are kept apart: a signed integer never turns into an
// unsigned one or a double on the way, so each property kind sees what was
// given.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <variant>

class PropValue {
public:
    enum Kind { pvEmpty, pvInt, pvUInt, pvDouble, pvBool, pvString, pvArray, pvBytes };

    PropValue() = default;
    PropValue(qint32 v) : FValue(v) {}
    PropValue(quint32 v) : FValue(v) {}
    PropValue(double v) : FValue(v) {}
    PropValue(bool v) : FValue(v) {}
    PropValue(const QString& v) : FValue(v) {}
    PropValue(const char* v) : FValue(QString::fromUtf8(v)) {}
    // An array of lines (element 0 is the first line).
    PropValue(const QStringList& v) : FValue(v) {}
    PropValue(const QByteArray& v) : FValue(v) {}

    Kind kind() const { return Kind(FValue.index()); }
    bool isEmpty() const { return kind() == pvEmpty; }
    bool isString() const { return kind() == pvString; }
    bool isArray() const { return kind() == pvArray; }
    bool isBytes() const { return kind() == pvBytes; }
    bool isNumber() const { return kind() == pvInt || kind() == pvUInt || kind() == pvDouble; }

    // Raw access; a different shape gives the empty value of the asked type.
    qint32 asInt() const;
    quint32 asUInt() const;
    double asDouble() const;
    bool asBool() const;
    QString asString() const;
    QStringList asArray() const;
    QByteArray asBytes() const;

    // Conversions that fail with an Exception naming the text when the value
    // cannot be read as the asked type (letters for an integer, out of range).
    qint32 toInt() const;
    quint32 toUInt() const;
    double toDouble() const;
    bool toBool() const;
    // The text form: decimal integers, doubles with "." as decimal separator,
    // "False"/"True", strings as they are, lines joined by CR LF, bytes as
    // upper-case hexadecimal digits.
    QString toText() const;

    bool operator==(const PropValue& other) const { return FValue == other.FValue; }
    bool operator!=(const PropValue& other) const { return !(*this == other); }

private:
    std::variant<std::monostate, qint32, quint32, double, bool, QString, QStringList, QByteArray> FValue;
};

// "." decimal text of a double, shortest form that reads back the same.
QString FloatToText(double v);
// Reads a double written with "." as decimal separator; false when malformed.
bool TextToFloat(const QString& text, double& v);
