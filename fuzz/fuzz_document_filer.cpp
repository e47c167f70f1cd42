// Reads arbitrary bytes as the lines of a frame document, in the text form
// and in the binary form, reading some blocks line by line and skipping others;
// the lines read as text are also written in the binary form and read back.
#include "document/uFlexBinary.h"
#include "document/uFlexFiler.h"

#include <QBuffer>
#include <QStringList>
#include <cstddef>
#include <cstdint>

namespace {

// Skips the block that line begins; false when the stream ended inside it.
bool skip(TFlexFiler& filer, const QString& line)
{
    try {
        filer.CheckLoadSkipToEnd(line);
    } catch (const EFlexDataError&) {
        return false;
    }
    return true;
}

QStringList readAll(const QByteArray& bytes, bool binary)
{
    QBuffer buf;
    buf.setData(bytes);
    buf.open(QIODevice::ReadOnly);
    TFlexReader filer(&buf);
    filer.setBinary(binary);
    QStringList lines;
    QString line;
    while (filer.LoadStrCheck(line)) {
        lines << line;
        if (line == QLatin1String(fkBinary))
            filer.setBinary(true);
        else if (lines.size() % 3 == 0 && !skip(filer, line))
            break;
    }
    filer.IsEndOfStream();
    return lines;
}

QByteArray writeBinary(const QStringList& lines)
{
    QBuffer buf;
    buf.open(QIODevice::WriteOnly);
    TFlexWriter filer(&buf);
    filer.BinaryData().DicCapacity = 16;
    filer.BinaryData().DicDeleteCount = 5;
    filer.setBinary(true);
    for (const QString& line : lines)
        filer.SaveStr(line);
    filer.Flush();
    return buf.data();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QStringList lines = readAll(bytes, false);
    readAll(bytes, true);
    readAll(writeBinary(lines), false);
    return 0;
}
