/*
 * Reads and writes frame document streams line by line, as UTF-8 text lines ended by CR LF or,
 * after a "flexbinary" line, as binary commands that TFlexBinaryData turns into pending lines.
 * TFlexFiler forwards to Impl, which owns a read buffer that holds the unread bytes in [pos, end)
 * and an output buffer that is written once it reaches WriteBufferSize. On loading, pending lines
 * come first, then text lines or commands. Broken input is recorded as damage instead of thrown,
 * and FailAtEnd reports it when a block is left open. Positions are line numbers until the first
 * binary command, byte offsets after it. The first load or save decides the direction until
 * Rewind.
 */
#include "document/uFlexFiler.h"

#include "document/uFlexBinary.h"
#include "project/uErrors.h"

#include <QFileDevice>
#include <QIODevice>
#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>
#include <cstring>

// The keywords that begin the format's lines, matched with StrBeginsWith.
const char* const fkDocument = "document";
const char* const fkClipboard = "clipboard";
const char* const fkLibrary = "library";
const char* const fkObject = "object";
const char* const fkProperty = "property";
const char* const fkEnd = "end";
const char* const fkBinary = "flexbinary";

// Compares only up to the shorter of the two lengths, so an empty line begins with every keyword
// and "endx" begins with "end": StrBeginsWith("", "end") is true.
bool StrBeginsWith(const QString& line, const char* keyword)
{
    const qsizetype n = std::min(line.size(), qsizetype(std::strlen(keyword)));
    const QChar* text = line.constData();
    for (qsizetype i = 0; i < n; ++i)
        if (text[i].unicode() != char16_t(uchar(keyword[i])))
            return false;
    return true;
}

namespace {

constexpr qsizetype ReadBufferSize = 65536;
constexpr qsizetype WriteBufferSize = 65536;

enum TLastOperation { opNone, opLoad, opSave };

// Space and every byte below it count as blanks to trim.
bool IsTrimmedByte(char c)
{
    return uchar(c) <= 0x20;
}

// The first CR or LF in [from, end), or end.
const char* FindLineEnd(const char* from, const char* end)
{
    while (from != end && *from != '\n' && *from != '\r')
        ++from;
    return from;
}

// Only file devices have a name; other streams give an empty string.
QString StreamFileName(QIODevice* stream)
{
    auto* file = qobject_cast<QFileDevice*>(stream);
    return file ? file->fileName() : QString();
}

QString WriteErrorText(QIODevice* stream)
{
    if (!stream)
        return QStringLiteral("Cannot write to a null stream.");
    if (auto* file = qobject_cast<QFileDevice*>(stream))
        return QStringLiteral("Cannot write file \"%1\". %2").arg(file->fileName(), stream->errorString());
    return QStringLiteral("Cannot write to the stream. %1").arg(stream->errorString());
}

} // namespace

// The state shared by reading and writing; lastOp and totalKnown are set by the first load or
// save.
struct TFlexFiler::Impl {
    explicit Impl(QIODevice* AStream) : stream(AStream) { buf.resize(ReadBufferSize); }

    QIODevice* stream;
    TLastOperation lastOp = opNone;
    bool totalKnown = false;

    // input
    QByteArray buf;
    qsizetype pos = 0, end = 0;
    // Every byte taken from the stream so far, including bytes still unread in buf.
    qint64 streamRead = 0;
    bool eof = false;
    bool damaged = false;
    bool atStart = true;
    bool pendingLineFeed = false;  // the last line ended with CR: an LF next belongs to it
    bool binarySeen = false;       // positions are byte offsets from then on
    qint64 lineNo = 0;             // text lines read
    qint64 lineStart = 0;          // byte offset of the line or command last read
    QString damageText;
    TFlexFilePos damagePos;
    QByteArray longLine;  // a line longer than the buffer, assembled here
    QByteArray body;      // a command that does not fit the buffer
    QStringDecoder decoder{QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom};
    TFlexBinaryLines pending;

    // output
    QByteArray out;
    QStringEncoder encoder{QStringEncoder::Utf8, QStringEncoder::Flag::Stateless};

    TFlexBinaryData binary;

