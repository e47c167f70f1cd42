#pragma once
// How the system compares its names and its file paths.
//
// Names (tags, devices, frames, controls, properties, class names, INI
// sections and keys, XML element names, the keywords of stored values) are
// the same when they differ in letter case only, letters folded by the
// Unicode case folding rules. Where a name must match in exact letter case
// (a connection name, the QGX gateway series) the code compares with ==.
//
// File names and paths are the same where a Windows file system finds the
// same entry, which the system relies on: letter case is ignored as for
// names, "\" and "/" are one separator, and repeated or trailing separators
// make no other path.
#include <QString>
#include <QStringList>

bool SameName(QStringView a, QStringView b);
bool SameName(QStringView a, QLatin1StringView b);
// Negative, zero or positive as a sorts before, with or after b ignoring case.
int CompareNames(QStringView a, QStringView b);
bool NameStartsWith(QStringView name, QStringView prefix);
bool ContainsName(const QStringList& names, QStringView name);
// The position of the first entry that is the same name; -1 when none is.
qsizetype IndexOfName(const QStringList& names, QStringView name);
// A hash key for a name: two names have the same key exactly when SameName
// calls them the same.
QString NameKey(const QString& name);

bool SamePath(QStringView a, QStringView b);
// Whether a file name ends with the extension (given with its dot, ".hwd"),
// ignoring letter case.
bool HasExtension(QStringView fileName, const char* extension);
