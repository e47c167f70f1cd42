#pragma once
// The binary form of frame documents: every text line becomes a command, and a
// command read back becomes the text line(s) it stands for.
//
// A command is a header (Command: 16-bit unsigned, KeyCount: 16-bit unsigned,
// Size: 32-bit signed, the whole command in bytes), KeyCount keys and data.
// A key is a flags byte (bits 0-1: width of the number that follows, 1 = one
// byte, 2 = two, 3 = four; bit 2: dictionary reference, no text follows;
// bit 3: the text is not entered into the dictionary), the number (text
// length or dictionary index) and the text. All numbers are little-endian.
//
// Characters of key texts and string-list items are UTF-16 code units,
// little-endian, two bytes each; lengths count code units. Writer and reader
// use this one encoding.
//
// Writer and reader keep the same key dictionary, which starts with one empty
// entry at index 0. A key already in the writer's dictionary is written as a
// reference; a new key is appended on both sides unless its kind is in
// KeyDontStore. When the writer's dictionary grows beyond DicCapacity, its
// newest DicDeleteCount entries are removed and command 8 tells the reader
// to do the same.
#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <vector>

enum TFlexBinaryCommand : quint16 {
    fbcDocument = 1,          // key: document name
    fbcClipboard = 2,
    fbcLibrary = 3,           // key: library name
    fbcObject = 4,            // keys: object name, stored class name
    fbcProperty = 5,          // keys: property name (and a string value); data: typed value
    fbcComplexProperty = 6,   // key: block name
    fbcEnd = 7,
    fbcReduceDictionary = 8,  // data: 32-bit count of newest entries to remove
    fbcBinaryEnd = 9,         // the binary part ends; text lines follow
    fbcUser = 4096            // this and above: read as an empty line
};

// Type codes of a typed value (data of command 5).
enum TFlexBinaryValueType : qint32 {
    fbvEmpty = 0,
    fbvNull = 1,
    fbvSmallint = 2,
    fbvInteger = 3,
    fbvSingle = 4,
    fbvDouble = 5,
    fbvCurrency = 6,
    fbvDate = 7,
    fbvBoolean = 11,
    fbvShortint = 16,
    fbvByte = 17,
    fbvWord = 18,
    fbvLongWord = 19,
    fbvInt64 = 20,
    fbvString = 256,
    fbvStrList = 512,
    fbvHexData = 513
};

// Kinds of keys, for KeyDontStore.
enum TFlexBinaryKeyKind { fbsObjectName, fbsClassName, fbsPropertyName, fbsPropertyValue };

class TFlexBinaryKeyKinds {
public:
    bool contains(TFlexBinaryKeyKind kind) const { return FBits & (1u << kind); }
    void include(TFlexBinaryKeyKind kind) { FBits |= 1u << kind; }
    void exclude(TFlexBinaryKeyKind kind) { FBits &= ~(1u << kind); }

private:
    unsigned FBits = 0;
};

// Key flag bits.
constexpr quint8 fbkWidthMask = 0x03;
constexpr quint8 fbkReference = 0x04;
constexpr quint8 fbkDontStore = 0x08;

constexpr int FlexBinaryHeaderSize = 8;

// The text lines that one decoded command stands for, handed out one at a
// time so that a large list or hex block never exists as many strings at once.
class TFlexBinaryLines {
public:
    void clear();
    bool HasNext() const { return FKind != lkNone; }
    // The next line; false when all lines were handed out.
    bool Next(QString& line);

    void setLine(const QString& line);
    void setList(const QString& first, QStringList items);
    void setHex(const QString& first, QByteArray bytes);

private:
    enum Kind { lkNone, lkLine, lkList, lkHex };
    Kind FKind = lkNone;
    QString FFirst;
    QStringList FItems;
    QByteArray FBytes;
    qsizetype FIndex = -1;  // -1: the first line is still due
};

class TFlexBinaryData {
public:
    TFlexBinaryData();

    int DicCapacity = 65536;
    int DicDeleteCount = 8192;
    TFlexBinaryKeyKinds KeyDontStore;