    // The bytes handed out so far: with 65536 read and 100 still in the buffer it is 65436.
    qint64 consumed() const { return streamRead - (end - pos); }
    TFlexFilePos position() const
    {
        return binarySeen ? TFlexFilePos{lineStart, true} : TFlexFilePos{lineNo, false};
    }
    void setDamaged(const QString& text, TFlexFilePos at);
    void skipPendingLineFeed();
    void resetInput();
    bool fill();
    void skipByteOrderMark();
    bool nextLineBytes(const char*& p, qsizetype& n);
    bool takeLine(qsizetype lineEnd, qsizetype next, const char*& p, qsizetype& n);
    void decodeLine(const char* p, qsizetype n, QString& line);
    bool readTextLine(QString& line);
    qsizetype readUpTo(char* dst, qsizetype n);
    bool readBody(qsizetype n, QByteArrayView& view);
    bool streamTooShortFor(qsizetype n) const;
    enum TCommandRead { crNext, crBinaryEnd, crEnd };
    TCommandRead readCommand();

    void appendText(QStringView line);
    void flushOut();
};

// Puts the reading state back to the start of a stream, for Rewind; the output buffer and the
// binary data are left to the caller.
void TFlexFiler::Impl::resetInput()
{
    pos = end = 0;
    streamRead = 0;
    eof = damaged = false;
    atStart = true;
    pendingLineFeed = binarySeen = false;
    lineNo = lineStart = 0;
    damageText.clear();
    longLine.resize(0);
    pending.clear();
}

// Only the latest damage is kept; a later call overwrites the text and position.
void TFlexFiler::Impl::setDamaged(const QString& text, TFlexFilePos at)
{
    damaged = true;
    damageText = text;
    damagePos = at;
}

// CR LF is one line end: the LF after a line that ended with CR is skipped.
void TFlexFiler::Impl::skipPendingLineFeed()
{
    if (!pendingLineFeed)
        return;
    pendingLineFeed = false;
    // The CR was the last byte in the buffer, so one fill is needed to see whether an LF follows.
    if (pos == end)
        fill();
    if (pos < end && buf[pos] == '\n')
        ++pos;
}

// Moves the unread bytes to the front and reads more; false when nothing
// could be added (end of the stream, or the buffer is full).
bool TFlexFiler::Impl::fill()
{
    // After a failed read no further read is tried until resetInput.
    if (eof || !stream)
        return false;
    if (pos > 0) {
        std::memmove(buf.data(), buf.constData() + pos, size_t(end - pos));
        end -= pos;
        pos = 0;
    }
    // The buffer was already full of unread bytes, so there is no room to read into.
    if (end == buf.size())
        return false;
    const qint64 n = stream->read(buf.data() + end, buf.size() - end);
    // A read error and the end of the stream both end reading.
    if (n <= 0) {
        eof = true;
        return false;
    }
    end += n;
    streamRead += n;
    return true;
}

// Text written by an editor may carry a byte-order mark; it is not part of the first line.
void TFlexFiler::Impl::skipByteOrderMark()
{
    atStart = false;
    // Fills until three bytes are there or the stream ends; a stream shorter than three bytes just
    // has no mark.
    while (end - pos < 3 && fill()) {
    }
    if (end - pos >= 3 && std::memcmp(buf.constData() + pos, "\xEF\xBB\xBF", 3) == 0)
        pos += 3;
}

// A line that fits is returned in place in buf; a long one gets its last part added to longLine,
// and the total is checked against MaxLineLength. pos moves to next, past the line end byte.
bool TFlexFiler::Impl::takeLine(qsizetype lineEnd, qsizetype next, const char*& p, qsizetype& n)
{
    if (longLine.isEmpty()) {
        p = buf.constData() + pos;
        n = lineEnd - pos;
    } else {
        if (longLine.size() + (lineEnd - pos) > MaxLineLength) {
            setDamaged(QStringLiteral("the line is longer than 16 MiB"), {lineNo + 1, false});
            return false;
        }
        longLine.append(buf.constData() + pos, lineEnd - pos);
        p = longLine.constData();
        n = longLine.size();
    }
    pos = next;
    return true;
}

