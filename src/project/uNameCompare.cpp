/*
 * Compares names with Qt's case-insensitive string comparison. Paths are first normalised by
 * pathForComparison and then compared as names.
 */
#include "project/uNameCompare.h"

bool SameName(QStringView a, QStringView b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

bool SameName(QStringView a, QLatin1StringView b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

int CompareNames(QStringView a, QStringView b) { return a.compare(b, Qt::CaseInsensitive); }

bool NameStartsWith(QStringView name, QStringView prefix) { return name.startsWith(prefix, Qt::CaseInsensitive); }

bool ContainsName(const QStringList& names, QStringView name) { return names.contains(name, Qt::CaseInsensitive); }

qsizetype IndexOfName(const QStringList& names, QStringView name)
{
    // A linear scan that returns the first match, so the earlier of two entries differing only in
    // case wins.
    for (qsizetype i = 0; i < names.size(); ++i)
        if (SameName(names[i], name))
            return i;
    return -1;
}

// Case folding gives one key for every spelling that differs only in case, e.g. "Tag" and "TAG".
QString NameKey(const QString& name) { return name.toCaseFolded(); }

namespace {

bool isSeparator(QChar c) { return c == QLatin1Char('/') || c == QLatin1Char('\\'); }

// The path with every run of separators made one "/" and a trailing one
// dropped (a lone root separator stays).
QString pathForComparison(QStringView path)
{
    QString result;
    result.reserve(path.size());
    for (const QChar c : path) {
        // A run of separators collapses into one "/": "C:\\proj//a\\" gives "C:/proj/a", and a
        // lone "\\" stays "/".
        if (!isSeparator(c))
            result += c;
        else if (!result.endsWith(QLatin1Char('/')))
            result += QLatin1Char('/');
    }
    if (result.size() > 1 && result.endsWith(QLatin1Char('/')))
        result.chop(1);
    return result;
}

} // namespace

bool SamePath(QStringView a, QStringView b) { return SameName(pathForComparison(a), pathForComparison(b)); }

bool HasExtension(QStringView fileName, const char* extension)
{
    // Only the ending is checked, so a name that is just ".hwd" also matches.
    return fileName.endsWith(QLatin1StringView(extension), Qt::CaseInsensitive);
}
