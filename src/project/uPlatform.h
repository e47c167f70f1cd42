#pragma once
// Contact with the operating system, kept in one place: path spelling and
// separators, text decoding, atomic file writes, descriptions of the machine.
#include <QByteArray>
#include <QString>

namespace Platform {

// Values stored in files use the backslash; the file system wants native separators.
QString ToNativePath(const QString& storedPath);
// The name part of a stored path, written with either separator.
QString StoredFileName(const QString& storedPath);
// The folder part of a stored path with its separator; empty when it has none.
QString StoredFolder(const QString& storedPath);
// Whether a name taken from a project or a catalogue names one entry of a
// folder: not empty, not "." or "..", no separator (it never leads out).
bool IsPathComponent(const QString& name);
// Appends the native separator unless the path already ends with one.
QString IncludeTrailingSeparator(const QString& path);
// The path itself when it exists; otherwise the same path with each missing
// component matched ignoring letter case against the entries on disk. When no
// such entry exists, the path is returned with separators made native.
QString ResolveIgnoringCase(const QString& path);

// Bytes of a text file as text: UTF-16 by its byte-order mark; otherwise UTF-8
// (with or without byte-order mark) where the bytes form UTF-8 sequences, and
// each byte that does not read as one Latin-1 character.
QString DecodeText(const QByteArray& bytes);

// The largest file a reader accepts: far beyond any real project, so that a
// runaway file is refused instead of filling the memory.
constexpr qint64 MaxReadFileBytes = qint64(256) * 1024 * 1024;
// Reads a whole regular file (a link is followed) of at most MaxReadFileBytes;
// throws EFileError naming the file and the reason otherwise (a device, a pipe,
// a folder, a file too long, a read error).
QByteArray ReadFileBytes(const QString& fileName);
QString ReadTextFile(const QString& fileName);

// The system's text for an errno value ("No space left on device").
QString SystemErrorText(int error);
// Where a write to fileName lands: the name itself, or for a symbolic link its
// target when that stays inside the link's own folder tree. A link that leads
// out of its folder (or a chain of links that does) throws EFileError naming
// the link: saves never leave a folder through a link.
QString WriteTarget(const QString& fileName);
// Throws EFileError when path, once its links are resolved, is not inside
// root (a folder on the way is a link that leads out of root, or ".." does).
void CheckInsideFolder(const QString& path, const QString& root);
// Writes the bytes atomically (TAtomicFile): either the whole new file or the
// old one stays. Throws EFileError naming the file and the system's reason.
void WriteFileAtomic(const QString& fileName, const QByteArray& bytes);
// Renames a file, replacing an existing "to" in one step. Throws EFileError.
void RenameFile(const QString& from, const QString& to);
// A file-size limit makes writes fail (reported) instead of ending the program.
void IgnoreFileSizeSignal();
// Text as UTF-8 with byte-order mark.
QByteArray Utf8WithBom(const QString& text);

// "64-bit <product name> (Build <build>)"
QString OSDescription();
// The processor's name string.
QString CPUName();
// Total physical memory in MB (0 when unknown).
qint64 PhysicalMemoryMB();

// Copies a file or a folder with everything in it (files made owner-writable);
// false when anything could not be copied.
bool CopyTree(const QString& from, const QString& to);

} // namespace Platform
