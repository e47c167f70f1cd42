/*
 * Converts between the text form of a document and a binary form made of commands, one line at a
 * time. Each command is a header holding the command number, the key count and the total size,
 * followed by its keys and then typed data. Keys are strings kept in a dictionary that the writer
 * and the reader grow in the same order, so a repeated key goes as a reference number. Entry 0 is
 * the empty string, and a reduce-dictionary command trims both sides alike. SaveLine encodes text
 * lines, collecting list and hex values across lines. ReadCommand decodes one command into lines
 * handed out by TFlexBinaryLines::Next.
 */
#include "document/uFlexBinary.h"

#include "project/uErrors.h"

#include <QtEndian>
#include <algorithm>
#include <charconv>
#include <limits>

namespace {

const char HexDigits[] = "0123456789ABCDEF";
// Each hex line holds 32 bytes, which is 64 digits.
constexpr qsizetype HexBytesPerLine = 32;

template <typename T>
void Put(QByteArray& out, T value)
{
    const qsizetype at = out.size();
    out.resize(at + qsizetype(sizeof(T)));
    qToLittleEndian<T>(value, out.data() + at);
}

void PutChars(QByteArray& out, QStringView text)
{
    const qsizetype at = out.size();
    out.resize(at + 2 * text.size());
    qToLittleEndian<quint16>(text.data(), text.size(), out.data() + at);
}

// A key's flags byte and number, in the smallest width that holds it.
void PutKeyNumber(QByteArray& out, quint8 flags, quint32 number)
{
    // The low two bits of the flags give the width: 1, 2 or 4 bytes. For example, 300 is written
    // as flags | 2 followed by 2C 01. The reader rejects width 0.
    if (number < 256) {
        out.append(char(flags | 1));
        out.append(char(number));
    } else if (number <= 65535) {
        out.append(char(flags | 2));
        Put<quint16>(out, quint16(number));
    } else {
        out.append(char(flags | 3));
        Put<quint32>(out, number);
    }
}

QByteArray TypedValue(qint32 type, qint32 value)
{
    QByteArray data;
    Put<qint32>(data, type);
    Put<qint32>(data, value);
    return data;
}

// Bounds-checked little-endian reading of a command's bytes.
class TReadCursor {
public:
    explicit TReadCursor(QByteArrayView data, qsizetype pos = 0) : FData(data), FPos(pos) {}
    qsizetype remaining() const { return FData.size() - FPos; }
    qsizetype pos() const { return FPos; }
    bool ok() const { return FOk; }

    template <typename T>
    T take()
    {
        // A failed read sets FOk and never clears it. A single ok() check after a series of takes
        // therefore catches any shortfall, even when a later, smaller take succeeds.
        if (remaining() < qsizetype(sizeof(T))) {
            FOk = false;
            return T();
        }
        const T value = qFromLittleEndian<T>(FData.data() + FPos);
        FPos += qsizetype(sizeof(T));
        return value;
    }
    // count UTF-16 code units
    bool takeChars(qint64 count, QString& text)
    {
        // Comparing against remaining() / 2 rejects negative counts and over-long counts without
        // computing 2 * count, which could overflow.
        if (count < 0 || count > remaining() / 2) {
            FOk = false;
            return false;
        }
        text.resize(qsizetype(count));
        qFromLittleEndian<quint16>(FData.data() + FPos, qsizetype(count), text.data());
        FPos += 2 * qsizetype(count);
        return true;
    }
    QByteArrayView rest() const { return FData.sliced(FPos); }

private:
    QByteArrayView FData;
    qsizetype FPos;
    bool FOk = true;
};

template <typename T>
QString ShortestFloatText(T value)
{
    char text[64];
    const auto result = std::to_chars(text, text + sizeof(text), value);
    // std::to_chars writes the shortest text that reads back to the same value, independent of the
    // locale. For example, 0.1f gives "0.1".
    return QString::fromLatin1(text, result.ptr - text);
}

// A currency value: the 64-bit number counts ten-thousandths.
QString CurrencyText(qint64 value)
{
    const bool negative = value < 0;
    // The magnitude is taken in unsigned arithmetic, so the smallest qint64 does not overflow on
    // negation.
    const quint64 magnitude = negative ? quint64(0) - quint64(value) : quint64(value);
    // For example, 12345000 gives 1234 with a fraction of 5000, which becomes "5000", then "5",
    // then "1234.5". A value of 7 gives "0.0007".
    QString text = QString::number(magnitude / 10000);
    if (const quint64 fraction = magnitude % 10000) {
        QString digits = QString::number(fraction).rightJustified(4, QLatin1Char('0'));
        while (digits.endsWith(QLatin1Char('0')))
            digits.chop(1);
        text += QLatin1Char('.') + digits;
    }
    return negative ? QLatin1Char('-') + text : text;
}

// True when text is exactly how a 32-bit integer is written in decimal.
bool IsInt32Text(QStringView text, qint32& value)
{
    bool ok = false;
    value = text.toInt(&ok);
    // The round trip rejects text such as "007", "+5" or "1e3". Such a value is then saved as a
    // string, so it reads back exactly as written.
    return ok && QStringView(QString::number(value)) == text;
}

int HexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    return -1;
}

