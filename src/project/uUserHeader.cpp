/*
 * Finds the spelling on disk of a frame's user header, so that generated code and the editor use
 * the same file even where letter case counts.
 */
#include "project/uUserHeader.h"

#include "project/uNameRules.h"

#include <QDir>
#include <QFileInfo>

QString UserHeaderFileName(const QString& AProjectDir, const QString& AFrameName)
{
    const QString wanted = FrameUserHeaderName(AFrameName);
    const QDir folder(AProjectDir);
    // An empty project folder or an exact match returns the wanted name without listing the
    // folder.
    if (AProjectDir.isEmpty() || QFileInfo::exists(folder.filePath(wanted)))
        return wanted;
    const QStringList files = folder.entryList(QDir::Files | QDir::Hidden, QDir::Name);
    // The first file in the listing's name order that matches ignoring case is taken.
    for (const QString& file : files)
        if (file.compare(wanted, Qt::CaseInsensitive) == 0)
            return file;
    return wanted;
}

QString UserHeaderPath(const QString& AProjectDir, const QString& AFrameName)
{
    return QDir(AProjectDir).filePath(UserHeaderFileName(AProjectDir, AFrameName));
}
