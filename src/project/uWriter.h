#pragma once
// Indented UTF-8 text writer (byte-order mark, CR LF) used for the project file
// and ladder files. A writer on a file name writes atomically (TAtomicFile):
// the file is replaced only by Commit(); a writer destroyed without Commit()
// leaves the previous file untouched (the new text is discarded). A writer on a caller's
// stream writes the byte-order mark and the text to it; Commit() (or the
// destructor) writes out what is still buffered. Text is buffered up to 16384
// characters. Write failures raise EFileError; writing after a file writer's
// Commit() raises EFileError too.
#include "project/uFormat.h"

#include <QIODevice>
#include <QString>
#include <QStringEncoder>
#include <memory>

class IQV;
namespace Platform {
class TAtomicFile;
}

class THMIWriter {
public:
    explicit THMIWriter(const QString& AFileName);  // throws EFileError
    explicit THMIWriter(QIODevice* AStream);         // caller's stream, not owned
    ~THMIWriter();
    THMIWriter(const THMIWriter&) = delete;
    THMIWriter& operator=(const THMIWriter&) = delete;

    void writeln(const QString& AData);
    void writeln();
    template <typename A0, typename... A>
    void writeln(const QString& fmt, const A0& a0, const A&... args) { writeln(Fmt(fmt, a0, args...)); }
    void Write(const QString& text);
    void Write(QStringView text) { put(text); }
    template <typename A0, typename... A>
    void Write(const QString& fmt, const A0& a0, const A&... args) { Write(Fmt(fmt, a0, args...)); }
    void qq(const QString& qs);
    void qq(const QString& qs, const IQV& qv);

    void Tab(int n = 1);    // throws EIntOverflow on overflow
    void untab(int n = 1);  // clamps at 0
    int Space() const { return FSpace; }
    void setSpace(int space);
    int TabWidth() const { return FTabWidth; }
    void setTabWidth(int w) { FTabWidth = w; }

    // Flushes; for a file writer, atomically replaces the file. Throws EFileError.
    void Commit();

private:
    void put(QStringView text);
    void flushBuffer();
    void writeBytes(const char* data, qint64 size);
    const QString& spaces();  // FSpace blanks (none when FSpace <= 0)

    int FSpace = 0;
    QString FSpaceString;
    int FTabWidth = 2;
    std::unique_ptr<Platform::TAtomicFile> FFile;
    QIODevice* FStream = nullptr;
    QString FBuffer;
    QByteArray FBytes;  // encoding buffer, reused
    QString FFileName;
    QStringEncoder FEncoder{QStringEncoder::Utf8};
    bool FCommitted = false;
};