// The bytes of the next line (without its line end: CR LF, LF or CR);
// valid until the next read.
bool TFlexFiler::Impl::nextLineBytes(const char*& p, qsizetype& n)
{
    // scanned holds the bytes already searched, so a refill does not search them again.
    longLine.resize(0);
    qsizetype scanned = 0;
    for (;;) {
        const char* from = buf.constData() + pos + scanned;
        const char* stop = buf.constData() + end;
        if (const char* lineEnd = FindLineEnd(from, stop); lineEnd != stop) {
            const qsizetype at = lineEnd - buf.constData();
            // A CR may be the first half of CR LF; the next read skips a following LF.
            pendingLineFeed = *lineEnd == '\r';
            return takeLine(at, at + 1, p, n);
        }
        scanned = end - pos;
        // A full buffer without a line end: its bytes move to longLine and the buffer is emptied
        // so reading can go on.
        if (scanned == buf.size()) {
            // No line end in a full buffer: keep the part and read on.
            if (longLine.size() + scanned > MaxLineLength) {
                setDamaged(QStringLiteral("the line is longer than 16 MiB"), {lineNo + 1, false});
                return false;
            }
            longLine.append(buf.constData() + pos, scanned);
            pos = end = 0;
            scanned = 0;
        }
        // At the end of the stream an empty buffer and no collected part mean no line; anything
        // left is the last line.
        if (!fill()) {
            if (pos == end && longLine.isEmpty())
                return false;
            return takeLine(end, end, p, n);  // the last line has no line end
        }
    }
}

// Trims blanks and control characters, then decodes UTF-8 into line,
// reusing its storage. A line that is not valid UTF-8 is read as Latin-1.
void TFlexFiler::Impl::decodeLine(const char* p, qsizetype n, QString& line)
{
    while (n > 0 && IsTrimmedByte(p[n - 1]))
        --n;
    while (n > 0 && IsTrimmedByte(*p)) {
        ++p;
        --n;
    }
    line.resize(n);
    QChar* dst = line.data();
    uchar high = 0;
    // Copies the bytes as Latin-1 characters while collecting their high bits, so a line of plain
    // ASCII needs no decoder.
    for (qsizetype i = 0; i < n; ++i) {
        const uchar c = uchar(p[i]);
        high |= c;
        dst[i] = QChar(char16_t(c));
    }
    if (!(high & 0x80))
        return;
    decoder.resetState();
    // Sized for the worst case, then shrunk to what the decoder produced.
    line.resize(decoder.requiredSpace(n));
    const QChar* e = decoder.appendToBuffer(line.data(), QByteArrayView(p, n));
    if (decoder.hasError())
        line = QString::fromLatin1(p, n);
    else
        line.resize(e - line.constData());
}

bool TFlexFiler::Impl::readTextLine(QString& line)
{
    // The byte-order mark is looked for only before the first line.
    if (atStart)
        skipByteOrderMark();
    skipPendingLineFeed();
    // Taken after the skipped LF, so lineStart is the offset of the line's first byte.
    const qint64 start = consumed();
    const char* p = nullptr;
    qsizetype n = 0;
    if (!nextLineBytes(p, n))
        return false;
    ++lineNo;
    lineStart = start;
    decodeLine(p, n, line);
    return true;
}

// Returns fewer than n bytes when the stream ends first.
qsizetype TFlexFiler::Impl::readUpTo(char* dst, qsizetype n)
{
    qsizetype done = 0;
    while (done < n) {
        if (pos == end && !fill())
            break;
        const qsizetype part = std::min(n - done, end - pos);
        std::memcpy(dst + done, buf.constData() + pos, size_t(part));
        pos += part;
        done += part;
    }
    return done;
}

// Refuses a body longer than what is left before memory is set aside for it; sequential streams
// have no known size and are never refused here.
bool TFlexFiler::Impl::streamTooShortFor(qsizetype n) const
{
    if (!stream || stream->isSequential())
        return false;
    return n > (end - pos) + (stream->size() - stream->pos());
}

