#pragma once
// Contact with the operating system, kept in one place: path spelling and
// separators, text decoding, atomic file writes, descriptions of the machine.
#include <QByteArray>
#include <QString>

namespace Platform {

// Values stored in files use the backslash; the file system wants native separators.
QString ToNativePath(const QString& storedPath);
// Whether a name taken from a project or a catalogue names one entry of a
// folder: not empty, not "." or "..", no separator (it never leads out).
bool IsPathComponent(const QString& name);
// Appends the native separator unless the path already ends with one.
QString IncludeTrailingSeparator(const QString& path);
// The path itself when it exists; otherwise the same path with each missing
// component matched ignoring letter case against the entries on disk. When no
// such entry exists, the path is returned with separators made native.
QString ResolveIgnoringCase(const QString& path);

// Bytes of a text file as text: UTF-8 (with or without byte-order mark),
// UTF-16 by its byte-order mark, else Latin-1 when the bytes are not UTF-8.
QString DecodeText(const QByteArray& bytes);
// Reads a whole file; throws EFileError when it cannot be read.
QByteArray ReadFileBytes(const QString& fileName);
QString ReadTextFile(const QString& fileName);
// Writes the bytes atomically: either the whole new file or the old one stays.
// Throws EFileError on failure.
void WriteFileAtomic(const QString& fileName, const QByteArray& bytes);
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

// Case-insensitive comparison of file names.
bool SameFileName(const QString& a, const QString& b);

} // namespace Platform
