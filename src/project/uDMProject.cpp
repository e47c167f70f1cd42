// The project part of the data module: the current project, its folder and
// the list of documents opened as part of it.
#include "project/uDM.h"

#include "project/uErrors.h"
#include "project/uItemTreeView.h"
#include "project/uNameCompare.h"
#include "project/uPlatform.h"
#include "project/uProject.h"
#include "project/uUserDialogs.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

// Replaces any open project with a fresh one bound to the given tree view; closing first clears
// the tree and status texts before the old TProject is destroyed.
void TDataModule::InitProject(IItemTreeView* ATreeView)
{
    if (FProject)
        CloseProject();
    FTreeView = ATreeView;
    FProject = std::make_unique<TProject>(ATreeView);
}

// The tree is emptied before the project goes, so that no node shows a freed item.
void TDataModule::CloseProject()
{
    // Both status panels, 0 and 1, are blanked so that no text of the closed project stays on
    // screen.
    Dialogs().statusText(0, QString());
    Dialogs().statusText(1, QString());
    if (FTreeView && FProject)
        FTreeView->clear();
    FProject.reset();
}

void TDataModule::OpenProject(const QString& fProjectName, TOpenMode mode)
{
    // A project is created on first use with the tree view stored by the last InitProject.
    if (!FProject)
        InitProject(FTreeView);
    FProject->OpenProject(fProjectName, mode);
    // The pad type follows the opened project's driver and orientation; isSaved is set because
    // memory now matches the file on disk.
    SetPadType(FProject->DriverName(), FProject->Orient());
    isSaved = true;
}

void TDataModule::NewProject(const QString& AProjectName)
{
    if (!FProject)
        InitProject(FTreeView);
    // The project folder and its pictures subfolder are made before NewFile writes anything;
    // mkpath also succeeds when a folder already exists, and any failure throws.
    const QString folder = QFileInfo(AProjectName).absolutePath();
    const QString pictures = QDir(folder).filePath(Platform::ToNativePath(FProject->sCfgPicturesFolder));
    if (!QDir().mkpath(folder) || !QDir().mkpath(pictures))
        throw EFileError(QStringLiteral("Cannot create folder \"%1\".").arg(pictures));
    FProject->NewFile(AProjectName);
    // The list of project files is reset so that it holds only the new project's .hwd drawing.
    FProjectFiles = QStringList{GetDrawingName()};
}

void TDataModule::SaveProjectFiles()
{
    FProject->SaveFileAndBackup();
    isSaved = true;
}

QString TDataModule::ProjectName() const { return FProject ? FProject->ProjectFileName() : QString(); }

QString TDataModule::ProjectDir() const { return FProject ? FProject->ProjectDir() : QString(); }

QString TDataModule::GetDrawingName() const
{
    return FProject ? FProject->ProjectFileWithExt(QStringLiteral(".hwd")) : QString();
}

// Returns the first file item, in item order, whose name has the .hwd extension; without a project
// or such an item the result is empty.
QString TDataModule::HMIName() const
{
    if (!FProject)
        return QString();
    for (const auto& item : FProject->FileItems()->Items()) {
        const QString& name = static_cast<const TFileItem*>(item.get())->FileName();
        if (HasExtension(name, ".hwd"))
            return name;
    }
    return QString();
}

QString TDataModule::LadderName() const
{
    if (!FProject)
        return QString();
    const TProgramCollection* programs = FProject->ProgramItems();
    // The first program's ladder name wins; with no programs the project file name with .ldx is
    // returned instead.
    return programs->Count() > 0 ? programs->Program(0)->LadderName
                                 : FProject->ProjectFileWithExt(QStringLiteral(".ldx"));
}

bool TDataModule::AddProjectFile(const QString& fname)
{
    // The project is marked unsaved even when nothing changes, such as a duplicate in
    // AddProjectFile or an unknown name in RemoveProjectFile.
    isSaved = false;
    // Names are compared with SamePath, so the same file spelled another way is refused and false
    // is returned.
    if (std::any_of(FProjectFiles.begin(), FProjectFiles.end(), [&](const QString& f) { return SamePath(f, fname); }))
        return false;
    FProjectFiles << fname;
    return true;
}

bool TDataModule::RemoveProjectFile(const QString& fname)
{
    isSaved = false;
    // Only the first matching entry is removed.
    for (qsizetype i = 0; i < FProjectFiles.size(); ++i)
        if (SamePath(FProjectFiles[i], fname)) {
            FProjectFiles.removeAt(i);
            return true;
        }
    return false;
}

// Needs both a TProject object and an open project file.
bool TDataModule::ProjectExists() const { return FProject && FProject->IsOpen(); }