// The digit pairs at the start of line, up to the first character that is no hex digit.
void AppendHexPairs(QStringView line, QByteArray& bytes)
{
    qsizetype at = bytes.size();
    // Space is reserved for every pair, and the array is shrunk to the pairs actually written. An
    // odd last digit is ignored.
    bytes.resize(at + line.size() / 2);
    for (qsizetype i = 0; i + 1 < line.size(); i += 2) {
        const int high = HexValue(line[i]);
        const int low = HexValue(line[i + 1]);
        if (high < 0 || low < 0)
            break;
        bytes[at++] = char(high << 4 | low);
    }
    bytes.resize(at);
}

// A line that is keyword, or keyword followed by a blank and more text.
bool IsKeywordLine(QStringView line, QLatin1StringView keyword, QStringView& rest)
{
    if (!line.startsWith(keyword))
        return false;
    // A keyword followed directly by a printable character is another word. For example,
    // "documents" is not a "document" line.
    if (line.size() > keyword.size() && line[keyword.size()].unicode() > ' ')
        return false;
    rest = FlexTrimmed(line.sliced(keyword.size()));
    return true;
}

// A name as stored: the encoded form of a name with a line break is decoded.
QString DecodedName(QStringView text)
{
    QString name;
    return FlexDecodeText(text, name) ? name : text.toString();
}

QString TrimmedString(const QString& line)
{
    const QStringView t = FlexTrimmed(line);
    return t.size() == line.size() ? line : t.toString();
}

} // namespace

QStringView FlexTrimmed(QStringView text)
{
    qsizetype begin = 0, end = text.size();
    // Every character at or below the space is trimmed, including control characters.
    while (end > begin && text[end - 1].unicode() <= ' ')
        --end;
    while (begin < end && text[begin].unicode() <= ' ')
        ++begin;
    return text.sliced(begin, end - begin);
}

namespace {

bool HasLineBreak(QStringView text)
{
    return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
}

} // namespace

QString FlexEncodedText(const QString& text)
{
    // Only text with a line break is encoded. For example, "a", a line feed, then "b" becomes
    // #'a\nb' with a literal backslash-n.
    if (!HasLineBreak(text))
        return text;
    QString out = QStringLiteral("#'");
    out.reserve(text.size() + 8);
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '\\': out += QLatin1String("\\\\"); break;
        case '\r': out += QLatin1String("\\r"); break;
        case '\n': out += QLatin1String("\\n"); break;
        default: out += c;
        }
    }
    return out + QLatin1Char('\'');
}

bool FlexDecodeText(QStringView text, QString& decoded)
{
    // At least three characters are needed: #' and a closing apostrophe.
    if (text.size() < 3 || !text.startsWith(QLatin1String("#'")) || !text.endsWith(QLatin1Char('\'')))
        return false;
    const QStringView inner = text.sliced(2, text.size() - 3);
    QString out;
    out.reserve(inner.size());
    for (qsizetype i = 0; i < inner.size(); ++i) {
        if (inner[i] != QLatin1Char('\\')) {
            out += inner[i];
            continue;
        }
        if (++i == inner.size())
            return false;
        switch (inner[i].unicode()) {
        case '\\': out += QLatin1Char('\\'); break;
        case 'r': out += QLatin1Char('\r'); break;
        case 'n': out += QLatin1Char('\n'); break;
        // An unknown escape means the text is not in the encoded form, so callers treat it as
        // plain text.
        default: return false;
        }
    }
    // Only results with a line break are accepted, mirroring FlexEncodedText. A plain name such as
    // #'x' is therefore left as it is.
    if (!HasLineBreak(out))
        return false;
    decoded = out;
    return true;
}

