#pragma once
// The folders of the drawing library: every subfolder of the installation's
// "Images" folder is a group, and the project's pictures folder is the group
// "[Pictures]"; a group's items are its ".hwd" files.
#include <QString>
#include <QStringList>

// The group name of the project's pictures folder.
inline const QString PicturesGroup = QStringLiteral("[Pictures]");

// The folders the library shows: ImagesDir (the installation's "Images"
// folder) and PicturesDir (the open project's pictures folder, empty
// without a project).
struct TLibraryFolders {
    QString ImagesDir;
    QString PicturesDir;

    // The groups, sorted ignoring case: the subfolders of ImagesDir, of which
    // "default" is created when missing, and "[Pictures]" with a project.
    QStringList Groups() const;
    // The folder of a group (empty for an unknown group).
    QString GroupDir(const QString& Group) const;
};

// The group selected at first: the fifth when more than three exist, else the first.
int InitialLibraryGroup(int Count);

// The item files of a folder ("*.hwd"), sorted by name ignoring case, as full paths.
QStringList LibraryItemFiles(const QString& GroupDir);

// "Size: " + width + "x" + height + ", " + file size in KB (rounded up) + " KB".
QString LibraryItemDescription(int Width, int Height, qint64 FileSize);

// Writes the preview of an item file at its own size (on white) as a bitmap
// of the same name in Folder; returns the bitmap's path. Exception when the
// item cannot be read or is empty, EFileError when the bitmap cannot be written.
QString SaveLibItemBitmap(const QString& ItemFile, const QString& Folder);
