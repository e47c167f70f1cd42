#pragma once
// How the system compares its names and its file paths.
//
// Names (tags, devices, connections, frames, controls, properties, class
// names, INI sections and keys, XML element names, keywords of stored values)
// are the same when they differ in letter case only; letters are folded by
// the Unicode case folding rules. Comparisons that must respect letter case
// (connection names, stored class and element names where exactness is the
// rule) compare with == instead.
//
// File names and paths are the same where the file system of a Windows
// installation finds the same entry: letter case is ignored as for names,
// "\" and "/" are one separator, and repeated or trailing separators do not
// make another path.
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