QString FlexQuotedValue(const QString& text)
{
    if (HasLineBreak(text))
        return FlexEncodedText(text);
    // Values starting with ( or { would read back as a list or as hex data. Values holding blanks,
    // control characters or apostrophes would not survive trimming. All of these are quoted.
    bool quote = text.startsWith(QLatin1Char('(')) || text.startsWith(QLatin1Char('{'));
    for (qsizetype i = 0; !quote && i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        quote = c <= ' ' || c == '\'';
    }
    return quote ? QLatin1Char('\'') + text + QLatin1Char('\'') : text;
}

QString FlexListItem(const QString& item)
{
    // List items are always quoted, so that collectLine, which does not allow unquoted items,
    // accepts them again.
    return HasLineBreak(item) ? FlexEncodedText(item) : QLatin1Char('\'') + item + QLatin1Char('\'');
}

bool FlexUnquotedText(QStringView text, QString& value, bool AllowUnquoted)
{
    if (FlexDecodeText(text, value))
        return true;
    // Quoted text loses its outer apostrophes. For example, 'a b' gives "a b".
    if (text.size() >= 2 && text.startsWith(QLatin1Char('\'')) && text.endsWith(QLatin1Char('\''))) {
        value = text.sliced(1, text.size() - 2).toString();
        return true;
    }
    // Unquoted text is rejected here, and collectLine skips such a list line.
    if (!AllowUnquoted)
        return false;
    value = text.toString();
    return true;
}

// ---------------------------------------------------------------------------

void TFlexBinaryLines::clear()
{
    FKind = lkNone;
    FFirst.clear();
    FItems.clear();
    FBytes.clear();
    FIndex = -1;
}

void TFlexBinaryLines::setLine(const QString& line)
{
    clear();
    FKind = lkLine;
    FFirst = line;
}

void TFlexBinaryLines::setList(const QString& first, QStringList items)
{
    clear();
    FKind = lkList;
    FFirst = first;
    FItems = std::move(items);
}

void TFlexBinaryLines::setHex(const QString& first, QByteArray bytes)
{
    clear();
    FKind = lkHex;
    FFirst = first;
    FBytes = std::move(bytes);
}

bool TFlexBinaryLines::Next(QString& line)
{
    if (FKind == lkNone)
        return false;
    // Counts the lines after the first. A list gives one per item, and hex rounds up, so 70 bytes
    // make 3 lines of 32, 32 and 6 bytes. A single line gives 0.
    const qsizetype count = FKind == lkList ? FItems.size()
                            : FKind == lkHex ? (FBytes.size() + HexBytesPerLine - 1) / HexBytesPerLine
                                             : 0;
    if (FIndex < 0) {
        // The first line; an empty list or hex value closes on it.
        line = FFirst;
        // An empty value closes on its first line, as in "Name = ( )".
        if (FKind != lkLine && count == 0)
            line += QLatin1String(FKind == lkList ? " )" : " }");
        FIndex = 0;
    } else if (FKind == lkList) {
        line = FlexListItem(FItems[FIndex]);
        ++FIndex;
    } else {
        const qsizetype from = FIndex * HexBytesPerLine;
        const qsizetype n = std::min(HexBytesPerLine, FBytes.size() - from);
        line.resize(2 * n);
        QChar* dst = line.data();
        for (qsizetype i = 0; i < n; ++i) {
            const uchar b = uchar(FBytes[from + i]);
            dst[2 * i] = QChar(char16_t(HexDigits[b >> 4]));
            dst[2 * i + 1] = QChar(char16_t(HexDigits[b & 15]));
        }
        ++FIndex;
    }
    // The closing bracket is added to the last line, and clear() makes the next call return false.
    if (FIndex >= count) {
        if (FKind != lkLine && count > 0)
            line += QLatin1String(FKind == lkList ? " )" : " }");
        clear();
    }
    return true;
}

