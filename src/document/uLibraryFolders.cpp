/*
 * Maps library group names to folders, then lists, describes and previews the item files of a
 * group. Groups reads the subfolders of ImagesDir and adds PicturesGroup when a project is open.
 * GroupDir turns a name from that list back into a folder. LibraryItemFiles lists that folder's
 * item files, and SaveLibItemBitmap renders one of them as a bitmap file.
 */
#include "document/uLibraryFolders.h"

#include "document/uDrawingLib.h"
#include "project/uErrors.h"
#include "project/uPlatform.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <algorithm>

namespace {

const QString DefaultGroup = QStringLiteral("default");

void SortIgnoringCase(QStringList& Names)
{
    std::sort(Names.begin(), Names.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
}

} // namespace

QStringList TLibraryFolders::Groups() const
{
    QDir images(ImagesDir);
    // The "default" folder is created here as a side effect, so it is listed whenever ImagesDir is
    // set and the folder can be made.
    if (!ImagesDir.isEmpty() && !images.exists(DefaultGroup))
        images.mkpath(DefaultGroup);
    QStringList groups = ImagesDir.isEmpty() ? QStringList() : images.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    if (!PicturesDir.isEmpty())
        groups << PicturesGroup;
    SortIgnoringCase(groups);
    return groups;
}

QString TLibraryFolders::GroupDir(const QString& Group) const
{
    if (Group == PicturesGroup)
        return PicturesDir;
    // An empty name, an unset ImagesDir, a name containing '/', and the names "." and ".." all
    // give an empty path.
    if (Group.isEmpty() || ImagesDir.isEmpty() || Group.contains('/') || Group == QLatin1String("..") || Group == QLatin1String("."))
        return QString();
    return QDir(ImagesDir).filePath(Group);
}

int InitialLibraryGroup(int Count)
{
    // Index 4 is returned for 5 or more groups, otherwise 0: a Count of 5 gives 4, and a Count of
    // 4 gives 0.
    return Count > 4 ? 4 : 0;
}

QStringList LibraryItemFiles(const QString& GroupDir)
{
    if (GroupDir.isEmpty())
        return {};
    const QDir dir(GroupDir);
    QStringList names = dir.entryList({QStringLiteral("*.hwd")}, QDir::Files);
    SortIgnoringCase(names);
    QStringList files;
    for (const QString& name : names)
        files << dir.filePath(name);
    return files;
}

QString LibraryItemDescription(int Width, int Height, qint64 FileSize)
{
    // The size is rounded up to whole KB: 1 byte gives 1, 1024 bytes give 1, 1025 give 2, and 0
    // gives 0.
    return QString("Size: %1x%2, %3 KB").arg(Width).arg(Height).arg((FileSize + 1023) / 1024);
}

QString SaveLibItemBitmap(const QString& ItemFile, const QString& Folder)
{
    TDrawingLib lib;
    lib.LoadFromFile(ItemFile);
    if (lib.IsEmpty() || lib.Width() <= 0 || lib.Height() <= 0)
        throw Exception(QString("The library item \"%1\" holds no drawing").arg(ItemFile));
    QImage bitmap(lib.Width(), lib.Height(), QImage::Format_RGB32);
    {
        QPainter painter(&bitmap);
        lib.Draw(&painter, 0, 0, lib.Width(), lib.Height(), Qt::white);
    }
    // The bitmap is encoded in memory so that the file is written in one atomic step.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    bitmap.save(&buffer, "BMP");
    const QString target = QDir(Folder).filePath(QFileInfo(ItemFile).completeBaseName() + ".bmp");
    Platform::WriteFileAtomic(target, bytes);
    return target;
}
