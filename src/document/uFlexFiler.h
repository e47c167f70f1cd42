#pragma once
// The line reader and writer of frame documents. Documents, controls and
// property lists are written and read as text lines; in the binary form the
// same lines are encoded as commands (see uFlexBinary) and decoded back to the
// same lines, so readers never see the difference.
#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

class QIODevice;
class TFlexBinaryData;

enum TFlexFilerProcess { ppUnknown, ppLoad, ppSave, ppCopy };

// Keywords of the format, and the test for a line beginning with one: the
// shorter of line and keyword is a prefix of the other (exact case), so an
// empty line counts as every keyword.
extern const char* const fkDocument;    // "document"
extern const char* const fkClipboard;   // "clipboard"
extern const char* const fkLibrary;     // "library"
extern const char* const fkObject;      // "object"
extern const char* const fkProperty;    // "property"
extern const char* const fkEnd;         // "end"
extern const char* const fkBinary;      // "flexbinary"
bool StrBeginsWith(const QString& line, const char* keyword);

class TFlexFiler {
public:
    // The filer reads from or writes to the stream (not owned).
    TFlexFiler(QIODevice* AStream, TFlexFilerProcess AProcess = ppUnknown);
    virtual ~TFlexFiler();
    TFlexFiler(const TFlexFiler&) = delete;
    TFlexFiler& operator=(const TFlexFiler&) = delete;

    // Writes one line (text: UTF-8 + CR LF; binary: encoded as a command; a
    // list or hex value is encoded once its closing line has been written).
    // Output is buffered; a stream that refuses it raises EFileError.
    void SaveStr(const QString& line);
    // Writes prepared bytes unchanged.
    void SaveBuf(const QByteArray& bytes);
    // Reads the next line, trimmed of blanks and control characters at both
    // ends; an empty text at the end of the stream. Text lines are UTF-8
    // (a line that is not is read as Latin-1), ended by CR LF or LF; a
    // leading byte-order mark is skipped.
    QString LoadStr();
    // As LoadStr; false at the end of the stream (or at damaged input).
    bool LoadStrCheck(QString& line);
    // Skips lines up to the "end" that closes the block being read (nested
    // "object"/"property" blocks counted), or to the end of the stream.
    void LoadSkipToEnd();
    // When line begins with "object" or "property", skips that block and
    // returns true. An empty line is an "end" here, not a block.
    bool CheckLoadSkipToEnd(const QString& line);
    bool IsEndOfStream() const;
    // Writes what is buffered and returns to the start of the stream, in the
    // text form with empty dictionaries.
    void Rewind();
    // Writes any buffered output (and a list or hex value still open in the
    // binary form); throws EFileError when the stream refuses it. The
    // destructor flushes too but cannot report a failure.
    void Flush();

    // Switches between the forms. When saving, switching on writes the
    // "flexbinary" line and switching off writes the command that returns to
    // text; when loading, further lines are decoded from commands. A filer
    // is saving when it was created for ppSave or ppCopy, or its last
    // operation was a SaveStr; loading after a LoadStr or for ppLoad.
    bool Binary() const { return FBinary; }
    void setBinary(bool value);

    TFlexFilerProcess LastProcess() const { return FLastProcess; }
    // Progress: when loading, Total is the size of the stream and Loaded the
    // bytes consumed so far; when saving, the panel sets Total and Saved
    // (counted in its own units). OnProgress gets the percentage whenever
    // it changes.
    qint64 Total() const { return FTotal; }
    qint64 Saved() const { return FSaved; }
    qint64 Loaded() const { return FLoaded; }
    void setTotal(qint64 value);
    void setSaved(qint64 value);
    std::function<void(TFlexFiler*, int progress, TFlexFilerProcess)> OnProgress;

    // The binary encoder and decoder (dictionary settings, KeyDontStore).
    TFlexBinaryData& BinaryData();
    // True once reading stopped at damaged input (a malformed command, a line
    // longer than MaxLineLength); the stream then reads as ended.
    bool Damaged() const;
    // Longest text line accepted, in bytes; a longer one ends the stream.
    static constexpr qsizetype MaxLineLength = 16 * 1024 * 1024;

private:
    struct Impl;
    bool isSaving() const;
    void doProgress(qint64 done);
    int FLastPercent = -1;
    std::unique_ptr<Impl> d;
    QIODevice* FStream;
    bool FBinary = false;
    TFlexFilerProcess FLastProcess;
    qint64 FTotal = 0, FSaved = 0, FLoaded = 0;
};

// The filer that the panel creates for loading a document.
class TFlexReader : public TFlexFiler {
public:
    explicit TFlexReader(QIODevice* AStream) : TFlexFiler(AStream, ppLoad) {}
};

// The filer that the panel creates for saving or copying a document.
class TFlexWriter : public TFlexFiler {
public:
    explicit TFlexWriter(QIODevice* AStream, TFlexFilerProcess AProcess = ppSave) : TFlexFiler(AStream, AProcess) {}
};