// ---------------------------------------------------------------------------

TFlexBinaryData::TFlexBinaryData()
{
    Reset();
}

void TFlexBinaryData::Reset()
{
    // Both dictionaries start with the empty string at index 0. A writer and its reader must be
    // reset at the same point, or their references stop matching.
    FWriterDic.assign(1, QString());
    FWriterIndex.clear();
    FWriterIndex.insert(QString(), 0);
    FReaderDic.assign(1, QString());
    FPendingKind = pkNone;
    FPendingName.clear();
    FPendingItems.clear();
    FPendingBytes.clear();
}

// ---- writing ----

void TFlexBinaryData::encodeKey(const TKey& key, QByteArray& out, int& appended)
{
    const auto found = FWriterIndex.constFind(key.text);
    if (found != FWriterIndex.constEnd()) {
        PutKeyNumber(out, fbkReference, quint32(*found));
        return;
    }
    // Keys of the KeyDontStore kinds are written as text each time, and the flag tells the reader
    // not to add them.
    const bool store = !KeyDontStore.contains(key.kind);
    PutKeyNumber(out, store ? 0 : fbkDontStore, quint32(key.text.size()));
    PutChars(out, key.text);
    if (store) {
        FWriterIndex.insert(key.text, int(FWriterDic.size()));
        FWriterDic.push_back(key.text);
        ++appended;
    }
}

void TFlexBinaryData::encodeCommand(quint16 command, const std::vector<TKey>& keys, QByteArrayView data,
                                    QByteArray& out, int& appended)
{
    const qsizetype start = out.size();
    Put<quint16>(out, command);
    Put<quint16>(out, quint16(keys.size()));
    // The size is a placeholder, patched at the end once the body's length is known. It counts the
    // 8 header bytes.
    Put<qint32>(out, 0);
    for (const TKey& key : keys)
        encodeKey(key, out, appended);
    out.append(data.data(), data.size());
    const qsizetype size = out.size() - start;
    // The size field is a qint32, so a larger command cannot be described.
    if (size > std::numeric_limits<qint32>::max())
        throw EFileError(QStringLiteral("The value is too large for the binary document format."));
    qToLittleEndian<qint32>(qint32(size), out.data() + start + 4);
}

void TFlexBinaryData::removeNewestWriterEntries(int count)
{
    // Entry 0 is never removed.
    for (; count > 0 && FWriterDic.size() > 1; --count) {
        FWriterIndex.remove(FWriterDic.back());
        FWriterDic.pop_back();
    }
}

void TFlexBinaryData::SaveCommand(quint16 command, const std::vector<TKey>& keys, QByteArrayView data,
                                  QByteArray& out)
{
    const qsizetype start = out.size();
    int appended = 0;
    encodeCommand(command, keys, data, out, appended);
    // The usual case: the dictionary is still within capacity, so the command stands as written.
    if (qsizetype(FWriterDic.size()) <= DicCapacity)
        return;
    // Over capacity: take the command back, trim the newest entries on both
    // sides, and write the command again against the smaller dictionary (its
    // keys that referred to removed entries now go as text).
    out.truncate(start);
    // This command's own additions are dropped first, so the dictionary matches what the reader
    // had before it.
    removeNewestWriterEntries(appended);
    // Removes at least one entry and never entry 0. On a dictionary holding only entry 0, no
    // reduce command is written.
    const int count = int(std::min<qsizetype>(std::max(DicDeleteCount, 1), qsizetype(FWriterDic.size()) - 1));
    if (count > 0) {
        removeNewestWriterEntries(count);
        QByteArray countData;
        Put<qint32>(countData, count);
        int none = 0;
        // The reader's fbcReduceDictionary drops the same count from the end of its dictionary.
        encodeCommand(fbcReduceDictionary, {}, countData, out, none);
    }
    appended = 0;
    // Keys whose entries were removed go as text again and may be stored anew.
    encodeCommand(command, keys, data, out, appended);
}

void TFlexBinaryData::SaveBinaryEnd(QByteArray& out)
{
    SaveCommand(fbcBinaryEnd, {}, {}, out);
}

