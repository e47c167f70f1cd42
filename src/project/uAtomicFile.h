#pragma once
// The one checked atomic write of the environment. The new text goes to a
// temporary file beside the target; every write, the sync to disk, the close
// and the final rename are checked, so a full disk or a file-size limit is
// reported (with the system's reason) and the old file stays as it was.
#include <QByteArray>
#include <QString>

namespace Platform {

class TAtomicFile {
public:
    // Creates the temporary file; throws EFileError (naming fileName) when the
    // target cannot be written: a link leading out of its folder, a target that
    // is not a regular file, a read-only file, a folder that refuses the file.
    explicit TAtomicFile(const QString& fileName);
    // Not committed: the temporary file is removed, the old file stays.
    ~TAtomicFile();
    TAtomicFile(const TAtomicFile&) = delete;
    TAtomicFile& operator=(const TAtomicFile&) = delete;

    // Throws EFileError; afterwards the file can only be dropped.
    void write(const char* data, qint64 size);
    void write(const QByteArray& bytes) { write(bytes.constData(), bytes.size()); }
    // Syncs, closes and puts the new file in place of the old one. Throws EFileError.
    void commit();

    const QString& fileName() const { return FFileName; }

private:
    [[noreturn]] void fail(int error);
    void discard();

    QString FFileName;  // as the caller named it (for messages)
    QByteArray FTarget;  // where the file really lands (a link's target)
    QByteArray FTemporary;
    int FHandle = -1;
};

} // namespace Platform
