/*
 * Unix helpers for project files whose stored paths use backslashes. They convert stored paths and
 * find files whatever their letter case. Text files are read with a size bound through
 * openRegularFile, ReadFileBytes and DecodeText, which falls back to Latin-1 byte by byte. Writes
 * are kept inside a folder by WriteTarget and CheckInsideFolder, which resolve links and refuse
 * "..". There are also atomic writes, renames, a tree copy, and host details for reports.
 */
#include "project/uPlatform.h"

#include "project/uAtomicFile.h"
#include "project/uErrors.h"
#include "project/uNameCompare.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringConverter>
#include <QStringDecoder>
#include <QSysInfo>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace Platform {

QString ToNativePath(const QString& storedPath)
{
    QString p = storedPath;
    // Backslashes first become '/', so "pics\\a.bmp" turns into "pics/a.bmp" before native
    // separators are applied.
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QDir::toNativeSeparators(p);
}

namespace {
qsizetype lastStoredSeparator(const QString& storedPath)
{
    // Either separator counts and the later one wins; with none the result is -1, so
    // StoredFileName returns the whole text and StoredFolder returns empty.
    return std::max(storedPath.lastIndexOf(QLatin1Char('/')), storedPath.lastIndexOf(QLatin1Char('\\')));
}
} // namespace

QString StoredFileName(const QString& storedPath) { return storedPath.mid(lastStoredSeparator(storedPath) + 1); }

// The folder keeps its trailing separator: "a\\b.c" gives "a\\".
QString StoredFolder(const QString& storedPath) { return storedPath.left(lastStoredSeparator(storedPath) + 1); }

QString IncludeTrailingSeparator(const QString& path)
{
    if (path.endsWith(QLatin1Char('/')) || path.endsWith(QDir::separator()))
        return path;
    return path + QDir::separator();
}

namespace {
QString findEntryIgnoringCase(const QString& dir, const QString& name)
{
    // Hidden and system entries are listed too, so any entry can match; names are compared with
    // SamePath.
    const QStringList entries = QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& e : entries)
        if (SamePath(e, name))
            return e;
    return QString();
}
}

bool IsPathComponent(const QString& name)
{
    // Rejects empty, ".", ".." and any name holding a separator, so joining it to a folder stays
    // in that folder.
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
           && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
}

QString ResolveIgnoringCase(const QString& path)
{
    const QString native = QDir::fromNativeSeparators(ToNativePath(path));
    // A path that already exists is returned as it is, without walking the folders.
    if (native.isEmpty() || QFileInfo::exists(native))
        return QDir::toNativeSeparators(native);
    const bool absolute = native.startsWith(QLatin1Char('/'));
    const QStringList parts = native.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // A relative path is walked from ".", but the result gets no "./" prefix.
    QString current = absolute ? QStringLiteral("/") : QStringLiteral(".");
    QString result = absolute ? QStringLiteral("/") : QString();
    for (int i = 0; i < parts.size(); ++i) {
        const QString& part = parts[i];
        QString candidate = current == QLatin1String("/") ? current + part : current + QLatin1Char('/') + part;
        QString chosen = part;
        // Each missing component is swapped for the folder entry that matches it ignoring case:
        // "/p/Pics/A.BMP" with "/p/pics/a.bmp" on disk gives the latter; "." and ".." stay as
        // typed.
        if (part != QLatin1String(".") && part != QLatin1String("..") && !QFileInfo::exists(candidate)) {
            const QString found = findEntryIgnoringCase(current, part);
            // When any component has no match, the original path comes back unchanged, so callers
            // see a path that does not exist.
            if (found.isEmpty())
                return QDir::toNativeSeparators(native);
            chosen = found;
            candidate = current == QLatin1String("/") ? current + found : current + QLatin1Char('/') + found;
        }
        current = candidate;
        if (!result.isEmpty() && !result.endsWith(QLatin1Char('/')))
            result += QLatin1Char('/');
        result += chosen;
    }
    // A trailing separator on the input is kept.
    if (native.endsWith(QLatin1Char('/')))
        result += QLatin1Char('/');
    return QDir::toNativeSeparators(result);
}

