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

    // Writes one line (text: UTF-8 + CR LF; binary: encoded as a command).
    void SaveStr(const QString& line);
    // Writes prepared bytes unchanged.
    void SaveBuf(const QByteArray& bytes);
    // Reads the next line, trimmed of blanks and control characters at both
    // ends; an empty text at the end of the stream.
    QString LoadStr();
    // As LoadStr; false at the end of the stream.
    bool LoadStrCheck(QString& line);
    // Skips lines up to the "end" that closes the block being read (nested
    // "object"/"property" blocks counted), or to the end of the stream.
    void LoadSkipToEnd();
    // When line begins with "object" or "property", skips that block and returns true.
    bool CheckLoadSkipToEnd(const QString& line);
    bool IsEndOfStream() const;
    void Rewind();
    // Writes any buffered output; throws EFileError when the stream refuses it.
    void Flush();

    // Switches to the binary form: when saving, writes the "flexbinary" line
    // first; when loading, further lines are decoded from commands.
    bool Binary() const { return FBinary; }
    void setBinary(bool value);

    TFlexFilerProcess LastProcess() const { return FLastProcess; }
    qint64 Total() const { return FTotal; }
    qint64 Saved() const { return FSaved; }
    qint64 Loaded() const { return FLoaded; }
    std::function<void(TFlexFiler*, int progress, TFlexFilerProcess)> OnProgress;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
    QIODevice* FStream;
    bool FBinary = false;
    TFlexFilerProcess FLastProcess;
    qint64 FTotal = 0, FSaved = 0, FLoaded = 0;
};