// The next n bytes as one view: inside the read buffer when they fit,
// otherwise collected in body. False when the stream ends first.
bool TFlexFiler::Impl::readBody(qsizetype n, QByteArrayView& view)
{
    // The view points into buf and holds only until the next read.
    if (n <= buf.size()) {
        while (end - pos < n && fill()) {
        }
        if (end - pos < n)
            return false;
        view = QByteArrayView(buf.constData() + pos, n);
        pos += n;
        return true;
    }
    if (streamTooShortFor(n))
        return false;
    body.resize(0);
    if (stream && !stream->isSequential())
        body.reserve(n);
    while (body.size() < n) {
        if (pos == end && !fill())
            return false;
        const qsizetype part = std::min(n - body.size(), end - pos);
        body.append(buf.constData() + pos, part);
        pos += part;
    }
    view = QByteArrayView(body);
    return true;
}

// From the first command on, positions are byte offsets. A command is a header of
// FlexBinaryHeaderSize bytes whose size counts the header too, then the body; the body's lines go
// into pending.
TFlexFiler::Impl::TCommandRead TFlexFiler::Impl::readCommand()
{
    atStart = false;
    binarySeen = true;
    skipPendingLineFeed();
    const TFlexFilePos at{consumed(), true};
    char header[FlexBinaryHeaderSize];
    const qsizetype got = readUpTo(header, FlexBinaryHeaderSize);
    // No byte at all is a clean end of the stream, not damage.
    if (got == 0)
        return crEnd;
    lineStart = at.Value;
    quint16 command = 0, keyCount = 0;
    qint32 size = 0;
    QByteArrayView view;
    if (got < FlexBinaryHeaderSize) {
        setDamaged(QStringLiteral("the file ends inside a command header"), at);
        return crEnd;
    }
    if (!TFlexBinaryData::ReadHeader(header, command, keyCount, size)) {
        setDamaged(QStringLiteral("command %1 has the impossible size %2").arg(command).arg(size), at);
        return crEnd;
    }
    // The size includes the header, so the body is the rest: a size of FlexBinaryHeaderSize means
    // an empty body.
    if (!readBody(size - FlexBinaryHeaderSize, view)) {
        setDamaged(QStringLiteral("command %1 of %2 bytes runs past the end of the file").arg(command).arg(size), at);
        return crEnd;
    }
    switch (binary.ReadCommand(command, keyCount, view, pending)) {
    case TFlexBinaryData::rrLine:
    case TFlexBinaryData::rrNoLine:
        return crNext;
    case TFlexBinaryData::rrBinaryEnd:
        return crBinaryEnd;
    case TFlexBinaryData::rrDamaged:
        break;
    }
    setDamaged(QStringLiteral("command %1 of %2 bytes has malformed keys or data").arg(command).arg(size), at);
    return crEnd;
}

// Reserves room for the encoded text plus CR LF, then shrinks out to the bytes written.
void TFlexFiler::Impl::appendText(QStringView line)
{
    const qsizetype old = out.size();
    out.resize(old + encoder.requiredSpace(line.size()) + 2);
    char* e = encoder.appendToBuffer(out.data() + old, line);
    *e++ = '\r';
    *e++ = '\n';
    out.resize(e - out.constData());
}

// The buffer is emptied before the check, so after a short write its bytes are gone and EFileError
// is thrown; with no stream, written is -1 and always fails.
void TFlexFiler::Impl::flushOut()
{
    if (out.isEmpty())
        return;
    const qint64 size = out.size();
    const qint64 written = stream ? stream->write(out.constData(), size) : -1;
    out.resize(0);
    if (written != size)
        throw EFileError(WriteErrorText(stream));
}

// ---------------------------------------------------------------------------

TFlexFiler::TFlexFiler(QIODevice* AStream, TFlexFilerProcess AProcess)
    : d(std::make_unique<Impl>(AStream)), FStream(AStream), FLastProcess(AProcess)
{
}

// Errors are swallowed here; call Flush first to get them.
TFlexFiler::~TFlexFiler()
{
    try {
        Flush();
    } catch (const Exception&) {
        // A destructor cannot report; Flush() is the checked way.
    }
}

// Once something was loaded or saved, that decides. Otherwise ppSave and ppCopy mean saving, and
// ppLoad or no stream mean loading; failing those, a writable stream that is unreadable or empty
// is taken as saving.
bool TFlexFiler::isSaving() const
{
    if (d->lastOp != opNone)
        return d->lastOp == opSave;
    if (FLastProcess == ppSave || FLastProcess == ppCopy)
        return true;
    if (FLastProcess == ppLoad || !FStream)
        return false;
    return FStream->isWritable() && (!FStream->isReadable() || FStream->size() == 0);
}