    // Forgets both dictionaries and any line being collected.
    void Reset();

    // ---- writing ----
    // Converts one text line (indentation allowed) into commands appended to
    // out. A list or hex value that spans lines is held until its closing
    // line arrives.
    void SaveLine(QStringView line, QByteArray& out);
    // Writes a list or hex value still being collected.
    void FinishLines(QByteArray& out);
    // Command 9: the text form follows.
    void SaveBinaryEnd(QByteArray& out);

    struct TKey {
        QString text;
        TFlexBinaryKeyKind kind;
    };
    // Appends one command with its keys (references where the dictionary has
    // them) and data, trimming the dictionary first when it overflows.
    void SaveCommand(quint16 command, const std::vector<TKey>& keys, QByteArrayView data, QByteArray& out);

    // ---- reading ----
    enum TReadResult {
        rrLine,       // lines holds the text line(s)
        rrNoLine,     // nothing to hand out (dictionary trim, unknown command)
        rrBinaryEnd,  // the text form follows
        rrDamaged     // the command is malformed; reading must stop
    };
    // Reads the 8-byte header; false when the sizes are impossible.
    static bool ReadHeader(const char* header, quint16& command, quint16& keyCount, qint32& size);
    // Decodes one command whose header was read; body is the rest of it
    // (Size - 8 bytes).
    TReadResult ReadCommand(quint16 command, quint16 keyCount, QByteArrayView body, TFlexBinaryLines& lines);

    // Dictionary sizes, the empty entry included.
    qsizetype WriterDictionaryCount() const { return qsizetype(FWriterDic.size()); }
    qsizetype ReaderDictionaryCount() const { return qsizetype(FReaderDic.size()); }

private:
    void encodeCommand(quint16 command, const std::vector<TKey>& keys, QByteArrayView data, QByteArray& out,
                       int& appended);
    void encodeKey(const TKey& key, QByteArray& out, int& appended);
    void removeNewestWriterEntries(int count);
    void saveObjectLine(QStringView rest, QByteArray& out);
    void saveValueLine(QStringView line, QByteArray& out);
    void savePending(QByteArray& out);
    bool collectLine(QStringView line);

    bool readKeys(quint16 keyCount, QByteArrayView body, qsizetype& pos);
    TReadResult readValue(QByteArrayView data, TFlexBinaryLines& lines);
    bool keyText(int index, QString& text) const;

    // writer
    std::vector<QString> FWriterDic;
    QHash<QString, int> FWriterIndex;
    enum PendingKind { pkNone, pkList, pkHex };
    PendingKind FPendingKind = pkNone;
    QString FPendingName;
    QStringList FPendingItems;
    QByteArray FPendingBytes;
    // reader
    std::vector<QString> FReaderDic;
    std::vector<QString> FKeys;  // keys of the command being read
};

// A text with a line break (CR or LF) cannot stand on one line: it is
// written as #'...', the text between the quotes with \r for CR, \n for LF
// and \\ for a backslash. Quoting alone never writes a value that begins
// with #' (a value with a quote is quoted from its first character), so no
// value or list item of a document written without this form reads
// differently. Other text is left as it is.
QString FlexEncodedText(const QString& text);
// The text of the form above; false (text left alone) for any other text,
// including one of that shape that holds no line break.
bool FlexDecodeText(QStringView text, QString& decoded);
// The text form of a string value: enclosed in single quotes when it begins
// with "(" or "{", or holds a control character, a blank or a single quote;
// the form above when it holds a line break.
QString FlexQuotedValue(const QString& text);
// The line of one item of a string list: the item in single quotes, or the
// form above when it holds a line break.
QString FlexListItem(const QString& item);
// A value, list item or name as written: the decoded form above, or the text
// between single quotes, or (Unquoted) the text itself; false when the text
// is none of these (an item line that is not quoted).
bool FlexUnquotedText(QStringView text, QString& value, bool AllowUnquoted);
// Text without blanks and control characters (code <= 32) at both ends.
QStringView FlexTrimmed(QStringView text);
