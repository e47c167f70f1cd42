/*
 * Replaces a file in a single step by writing a temporary file beside the real target and renaming
 * it over the target. The constructor resolves the target, checks any file it will replace, and
 * creates the temporary file exclusively under a random name. It then copies the old file's
 * permissions onto the new one. write and commit need an open handle, and every failed system call
 * goes through fail, which removes the temporary file and throws EFileError. An instance destroyed
 * without commit discards its temporary file.
 */
#include "project/uAtomicFile.h"

#include "project/uErrors.h"
#include "project/uPlatform.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform {

namespace {

// This bounds the retries when a random temporary name already exists. The loop below tries up to
// 101 opens.
constexpr int TemporaryNameAttempts = 100;

// A hidden name beside the target that no make pattern picks up.
QByteArray temporaryName(const QByteArray& target)
{
    const qsizetype slash = target.lastIndexOf('/');
    const QByteArray suffix = QByteArray::number(QRandomGenerator::global()->generate(), 16);
    // For example, "/a/b/c.h" gives "/a/b/.c.h.<hex>.tmp". With no slash, lastIndexOf returns -1,
    // so left(0) is empty and the whole name gets the prefix.
    return target.left(slash + 1) + '.' + target.mid(slash + 1) + '.' + suffix + ".tmp";
}

EFileError writeError(const QString& fileName, const QString& reason)
{
    return EFileError(QStringLiteral("Cannot write file \"%1\": %2.").arg(fileName, reason));
}

// The permissions the new file gets: those of the file it replaces, if any.
bool existingMode(const QString& fileName, const QByteArray& target, mode_t& mode)
{
    struct stat st {};
    // Any stat failure counts as "no file to replace", and the new file then keeps its creation
    // mode.
    if (::stat(target.constData(), &st) != 0)
        return false;
    if (!S_ISREG(st.st_mode))
        throw writeError(fileName, QStringLiteral("it is not a regular file"));
    if (::access(target.constData(), W_OK) != 0)
        throw writeError(fileName, SystemErrorText(errno));
    // The mask 07777 keeps the permission bits, including setuid, setgid and sticky, and drops the
    // file-type bits.
    mode = st.st_mode & 07777;
    return true;
}

} // namespace

TAtomicFile::TAtomicFile(const QString& fileName) : FFileName(fileName)
{
    FTarget = QFile::encodeName(WriteTarget(fileName));
    mode_t mode = 0;
    const bool replacing = existingMode(fileName, FTarget, mode);
    for (int attempt = 0; FHandle < 0; ++attempt) {
        FTemporary = temporaryName(FTarget);
        // O_EXCL makes the open fail rather than reuse an existing file. The mode 0666 is reduced
        // by the umask, and fchmod below overrides it when a file is being replaced.
        FHandle = ::open(FTemporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (FHandle < 0 && (errno != EEXIST || attempt >= TemporaryNameAttempts)) {
            // errno is saved before clear and the message are built, because either of them could
            // overwrite it.
            const int error = errno;
            FTemporary.clear();
            throw EFileError(QStringLiteral("Cannot create file \"%1\": %2.").arg(fileName, SystemErrorText(error)));
        }
    }
    // Because the constructor throws here, the destructor will not run. fail therefore calls
    // discard itself so that the temporary file is removed.
    if (replacing && ::fchmod(FHandle, mode) != 0)
        fail(errno);
}

TAtomicFile::~TAtomicFile() { discard(); }

void TAtomicFile::discard()
{
    if (FHandle >= 0)
        ::close(FHandle);
    // Resetting both fields makes discard safe to call repeatedly, from fail and then again from
    // the destructor.
    FHandle = -1;
    if (!FTemporary.isEmpty())
        ::unlink(FTemporary.constData());
    FTemporary.clear();
}

void TAtomicFile::fail(int error)
{
    discard();
    throw writeError(FFileName, SystemErrorText(error));
}

void TAtomicFile::write(const char* data, qint64 size)
{
    if (FHandle < 0)
        throw writeError(FFileName, QStringLiteral("the file was already closed"));
    while (size > 0) {
        // A short write advances data and size and the loop continues. EINTR simply retries.
        const ssize_t n = ::write(FHandle, data, size_t(size));
        if (n < 0 && errno == EINTR)
            continue;
        // A zero return is reported as EIO, so a write that makes no progress cannot loop forever.
        if (n <= 0)
            fail(n < 0 ? errno : EIO);
        data += n;
        size -= n;
    }
}

void TAtomicFile::commit()
{
    if (FHandle < 0)
        throw writeError(FFileName, QStringLiteral("the file was already closed"));
    if (::fsync(FHandle) != 0)
        fail(errno);
    // The handle is cleared before close, so if close fails, discard does not close it a second
    // time. The temporary file is still unlinked in that case.
    const int handle = FHandle;
    FHandle = -1;
    if (::close(handle) != 0 || ::rename(FTemporary.constData(), FTarget.constData()) != 0)
        fail(errno);
    // Clearing the name stops the destructor from unlinking a path that now belongs to the renamed
    // file. Later write or commit calls throw because the handle is -1.
    FTemporary.clear();
}

} // namespace Platform