void TFlexFiler::SaveStr(const QString& line)
{
    d->lastOp = opSave;
    // In binary mode the line goes to the binary encoder; in text mode it is written as UTF-8 with
    // CR LF.
    if (FBinary)
        d->binary.SaveLine(line, d->out);
    else
        d->appendText(line);
    if (d->out.size() >= WriteBufferSize)
        d->flushOut();
}

void TFlexFiler::SaveBuf(const QByteArray& bytes)
{
    d->lastOp = opSave;
    // Lines still held by the binary encoder are written first, so the raw bytes follow them in
    // order.
    if (FBinary)
        d->binary.FinishLines(d->out);
    d->out.append(bytes);
    if (d->out.size() >= WriteBufferSize)
        d->flushOut();
}

// May throw EFileError, as flushOut does.
void TFlexFiler::Flush()
{
    if (FBinary)
        d->binary.FinishLines(d->out);
    d->flushOut();
}

QString TFlexFiler::LoadStr()
{
    QString line;
    LoadStrCheck(line);
    return line;
}

bool TFlexFiler::LoadStrCheck(QString& line)
{
    if (d->lastOp != opLoad) {
        d->lastOp = opLoad;
        // On the first load the progress total becomes the bytes left in a seekable stream, unless
        // setTotal already fixed it.
        if (!d->totalKnown && FStream && !FStream->isSequential() && FTotal == 0)
            FTotal = FStream->size() - FStream->pos();
        d->totalKnown = true;
    }
    bool ok = false;
    // Pending lines from binary commands come first; damage stops reading. A text stream gives one
    // line per call, and a binary one reads commands until one yields a line. A binary end
    // switches back to text, and the loop goes on with the next text line.
    for (;;) {
        if (d->pending.Next(line)) {
            ok = true;
            break;
        }
        if (d->damaged)
            break;
        if (!FBinary) {
            ok = d->readTextLine(line);
            break;
        }
        const Impl::TCommandRead r = d->readCommand();
        if (r == Impl::crEnd)
            break;
        if (r == Impl::crBinaryEnd)
            FBinary = false;
    }
    if (!ok)
        line.clear();
    // Progress counts the bytes handed out, not lines.
    FLoaded = d->consumed();
    doProgress(FLoaded);
    return ok;
}

// Throws when the stream ends inside Block. Returns false at an "end" line or at an empty line
// (which begins with "end"); an empty line is also noted as dropped.
bool TFlexFiler::LoadBlockLine(QString& line, const QString& Block, TFlexFilePos Start)
{
    if (!LoadStrCheck(line))
        FailAtEnd(Block, Start);
    if (!StrBeginsWith(line, fkEnd))
        return true;
    if (line.isEmpty())
        NoteDropped(QStringLiteral("a blank line ends %1 (begun at %2) early").arg(Block, Start.Text()));
    return false;
}

void TFlexFiler::LoadSkipToEnd()
{
    // The level starts at 1 because the caller has already read the block's opening line.
    const TFlexFilePos start = Position();
    qint64 level = 1;
    QString line;
    while (level > 0) {
        if (!LoadStrCheck(line))
            FailAtEnd(QStringLiteral("a skipped block"), start);
        // "end" first: an empty line begins with every keyword and closes a block.
        if (StrBeginsWith(line, fkEnd))
            --level;
        else if (StrBeginsWith(line, fkObject) || StrBeginsWith(line, fkProperty))
            ++level;
    }
}

TFlexFilePos TFlexFiler::Position() const
{
    return d->position();
}

void TFlexFiler::Fail(const QString& What, TFlexFilePos At) const
{
    // FFileName wins over the stream's own file name; without either, the message names no file.
    const QString file = FFileName.isEmpty() ? StreamFileName(FStream) : FFileName;
    const QString where = file.isEmpty() ? QStringLiteral("Frame document, %1").arg(At.Text())
                                         : QStringLiteral("Frame document \"%1\", %2").arg(file, At.Text());
    throw EFlexDataError(QStringLiteral("%1: %2.").arg(where, What));
}