void TFlexBinaryData::SaveLine(QStringView line, QByteArray& out)
{
    const QStringView t = FlexTrimmed(line);
    // While a list or hex value is open, every line belongs to it, even "end", until the closing
    // bracket.
    if (FPendingKind != pkNone) {
        if (collectLine(t))
            savePending(out);
        return;
    }
    QStringView rest;
    // An empty line becomes fbcUser, which the reader turns back into an empty line. Object names
    // are stored decoded, and the reader encodes them again.
    if (t.isEmpty())
        SaveCommand(fbcUser, {}, {}, out);
    else if (t == QLatin1StringView("end"))
        SaveCommand(fbcEnd, {}, {}, out);
    else if (t == QLatin1StringView("clipboard"))
        SaveCommand(fbcClipboard, {}, {}, out);
    else if (IsKeywordLine(t, QLatin1StringView("document"), rest))
        SaveCommand(fbcDocument, {{DecodedName(rest), fbsObjectName}}, {}, out);
    else if (IsKeywordLine(t, QLatin1StringView("library"), rest))
        SaveCommand(fbcLibrary, {{DecodedName(rest), fbsObjectName}}, {}, out);
    else if (IsKeywordLine(t, QLatin1StringView("property"), rest))
        SaveCommand(fbcComplexProperty, {{rest.toString(), fbsPropertyName}}, {}, out);
    else if (IsKeywordLine(t, QLatin1StringView("object"), rest))
        saveObjectLine(rest, out);
    else
        saveValueLine(t, out);
}

// "object Name: Class"; a line without ":" keeps an empty class.
void TFlexBinaryData::saveObjectLine(QStringView rest, QByteArray& out)
{
    // The last colon splits the line, so a name may contain colons. For example, "object A:B:
    // TShape" gives the name A:B and the class TShape.
    const qsizetype colon = rest.lastIndexOf(QLatin1Char(':'));
    const QStringView name = colon < 0 ? rest : FlexTrimmed(rest.first(colon));
    const QStringView className = colon < 0 ? QStringView() : FlexTrimmed(rest.sliced(colon + 1));
    SaveCommand(fbcObject, {{DecodedName(name), fbsObjectName}, {className.toString(), fbsClassName}}, {}, out);
}

// "Name = value": numbers and Booleans typed, lists and hex data collected
// over the following lines, anything else as a string without its quotes.
void TFlexBinaryData::saveValueLine(QStringView line, QByteArray& out)
{
    // The first "=" splits the line. A line without one becomes a name with an empty string value.
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    const QStringView name = eq < 0 ? line : FlexTrimmed(line.first(eq));
    const QStringView value = eq < 0 ? QStringView() : FlexTrimmed(line.sliced(eq + 1));
    const std::vector<TKey> nameKey{{name.toString(), fbsPropertyName}};
    qint32 number = 0;
    if (value.startsWith(QLatin1Char('(')) || value.startsWith(QLatin1Char('{'))) {
        FPendingKind = value.startsWith(QLatin1Char('(')) ? pkList : pkHex;
        FPendingName = nameKey.front().text;
        // Text after the bracket counts as the first item line. For example, "Data = {0A0B}" is
        // collected and saved on this one line.
        if (collectLine(FlexTrimmed(value.sliced(1))))
            savePending(out);
    } else if (IsInt32Text(value, number)) {
        SaveCommand(fbcProperty, nameKey, TypedValue(fbvInteger, number), out);
    } else if (value == QLatin1StringView("True") || value == QLatin1StringView("False")) {
        // "True" has four characters, so the size alone tells the two values apart.
        SaveCommand(fbcProperty, nameKey, TypedValue(fbvBoolean, value.size() == 4 ? 1 : 0), out);
    } else {
        QString text;
        FlexUnquotedText(value, text, true);
        // The text travels as the second key. The data's 1 is that key's index, which readValue
        // resolves through FKeys.
        SaveCommand(fbcProperty, {nameKey.front(), {text, fbsPropertyValue}}, TypedValue(fbvString, 1), out);
    }
}

