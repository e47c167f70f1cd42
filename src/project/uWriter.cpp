/*
 * Encodes indented text as UTF-8 and hands it to an atomic file or to a caller's stream. Text
 * collects in a UTF-16 buffer and is encoded each time the buffer reaches 16384 characters, and
 * once more on Commit. Both constructors begin the output with a byte-order mark. writeln puts a
 * cached string of FSpace blanks in front of the text and CR LF after it. Commit moves the file
 * object out, so a committed file writer has no target left and any later write throws.
 */
#include "project/uWriter.h"

#include "project/uAtomicFile.h"
#include "project/uErrors.h"
#include "project/uFStrings.h"
#include "project/uQQ.h"

#include <QFileDevice>

namespace {
constexpr qsizetype BufferSize = 16384;
const QString CRLF = QStringLiteral("\r\n");
}

THMIWriter::THMIWriter(const QString& AFileName)
    : FFile(std::make_unique<Platform::TAtomicFile>(AFileName)), FFileName(AFileName)
{
    FBuffer.reserve(BufferSize + 256);
    put(QString(QChar(0xFEFF)));  // UTF-8 byte-order mark EF BB BF
}

THMIWriter::THMIWriter(QIODevice* AStream) : FStream(AStream)
{
    FBuffer.reserve(BufferSize + 256);
    put(QString(QChar(0xFEFF)));
}

THMIWriter::~THMIWriter()
{
    if (FStream) {  // a never committed file writer drops its temporary file
        try {
            flushBuffer();
        } catch (const Exception&) {
            // A destructor cannot report; Commit() is the checked way.
        }
    }
}

const QString& THMIWriter::spaces()
{
    // A negative indentation, which setSpace allows, gives no blanks.
    const qsizetype want = FSpace > 0 ? FSpace : 0;
    // The string is rebuilt only when its length differs; setSpace clears it, so the next call
    // builds it anew unless the width is 0.
    if (FSpaceString.size() != want)
        FSpaceString = QString(want, QLatin1Char(' '));
    return FSpaceString;
}

void THMIWriter::setSpace(int space)
{
    FSpace = space;
    FSpaceString.clear();
}

void THMIWriter::put(QStringView text)
{
    if (!FStream && !FFile) {
        // After a file writer's Commit the file object has been moved out, so FCommitted tells
        // that case apart from a writer built on a null stream.
        if (FCommitted)
            throw EFileError(QStringLiteral("Cannot write file \"%1\". The file was already committed.").arg(FFileName));
        throw EFileError(QStringLiteral("Cannot write to a null stream."));
    }
    FBuffer += text;
    if (FBuffer.size() >= BufferSize)
        flushBuffer();
}

void THMIWriter::flushBuffer()
{
    if (FBuffer.isEmpty() || (!FStream && !FFile))
        return;
    // requiredSpace is an upper bound; the real size is where the encoder stopped, for example 3
    // bytes for the byte-order mark alone.
    FBytes.resize(FEncoder.requiredSpace(FBuffer.size()));
    const qint64 size = FEncoder.appendToBuffer(FBytes.data(), FBuffer) - FBytes.constData();
    FBuffer.resize(0);
    writeBytes(FBytes.constData(), size);
}

void THMIWriter::writeBytes(const char* data, qint64 size)
{
    if (FFile) {
        FFile->write(data, size);
        return;
    }
    if (FStream->write(data, size) != size)
        throw EFileError(QStringLiteral("Cannot write file \"(stream)\". %1").arg(FStream->errorString()));
}

void THMIWriter::writeln(const QString& AData)
{
    put(spaces());
    put(AData);
    put(CRLF);
}

void THMIWriter::writeln() { put(CRLF); }

void THMIWriter::Write(const QString& text) { put(text); }

void THMIWriter::qq(const QString& qs) { put(::qq(qs)); }

void THMIWriter::qq(const QString& qs, const IQV& qv) { put(qv.Execute(qs)); }

void THMIWriter::Tab(int n) { setSpace(IndentTab(FSpace, n, FTabWidth)); }

void THMIWriter::untab(int n) { setSpace(IndentUntab(FSpace, n, FTabWidth)); }

void THMIWriter::Commit()
{
    if (FCommitted)
        return;  // a file writer commits once
    flushBuffer();
    if (FFile) {
        const std::unique_ptr<Platform::TAtomicFile> f = std::move(FFile);
        // FCommitted is set before commit() runs, so a second Commit returns at once even when
        // this one threw.
        FCommitted = true;
        f->commit();
        return;
    }
    // A stream writer may commit any number of times; only a file device is flushed, and other
    // devices just get the buffered bytes.
    if (auto* fd = qobject_cast<QFileDevice*>(FStream)) {
        if (!fd->flush())
            throw EFileError(QStringLiteral("Cannot write file \"%1\". %2").arg(fd->fileName(), fd->errorString()));
    }
}