void TFlexFiler::FailAtEnd(const QString& Block, TFlexFilePos Start) const
{
    // Damage, when there is any, is what is reported, at its own position.
    if (d->damaged)
        Fail(d->damageText, d->damagePos);
    Fail(QStringLiteral("%1 is not closed before the end of the file").arg(Block), Start);
}

void TFlexFiler::NoteDropped(const QString& What, TFlexFilePos At)
{
    // Every drop is counted, but only the first MaxDroppedNotes keep their text.
    if (++FDroppedCount <= MaxDroppedNotes)
        FDroppedNotes << At.Text() + QStringLiteral(": ") + What;
}

QStringList TFlexFiler::Dropped() const
{
    QStringList notes = FDroppedNotes;
    if (FDroppedCount > MaxDroppedNotes)
        notes << QStringLiteral("... and %1 more").arg(FDroppedCount - MaxDroppedNotes);
    return notes;
}

void TFlexFiler::EnterObject()
{
    if (FObjectDepth >= FlexMaxNestingDepth)
        Fail(QStringLiteral("objects nest deeper than %1 levels").arg(FlexMaxNestingDepth));
    ++FObjectDepth;
}

QString TFlexFilePos::Text() const
{
    return (Bytes ? QStringLiteral("byte %1") : QStringLiteral("line %1")).arg(Value);
}

bool TFlexFiler::CheckLoadSkipToEnd(const QString& line)
{
    // An empty line is an "end", never the start of a block.
    if (line.isEmpty() || !(StrBeginsWith(line, fkObject) || StrBeginsWith(line, fkProperty)))
        return false;
    // True after skipping the whole nested block whose opening line was given.
    LoadSkipToEnd();
    return true;
}

// Lines in pending or bytes left in the buffer mean more input; damage counts as the end.
// Otherwise one refill decides.
bool TFlexFiler::IsEndOfStream() const
{
    if (d->pending.HasNext())
        return false;
    if (d->damaged)
        return true;
    d->skipPendingLineFeed();
    if (d->pos < d->end)
        return false;
    d->fill();
    return d->pos == d->end;
}

// Flushes first, so it can throw. Then it seeks to the start, and the next load or save decides
// the direction again.
void TFlexFiler::Rewind()
{
    Flush();
    if (FStream)
        FStream->seek(0);
    d->resetInput();
    d->binary.Reset();
    d->lastOp = opNone;
    FBinary = false;
    FLoaded = 0;
    FLastPercent = -1;
}

void TFlexFiler::setBinary(bool value)
{
    if (value == FBinary)
        return;
    // While saving, turning binary on writes a "flexbinary" text line. Turning it off finishes the
    // held lines and writes a binary end command. While loading only the flag changes.
    if (isSaving()) {
        if (value) {
            d->appendText(QString::fromLatin1(fkBinary));
        } else {
            d->binary.FinishLines(d->out);
            d->binary.SaveBinaryEnd(d->out);
        }
    }
    FBinary = value;
}

TFlexBinaryData& TFlexFiler::BinaryData()
{
    return d->binary;
}

bool TFlexFiler::Damaged() const
{
    return d->damaged;
}

QString TFlexFiler::DamageText() const
{
    return d->damageText;
}

TFlexFilePos TFlexFiler::DamagePosition() const
{
    return d->damagePos;
}

void TFlexFiler::setTotal(qint64 value)
{
    FTotal = value;
    // The first load keeps this total instead of measuring the stream; clearing FLastPercent makes
    // the next progress report go out.
    d->totalKnown = true;
    FLastPercent = -1;
}

void TFlexFiler::setSaved(qint64 value)
{
    FSaved = value;
    doProgress(FSaved);
}

void TFlexFiler::doProgress(qint64 done)
{
    if (FTotal <= 0 || !OnProgress)
        return;
    // For example 5000 of 20000 bytes gives 25; reports go out only when the whole percentage
    // changes.
    const int percent = int(std::clamp<qint64>(done * 100 / FTotal, 0, 100));
    if (percent == FLastPercent)
        return;
    FLastPercent = percent;
    OnProgress(this, percent, d->lastOp == opLoad ? ppLoad : ppSave);
}