// Adds one line of a list or hex value; true on the line that closes it.
bool TFlexBinaryData::collectLine(QStringView line)
{
    const QChar close = QLatin1Char(FPendingKind == pkList ? ')' : '}');
    // A line ending with the closing bracket is the last one. The bracket is removed before the
    // item is read.
    const bool last = line.endsWith(close);
    if (last)
        line = FlexTrimmed(line.chopped(1));
    QString item;
    // Hex lines append their digit pairs. List lines must be quoted or encoded, and any other line
    // is skipped.
    if (FPendingKind == pkHex)
        AppendHexPairs(line, FPendingBytes);
    else if (FlexUnquotedText(line, item, false))
        FPendingItems.append(item);
    return last;
}

void TFlexBinaryData::savePending(QByteArray& out)
{
    QByteArray data;
    if (FPendingKind == pkList) {
        Put<qint32>(data, fbvStrList);
        Put<qint32>(data, qint32(FPendingItems.size()));
        for (const QString& item : std::as_const(FPendingItems)) {
            Put<qint32>(data, qint32(item.size()));
            PutChars(data, item);
        }
    } else {
        // Hex data carries no length; the reader takes the rest of the command.
        data.reserve(FPendingBytes.size() + 4);
        Put<qint32>(data, fbvHexData);
        data.append(FPendingBytes);
    }
    const QString name = FPendingName;
    // The pending state is cleared before the write, so a throw from SaveCommand leaves no
    // half-collected value behind.
    FPendingKind = pkNone;
    FPendingName.clear();
    FPendingItems.clear();
    FPendingBytes.clear();
    SaveCommand(fbcProperty, {{name, fbsPropertyName}}, data, out);
}

void TFlexBinaryData::FinishLines(QByteArray& out)
{
    // A list or hex value still open at the end of the text is saved as collected so far.
    if (FPendingKind != pkNone)
        savePending(out);
}

// ---- reading ----

bool TFlexBinaryData::ReadHeader(const char* header, quint16& command, quint16& keyCount, qint32& size)
{
    command = qFromLittleEndian<quint16>(header);
    keyCount = qFromLittleEndian<quint16>(header + 2);
    size = qFromLittleEndian<qint32>(header + 4);
    // A size smaller than the header itself marks the command as unusable.
    return size >= FlexBinaryHeaderSize;
}

bool TFlexBinaryData::readKeys(quint16 keyCount, QByteArrayView body, qsizetype& pos)
{
    FKeys.clear();
    TReadCursor cursor(body);
    for (int i = 0; i < keyCount; ++i) {
        const quint8 flags = cursor.take<quint8>();
        const int width = flags & fbkWidthMask;
        // Width 0 leaves the number at 0 and is rejected just below.
        const quint32 number = width == 1 ? cursor.take<quint8>()
                               : width == 2 ? cursor.take<quint16>()
                               : width == 3 ? cursor.take<quint32>()
                                            : 0;
        if (!cursor.ok() || width == 0)
            return false;
        if (flags & fbkReference) {
            // A reference must name an existing entry, otherwise the command is damaged.
            if (number >= FReaderDic.size())
                return false;
            FKeys.push_back(FReaderDic[number]);
            continue;
        }
        QString text;
        if (!cursor.takeChars(number, text))
            return false;
        // This mirrors the writer, which stores a key unless fbkDontStore is set.
        if (!(flags & fbkDontStore))
            FReaderDic.push_back(text);
        FKeys.push_back(std::move(text));
    }
    pos = cursor.pos();
    return true;
}

