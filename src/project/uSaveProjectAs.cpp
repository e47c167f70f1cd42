/*
 * Copies an open project into a new folder under a new name: one check refuses an unsuitable
 * target folder, then the pictures, user headers, file and program items and settings files are
 * copied, and last the project text is rewritten and saved as the new project file. copyFile never
 * overwrites, so a target folder that already holds one of these files makes the copy throw
 * EFileError part way, and files copied before that stay in place. The project's own frame
 * document and ladder program are renamed after copying, and their references in the project text
 * are changed to match.
 */
#include "project/uSaveProjectAs.h"

#include "project/uErrors.h"
#include "project/uHMIItem.h"
#include "project/uNameRules.h"
#include "project/uUserHeader.h"
#include "project/uPlatform.h"
#include "project/uProject.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

// Relative paths are made absolute against the current folder and ".." parts removed, so
// "/w/A/../B" and "/w/B" compare equal.
QString cleanFolder(const QString& APath) { return QDir::cleanPath(QFileInfo(APath).absoluteFilePath()); }

// Copies a file of the project folder into the new one; a missing source is
// no error unless AMustExist, a target that exists is.
void copyFile(const QString& AFrom, const QString& ATo, bool AMustExist)
{
    if (!QFileInfo::exists(AFrom)) {
        if (AMustExist)
            throw EFileError(QStringLiteral("Cannot copy \"%1\": the file does not exist.").arg(AFrom));
        return;
    }
    if (QFileInfo::exists(ATo))
        throw EFileError(QStringLiteral("Cannot copy \"%1\": \"%2\" exists already.").arg(AFrom, ATo));
    if (!QFile::copy(AFrom, ATo))
        throw EFileError(QStringLiteral("Cannot copy \"%1\" to \"%2\".").arg(AFrom, ATo));
}

// Renames the copy of "P<ext>" to "N<ext>" and the project's reference to it.
void renameOwnFile(QString& AText, const QString& ANewFolder, const QString& AOld, const QString& ANew,
                   const QString& AReference)
{
    const QDir folder(ANewFolder);
    // The rename happens only when the copied old file is there and the new name is free;
    // otherwise both the file and the text stay as they are.
    if (!QFileInfo::exists(folder.filePath(AOld)) || QFileInfo::exists(folder.filePath(ANew)))
        return;
    Platform::RenameFile(folder.filePath(AOld), folder.filePath(ANew));
    // Example: with AReference "<File Name=\"%1\" />", AOld "P.hwd" and ANew "N.hwd", each "<File
    // Name=\"P.hwd\" />" in the text, in any letter case, becomes "<File Name=\"N.hwd\" />".
    AText.replace(AReference.arg(AOld), AReference.arg(ANew), Qt::CaseInsensitive);
}

} // namespace

bool SaveProjectAsRefused(const QString& ACurrentFolder, const QString& ANewFolder)
{
    const QString current = cleanFolder(ACurrentFolder);
    const QString target = cleanFolder(ANewFolder);
    // The strings are compared as written, so letter case counts; a folder two levels below the
    // current one passes the second test, while any existing folder, even an empty one, is
    // refused.
    return target == current || QFileInfo(target).dir().absolutePath() == current || QFileInfo::exists(target);
}

QString CopyProjectAs(const TProject& AProject, const QStringList& AFrameNames, const QString& ANewFolder,
                      const QString& ANewName)
{
    const QDir from(AProject.ProjectDir());
    const QDir to(ANewFolder);
    const QString oldName = QFileInfo(AProject.ProjectFileName()).completeBaseName();
    // mkpath also creates missing parent folders and succeeds when the folder exists.
    if (!QDir().mkpath(ANewFolder))
        throw EFileError(QStringLiteral("Cannot create folder \"%1\".").arg(ANewFolder));
    const QString pictures = Platform::ToNativePath(AProject.sCfgPicturesFolder);
    // A project without a pictures folder on disk simply copies none.
    if (QFileInfo(from.filePath(pictures)).isDir() && !Platform::CopyTree(from.filePath(pictures), to.filePath(pictures)))
        throw EFileError(QStringLiteral("Cannot copy the pictures folder \"%1\".").arg(from.filePath(pictures)));
    for (const QString& frame : AFrameNames) {
        // The header name is looked up in the old folder, so the copy keeps the spelling found
        // there.
        const QString header = UserHeaderFileName(from.path(), frame);
        copyFile(from.filePath(header), to.filePath(header), false);
    }
    for (const auto& item : AProject.FileItems()->Items()) {
        const QString name = static_cast<const TFileItem*>(item.get())->FileName();
        copyFile(from.filePath(name), to.filePath(name), false);
    }
    for (const auto& item : AProject.ProgramItems()->Items()) {
        // A program is copied under the file name Platform::StoredFileName gives for its
        // LadderName.
        const QString name = Platform::StoredFileName(static_cast<const TProgramItem*>(item.get())->LadderName);
        copyFile(from.filePath(name), to.filePath(name), false);
    }
    copyFile(from.filePath(QStringLiteral("eth_cfg.hini")), to.filePath(QStringLiteral("eth_cfg.hini")), false);
    copyFile(from.filePath(oldName + QStringLiteral(".hini")), to.filePath(ANewName + QStringLiteral(".hini")), false);

    // The new project file is built from the project file on disk, read as text.
    QString text = Platform::ReadTextFile(AProject.ProjectFileName());
    // The frame document and the ladder program are renamed only when the project's own
    // collections list them under the old project name.
    if (AProject.FileItems()->FileExists(oldName + QStringLiteral(".hwd")))
        renameOwnFile(text, ANewFolder, oldName + QStringLiteral(".hwd"), ANewName + QStringLiteral(".hwd"),
                      QStringLiteral("<File Name=\"%1\" />"));
    if (AProject.ProgramItems()->FileExists(oldName + QStringLiteral(".ldx")))
        renameOwnFile(text, ANewFolder, oldName + QStringLiteral(".ldx"), ANewName + QStringLiteral(".ldx"),
                      QStringLiteral("<Logic Type=\"\" Name=\"%1\" />"));
    const QString project = to.filePath(ANewName + QStringLiteral(".hxp"));
    // The text is written with a UTF-8 byte-order mark in front, and the path of the new file is
    // returned.
    Platform::WriteFileAtomic(project, Platform::Utf8WithBom(text));
    return project;
}