namespace {

// Length of the well-formed UTF-8 sequence at p (n bytes available); 0 when
// none starts there (a stray byte, an overlong form, a surrogate, a cut end).
int utf8SequenceLength(const uchar* p, qsizetype n)
{
    const uchar lead = p[0];
    if (lead < 0x80)
        return 1;
    int length = 0;
    // Standard UTF-8 limits: the second byte's range narrows after E0 and F0 (overlong forms), ED
    // (surrogates) and F4 (above U+10FFFF). Leads C0, C1, F5 and above, and continuation bytes
    // fall through with length 0.
    uchar low = 0x80, high = 0xBF;  // the range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    }
    // A sequence cut off by the end of the buffer is refused.
    if (length == 0 || n < length || p[1] < low || p[1] > high)
        return 0;
    for (int i = 2; i < length; ++i)
        if (p[i] < 0x80 || p[i] > 0xBF)
            return 0;
    return length;
}

// UTF-8 sequences as UTF-8, every other byte as the Latin-1 character it is.
QString decodeUtf8OrLatin1(QByteArrayView bytes)
{
    // The whole buffer is decoded strictly first; valid UTF-8 returns here.
    QStringDecoder strict(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = strict.decode(bytes);
    if (!strict.hasError())
        return text;
    const auto* p = reinterpret_cast<const uchar*>(bytes.data());
    const qsizetype size = bytes.size();
    text.clear();
    text.reserve(size);
    qsizetype runStart = 0;
    // Valid sequences extend the current run. A bad byte flushes the run as UTF-8 and is added as
    // its Latin-1 character, so 'a', 0xE9, 'b' gives "a", U+00E9, "b".
    for (qsizetype i = 0; i < size;) {
        if (const int length = utf8SequenceLength(p + i, size - i); length > 0) {
            i += length;
            continue;
        }
        text += QString::fromUtf8(bytes.data() + runStart, i - runStart);
        text += QChar(p[i]);
        runStart = ++i;
    }
    text += QString::fromUtf8(bytes.data() + runStart, size - runStart);
    return text;
}

class TFileHandle {
public:
    explicit TFileHandle(int handle) : FHandle(handle) {}
    // Closes the descriptor on scope exit, including when reading throws.
    ~TFileHandle() { ::close(FHandle); }
    TFileHandle(const TFileHandle&) = delete;
    TFileHandle& operator=(const TFileHandle&) = delete;
    int get() const { return FHandle; }

private:
    int FHandle;
};

EFileError readError(const QString& fileName, const QString& reason)
{
    return EFileError(QStringLiteral("Cannot open file \"%1\": %2.").arg(fileName, reason));
}

EFileError tooLong(const QString& fileName)
{
    return readError(fileName, QStringLiteral("it is longer than %1 MiB, far beyond any project file")
                                   .arg(MaxReadFileBytes / (1024 * 1024)));
}

// Opened without waiting, so that a pipe never blocks; only a regular file of
// an acceptable length passes.
int openRegularFile(const QString& fileName)
{
    // O_NONBLOCK stops opening a FIFO with no writer from hanging; O_CLOEXEC keeps the descriptor
    // out of child processes.
    const int handle = ::open(QFile::encodeName(fileName).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (handle < 0)
        throw readError(fileName, SystemErrorText(errno));
    struct stat st {};
    const bool known = ::fstat(handle, &st) == 0;
    // errno is saved before ::close can change it.
    const int error = errno;
    if (known && S_ISREG(st.st_mode) && st.st_size <= MaxReadFileBytes)
        return handle;
    ::close(handle);
    if (!known)
        throw readError(fileName, SystemErrorText(error));
    if (!S_ISREG(st.st_mode))
        throw readError(fileName, QStringLiteral("it is not a regular file"));
    throw tooLong(fileName);
}

} // namespace

QString DecodeText(const QByteArray& bytes)
{
    // A UTF-16 byte-order mark picks its byte order and is stripped. Otherwise a UTF-8 mark is
    // skipped and the rest is decoded as UTF-8 with the Latin-1 fallback, so text without a mark
    // is never taken as UTF-16.
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        auto enc = bytes.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE : QStringConverter::Utf16BE;
        QStringDecoder dec(enc);
        return dec.decode(bytes.mid(2));
    }
    const qsizetype bom = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    return decodeUtf8OrLatin1(QByteArrayView(bytes.constData() + bom, bytes.size() - bom));
}

QByteArray ReadFileBytes(const QString& fileName)
{
    const TFileHandle file(openRegularFile(fileName));
    QByteArray bytes;
    char chunk[65536];
    for (;;) {
        const ssize_t n = ::read(file.get(), chunk, sizeof chunk);
        // A read interrupted by a signal is retried.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw readError(fileName, SystemErrorText(errno));
        if (n == 0)
            return bytes;
        // The limit is checked again because the file may have grown after fstat.
        if (bytes.size() + n > MaxReadFileBytes)
            throw tooLong(fileName);  // it grew while being read
        bytes.append(chunk, n);
    }
}

QString ReadTextFile(const QString& fileName) { return DecodeText(ReadFileBytes(fileName)); }

QString SystemErrorText(int error) { return QString::fromStdString(std::generic_category().message(error)); }

namespace {

bool isInside(const QString& path, const QString& folder)
{
    // A separator is appended so "/p/ab" does not count as inside "/p/a".
    return path == folder || path.startsWith(folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/'));
}

// The file a chain of links ends at, its folder resolved; empty for a loop or
// a folder that does not exist.
QString linkDestination(const QFileInfo& link)
{
    // canonicalFilePath is empty when the final target does not exist. The links are then followed
    // one by one, and giving up past 40 hops ends a loop with an empty result.
    if (const QString existing = link.canonicalFilePath(); !existing.isEmpty())
        return existing;
    QFileInfo fi = link;
    for (int hops = 0; fi.isSymLink(); ++hops) {
        if (hops > 40)
            return QString();
        fi = QFileInfo(fi.symLinkTarget());
    }
    // Only the folder is made canonical, since the file itself may not exist yet.
    const QString folder = QFileInfo(fi.absolutePath()).canonicalFilePath();
    return folder.isEmpty() ? QString() : folder + QLatin1Char('/') + fi.fileName();
}

} // namespace

QString WriteTarget(const QString& fileName)
{
    const QFileInfo link(fileName);
    // A plain path is returned unchanged. A link is written through only when it ends inside its
    // own resolved folder; otherwise this throws.
    if (!link.isSymLink())
        return fileName;
    const QString folder = QFileInfo(link.absolutePath()).canonicalFilePath();
    const QString target = linkDestination(link);
    if (folder.isEmpty() || target.isEmpty() || !isInside(target, folder))
        throw EFileError(QStringLiteral("Cannot write file \"%1\": it is a symbolic link to \"%2\", outside its folder.")
                             .arg(fileName, link.symLinkTarget()));
    return target;
}

void CheckInsideFolder(const QString& path, const QString& root)
{
    const QString canonicalRoot = QFileInfo(root).canonicalFilePath();
    QFileInfo existing(QFileInfo(path).absoluteFilePath());
    QStringList missing;  // trailing components that do not exist yet
    // Climbs to the nearest ancestor that exists, is a dangling link or is the root, collecting
    // the missing tail names.
    while (!existing.exists() && !existing.isSymLink() && !existing.isRoot()) {
        missing.prepend(existing.fileName());
        existing = QFileInfo(existing.absolutePath());
    }
    const QString resolved = existing.isSymLink() ? linkDestination(existing) : existing.canonicalFilePath();
    // A ".." among not-yet-existing components could climb once they are created, so any one is
    // refused: "proj/new/../../x" with "new" missing fails.
    const bool climbs = missing.contains(QLatin1String(".."));
    // A root folder that does not exist has no canonical path and is refused too.
    if (canonicalRoot.isEmpty() || resolved.isEmpty() || climbs || !isInside(resolved, canonicalRoot))
        throw EFileError(QStringLiteral("Cannot write file \"%1\": it leads out of the folder \"%2\".").arg(path, root));
}

void WriteFileAtomic(const QString& fileName, const QByteArray& bytes)
{
    TAtomicFile file(fileName);
    file.write(bytes);
    file.commit();
}

void RenameFile(const QString& from, const QString& to)
{
    // POSIX rename replaces an existing target and fails across file systems.
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        throw EFileError(QStringLiteral("Cannot rename file \"%1\" to \"%2\": %3.").arg(from, to, SystemErrorText(errno)));
}

// With SIGXFSZ ignored, going over the file-size limit makes the write fail with an error instead
// of ending the process.
void IgnoreFileSizeSignal() { std::signal(SIGXFSZ, SIG_IGN); }

// The same mark that DecodeText skips when reading.
QByteArray Utf8WithBom(const QString& text) { return QByteArray("\xEF\xBB\xBF") + text.toUtf8(); }

QString OSDescription()
{
    // Built once per process; initialising a function-local static is thread-safe in C++11 and
    // later.
    static const QString description = [] {
        const QString bits = QSysInfo::WordSize == 64 ? QStringLiteral("64-bit ") : QStringLiteral("32-bit ");
        return bits + QSysInfo::prettyProductName() + QStringLiteral(" (Build ") + QSysInfo::kernelVersion()
               + QLatin1Char(')');
    }();
    return description;
}

namespace {
QString procField(const QString& file, const QString& key)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    const QList<QByteArray> lines = f.readAll().split('\n');
    for (const QByteArray& line : lines) {
        const int colon = line.indexOf(':');
        // The key is matched after trimming, so "model name\t: X" matches; the first matching line
        // wins, and an unreadable file gives empty.
        if (colon > 0 && QString::fromUtf8(line.left(colon)).trimmed() == key)
            return QString::fromUtf8(line.mid(colon + 1)).trimmed();
    }
    return QString();
}
}

QString CPUName()
{
    static const QString cpu = [] {
        const QString name = procField(QStringLiteral("/proc/cpuinfo"), QStringLiteral("model name"));
        // Without a "model name" line, the CPU architecture is reported instead.
        return name.isEmpty() ? QSysInfo::currentCpuArchitecture() : name;
    }();
    return cpu;
}

qint64 PhysicalMemoryMB()
{
    const QString total = procField(QStringLiteral("/proc/meminfo"), QStringLiteral("MemTotal"));
    // "MemTotal: 16318504 kB" gives "16318504" as the first field, and 16318504 / 1024 = 15936; an
    // unreadable file gives 0.
    return total.section(QLatin1Char(' '), 0, 0).toLongLong() / 1024;
}

bool CopyTree(const QString& from, const QString& to)
{
    const QFileInfo fi(from);
    if (fi.isFile()) {
        QDir().mkpath(QFileInfo(to).absolutePath());
        // The old target is removed first because QFile::copy does not overwrite.
        QFile::remove(to);
        if (!QFile::copy(from, to))
            return false;
        // The owner's read and write bits are added, so a copy of a read-only file can later be
        // edited or replaced.
        return QFile(to).setPermissions(QFile(to).permissions() | QFile::ReadOwner | QFile::WriteOwner);
    }
    // A source that is neither a file nor a folder, missing ones included, gives false.
    if (!fi.isDir() || !QDir().mkpath(to))
        return false;
    bool ok = true;
    const QStringList entries = QDir(from).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QString& e : entries)
        ok = CopyTree(from + QLatin1Char('/') + e, to + QLatin1Char('/') + e) && ok;
    return ok;
}

} // namespace Platform
