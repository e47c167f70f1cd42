#pragma once
// The line reader and writer of frame documents. Documents, controls and
// property lists are written and read as text lines; in the binary form the
// same lines are encoded as commands (see uFlexBinary) and decoded back to the
// same lines, so readers never see the difference.
#include "project/uErrors.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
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

// The deepest nesting of object blocks a document may have: far above any
// real document, and low enough that reading, saving and freeing a tree
// stay well within the stack.
constexpr int FlexMaxNestingDepth = 1000;

// A frame document that cannot be read as it is: its structure is damaged
// or it nests too deeply. The message names the file (when the stream is
// one) and the position.
class EFlexDataError : public EFileError {
public:
    using EFileError::EFileError;
};

// A position in a document stream: a line number while the stream is text,
// a byte offset (of the binary command a line came from) once the binary
// form was met.
struct TFlexFilePos {
    qint64 Value = 0;
    bool Bytes = false;
    QString Text() const;  // "line 12", "byte 3040"
};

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
    // (a line that is not is read as Latin-1), ended by CR LF, LF or CR; a
    // leading byte-order mark is skipped.
    QString LoadStr();
    // As LoadStr; false at the end of the stream (or at damaged input).
    bool LoadStrCheck(QString& line);
    // Reads the next line of the block Block (a description for messages,
    // such as "object \"Box1\"", which began at Start); false at the line
    // that ends the block. An empty line ends a block too, and is noted as
    // dropped content. Throws EFlexDataError when the stream ends first or
    // is damaged.
    bool LoadBlockLine(QString& line, const QString& Block, TFlexFilePos Start);
    // Skips lines up to the "end" that closes the block being read (nested
    // "object"/"property" blocks counted); throws EFlexDataError when the
    // stream ends first.
    void LoadSkipToEnd();
    // When line begins with "object" or "property", skips that block and
    // returns true. An empty line is an "end" here, not a block.
    bool CheckLoadSkipToEnd(const QString& line);

    // Where the line last read began.
    TFlexFilePos Position() const;
    // The file that messages name (by default the stream's, when it is a file).
    void setFileName(const QString& FileName) { FFileName = FileName; }
    // Throws EFlexDataError naming the stream's file, the position and What.
    [[noreturn]] void Fail(const QString& What, TFlexFilePos At) const;
    [[noreturn]] void Fail(const QString& What) const { Fail(What, Position()); }
    // Throws the damage that stopped reading, or else that Block (begun at
    // Start) is not closed before the end of the stream.
    [[noreturn]] void FailAtEnd(const QString& Block, TFlexFilePos Start) const;

    // Content that the format skips (an object of an unknown class, an
    // unknown property, a blank line that ends a block early ...): noted
    // with its position so that the document can tell what loading lost.
    void NoteDropped(const QString& What, TFlexFilePos At);
    void NoteDropped(const QString& What) { NoteDropped(What, Position()); }
    // "line 12: unknown property \"X\" of Box1 is ignored", at most
    // MaxDroppedNotes of them and then a line with the number of the rest.
    QStringList Dropped() const;
    bool HasDropped() const { return FDroppedCount > 0; }
    static constexpr int MaxDroppedNotes = 100;

    // The nesting of object blocks being read; entering one deeper than
    // FlexMaxNestingDepth throws EFlexDataError.
    void EnterObject();
    void LeaveObject() { --FObjectDepth; }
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
    // What the damage is ("the line is longer than 16 MiB"), and where.
    QString DamageText() const;
    TFlexFilePos DamagePosition() const;
    // Longest text line accepted, in bytes; a longer one ends the stream.
    static constexpr qsizetype MaxLineLength = 16 * 1024 * 1024;

private:
    struct Impl;
    bool isSaving() const;
    void doProgress(qint64 done);
    int FLastPercent = -1;
    QString FFileName;
    int FObjectDepth = 0;
    qint64 FDroppedCount = 0;
    QStringList FDroppedNotes;
    std::unique_ptr<Impl> d;
    QIODevice* FStream;
    bool FBinary = false;
    TFlexFilerProcess FLastProcess;
    qint64 FTotal = 0, FSaved = 0, FLoaded = 0;
};

// Holds one level of object nesting of a filer for a scope.
class TFlexObjectLevel {
public:
    explicit TFlexObjectLevel(TFlexFiler* Filer) : FFiler(Filer) { FFiler->EnterObject(); }
    ~TFlexObjectLevel() { FFiler->LeaveObject(); }
    TFlexObjectLevel(const TFlexObjectLevel&) = delete;
    TFlexObjectLevel& operator=(const TFlexObjectLevel&) = delete;

private:
    TFlexFiler* FFiler;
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
