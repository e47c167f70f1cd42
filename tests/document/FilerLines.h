#pragma once
// Writing and reading line sequences through the document filer, in memory.
#include "document/uFlexBinary.h"
#include "document/uFlexFiler.h"

#include <QBuffer>
#include <QStringList>
#include <functional>
#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

// The bytes that a writer produces for lines (binary: after "flexbinary").
inline QByteArray WriteFilerLines(const QStringList& lines, bool binary,
                                  const std::function<void(TFlexBinaryData&)>& setup = {})
{
    QBuffer buf;
    buf.open(QIODevice::WriteOnly);
    TFlexWriter filer(&buf);
    if (setup)
        setup(filer.BinaryData());
    filer.setBinary(binary);
    for (const QString& line : lines)
        filer.SaveStr(line);
    filer.Flush();
    return buf.data();
}

// A reader over bytes in memory.
class TMemoryReader {
public:
    explicit TMemoryReader(const QByteArray& bytes)
    {
        FBuf.setData(bytes);
        FBuf.open(QIODevice::ReadOnly);
    }

private:
    QBuffer FBuf;

public:
    TFlexReader filer{&FBuf};
};

struct TReadLines {
    QStringList lines;
    bool damaged = false;
};

// Every line a reader hands out; a first line "flexbinary" switches to the
// binary form as the document reader does.
inline TReadLines ReadFilerLines(const QByteArray& bytes)
{
    TMemoryReader reader(bytes);
    TFlexReader& filer = reader.filer;
    TReadLines result;
    QString line;
    bool first = true;
    while (filer.LoadStrCheck(line)) {
        if (first && line == QLatin1String(fkBinary))
            filer.setBinary(true);
        else
            result.lines << line;
        first = false;
    }
    result.damaged = filer.Damaged();
    return result;
}

inline QStringList TrimmedLines(const QStringList& lines)
{
    QStringList result;
    for (const QString& line : lines)
        result << FlexTrimmed(line).toString();
    return result;
}