TFlexBinaryData::TReadResult TFlexBinaryData::readValue(QByteArrayView data, TFlexBinaryLines& lines)
{
    TReadCursor c(data);
    const qint32 type = c.take<qint32>();
    // FKeys[0] exists because ReadCommand rejects a property with no keys.
    const QString head = FKeys[0] + QLatin1String(" = ");
    QString text;
    switch (type) {
    case fbvEmpty:
    case fbvNull:
        break;
    case fbvSmallint: text = QString::number(c.take<qint16>()); break;
    case fbvInteger: text = QString::number(c.take<qint32>()); break;
    case fbvSingle: text = ShortestFloatText(c.take<float>()); break;
    case fbvDouble:
    case fbvDate: text = ShortestFloatText(c.take<double>()); break;
    case fbvCurrency: text = CurrencyText(c.take<qint64>()); break;
    case fbvBoolean: text = QLatin1String(c.take<qint32>() ? "True" : "False"); break;
    case fbvShortint: text = QString::number(c.take<qint8>()); break;
    case fbvByte: text = QString::number(c.take<quint8>()); break;
    case fbvWord: text = QString::number(c.take<quint16>()); break;
    case fbvLongWord: text = QString::number(c.take<quint32>()); break;
    case fbvInt64: text = QString::number(c.take<qint64>()); break;
    case fbvString: {
        const qint32 at = c.take<qint32>();
        // The index selects one of this command's own keys and must lie within them.
        if (!c.ok() || at < 0 || at >= qint32(FKeys.size()))
            return rrDamaged;
        text = FlexQuotedValue(FKeys[size_t(at)]);
        break;
    }
    case fbvStrList: {
        const qint32 count = c.take<qint32>();
        // Each item needs at least its 4-byte length, so a false count cannot reserve more than
        // the data could hold.
        if (!c.ok() || count < 0 || count > c.remaining() / 4)
            return rrDamaged;
        QStringList items;
        items.reserve(count);
        for (qint32 i = 0; i < count; ++i) {
            QString item;
            if (!c.takeChars(c.take<qint32>(), item))
                return rrDamaged;
            items.append(std::move(item));
        }
        lines.setList(head + QLatin1Char('('), std::move(items));
        return rrLine;
    }
    case fbvHexData:
        // Hex data is the remainder of the command.
        lines.setHex(head + QLatin1Char('{'), c.rest().toByteArray());
        return rrLine;
    default:
        return rrDamaged;
    }
    // Any typed read past the end of the data makes the command damaged.
    if (!c.ok())
        return rrDamaged;
    // Empty and null values leave the trailing blank, which trimming removes, giving "Name =".
    lines.setLine(TrimmedString(head + text));
    return rrLine;
}

TFlexBinaryData::TReadResult TFlexBinaryData::ReadCommand(quint16 command, quint16 keyCount, QByteArrayView body,
                                                          TFlexBinaryLines& lines)
{
    qsizetype pos = 0;
    // Keys are read for every command, known or not, so that the reader's dictionary grows exactly
    // as the writer's did.
    if (!readKeys(keyCount, body, pos))
        return rrDamaged;
    const QByteArrayView data = body.sliced(pos);
    const auto keyLine = [&](const char* prefix, size_t need, const QString& text) {
        if (FKeys.size() < need)
            return rrDamaged;
        lines.setLine(TrimmedString(QLatin1String(prefix) + text));
        return rrLine;
    };
    const auto key = [&](size_t i) { return i < FKeys.size() ? FKeys[i] : QString(); };
    // Every command number from fbcUser up reads back as an empty line.
    if (command >= fbcUser) {
        lines.setLine(QString());
        return rrLine;
    }
    switch (command) {
    case fbcDocument: return keyLine("document ", 1, FlexEncodedText(key(0)));
    case fbcClipboard: return keyLine("clipboard", 0, QString());
    case fbcLibrary: return keyLine("library ", 1, FlexEncodedText(key(0)));
    case fbcObject: return keyLine("object ", 2, FlexEncodedText(key(0)) + QLatin1String(": ") + key(1));
    case fbcComplexProperty: return keyLine("property ", 1, key(0));
    case fbcEnd: return keyLine("end", 0, QString());
    case fbcProperty:
        return FKeys.empty() ? rrDamaged : readValue(data, lines);
    case fbcReduceDictionary: {
        TReadCursor c(data);
        const qint32 count = c.take<qint32>();
        // The count must leave entry 0, as the writer never removes it. A count equal to the
        // dictionary's size is damaged.
        if (!c.ok() || count < 0 || count >= qint64(FReaderDic.size()))
            return rrDamaged;
        FReaderDic.resize(FReaderDic.size() - size_t(count));
        return rrNoLine;
    }
    // Marks the end of the binary part; no line is produced.
    case fbcBinaryEnd:
        return rrBinaryEnd;
    default:
        return rrNoLine;  // a command of a later version: its keys still count
    }
}
