/*
 * Carries out the workspace tree's commands on the open project: creating, renaming and deleting
 * folders, programs, files, devices, connections and tags, and moving items by drag and drop. Each
 * command checks its arguments, asks the user through the data module's dialog interface where it
 * must, changes the item collections and then calls changed() to mark the project unsaved. An
 * interactive command such as RenameFolder only asks for a name and hands it to the matching
 * method ending in To, which does the work and can also be called without a dialog. Program and
 * file renames go through renameProjectFile, which also moves the file on disk.
 */
#include "project/uWorkspaceCommands.h"

#include "project/uConnection.h"
#include "project/uDM.h"
#include "project/uDevice.h"
#include "project/uFormat.h"
#include "project/uIOItem.h"
#include "project/uItemTreeView.h"
#include "project/uNameCompare.h"
#include "project/uPlatform.h"
#include "project/uProject.h"
#include "project/uUserDialogs.h"

#include <QFile>
#include <QFileInfo>

namespace {

const QString AreYouSure = QStringLiteral("Are you sure?");

// The extension of a file name with its full stop ("" when it has none).
QString FileExt(const QString& name)
{
    // Examples: "a.b.ldx" gives ".ldx", "main" gives "".
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot);
}

QString ChangeFileExt(const QString& name, const QString& ext)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // Examples: "main.txt" with ".ldx" gives "main.ldx", "main" gives "main.ldx".
    return (dot < 0 ? name : name.left(dot)) + ext;
}

// Null when the item is null or its parent is no collection.
THMICollection* OwnerOf(THMIItem* item) { return item ? dynamic_cast<THMICollection*>(item->FParent) : nullptr; }

// The collection a folder belongs to: the nearest ancestor that is no folder.
THMIItem* TopCollectionOf(THMIItem* item)
{
    // Example: a tag in a folder inside another folder of the virtual collection gives that
    // virtual collection; an item directly in a collection gives that collection.
    THMIItem* p = item ? item->FParent : nullptr;
    while (p && dynamic_cast<TFolderCollection*>(p))
        p = p->FParent;
    return p;
}

} // namespace

TWorkspaceCommands::TWorkspaceCommands(TDataModule& dm) : FDm(dm) {}

void TWorkspaceCommands::changed() { FDm.isSaved = false; }

TProject* TWorkspaceCommands::openProject() const
{
    TProject* project = FDm.Project();
    return project && project->IsOpen() ? project : nullptr;
}

// An input box with the current name; the answer goes to rename.
bool TWorkspaceCommands::askName(const QString& title, const QString& prompt, QString name,
                                 const std::function<bool(const QString&)>& rename)
{
    // The name is passed by value, so the item's current name is only the initial text; rename
    // runs only when the box is confirmed.
    return FDm.Dialogs().inputText(title, prompt, name) && rename(name);
}

// ---- folders ---------------------------------------------------------------

TFolderCollection* TWorkspaceCommands::NewFolder(TVirtualCollection* virt)
{
    QString name;
    // Without a collection nothing is asked.
    if (!virt || !FDm.Dialogs().inputText(QStringLiteral("Enter Folder Name:"), QStringLiteral("Folder name:"), name))
        return nullptr;
    return NewFolderNamed(virt, name);
}

TFolderCollection* TWorkspaceCommands::NewFolderNamed(TVirtualCollection* virt, const QString& name)
{
    const QString trimmed = name.trimmed();
    if (!virt || trimmed.isEmpty())
        return nullptr;
    // A name that equals the text of any member, folder or tag, exactly as written, is refused
    // with no message.
    for (const auto& member : virt->Items())
        if (member->Text() == trimmed)
            return nullptr;
    auto* folder = virt->Add<TFolderCollection>();
    folder->setFolderName(trimmed);
    folder->AddSibling(virt);
    virt->Expand(false);
    changed();
    return folder;
}

bool TWorkspaceCommands::RenameFolder(TFolderCollection* folder)
{
    return folder && askName(QStringLiteral("Enter Folder Name:"), QStringLiteral("Folder Name"), folder->FolderName(),
                             [&](const QString& name) { return RenameFolderTo(folder, name); });
}

bool TWorkspaceCommands::RenameFolderTo(TFolderCollection* folder, const QString& name)
{
    const QString trimmed = name.trimmed();
    // An unchanged name returns false and leaves the project marked as it was.
    if (!folder || trimmed == folder->FolderName())
        return false;
    folder->setText(trimmed);
    changed();
    return true;
}

bool TWorkspaceCommands::DeleteFolder(TFolderCollection* folder) { return deleteAfterAsking(folder); }

// ---- programs and files ------------------------------------------------------

bool TWorkspaceCommands::DeleteProgram(TProgramItem* program) { return deleteAfterAsking(program); }

bool TWorkspaceCommands::DeleteFile(TFileItem* file)
{
    // Frame documents (".hwd") are refused before any question is asked.
    if (file && HasExtension(file->FileName(), ".hwd")) {
        FDm.Dialogs().information(QStringLiteral("A frame document cannot be removed from the project."));
        return false;
    }
    return deleteAfterAsking(file);
}

// Removes an item from its collection after "Are you sure?".
bool TWorkspaceCommands::deleteAfterAsking(THMIItem* item)
{
    THMICollection* owner = OwnerOf(item);
    // Any answer other than Yes deletes nothing.
    if (!owner || FDm.Dialogs().question(AreYouSure) != TDialogAnswer::Yes)
        return false;
    owner->Delete(item, true);
    changed();
    return true;
}

bool TWorkspaceCommands::RenameProgram(TProgramItem* program)
{
    return program && askName(QStringLiteral("Rename Program Name:"), QStringLiteral("Program Name"),
                              program->LadderName,
                              [&](const QString& name) { return RenameProgramTo(program, name); });
}

bool TWorkspaceCommands::RenameFile(TFileItem* file)
{
    return file && askName(QStringLiteral("Rename File Name:"), QStringLiteral("File Name"), file->FileName(),
                           [&](const QString& name) { return RenameFileTo(file, name); });
}

bool TWorkspaceCommands::RenameProgramTo(TProgramItem* program, const QString& name)
{
    if (!program)
        return false;
    // An empty result means renameProjectFile refused or failed, and the item keeps its old name.
    const QString newName = renameProjectFile(program->LadderName, name);
    if (newName.isEmpty())
        return false;
    program->LadderName = newName;
    program->Refresh();
    changed();
    return true;
}

bool TWorkspaceCommands::RenameFileTo(TFileItem* file, const QString& name)
{
    if (!file)
        return false;
    // An open frame editor keeps writing to its file's old name.
    if (HasExtension(file->FileName(), ".hwd")) {
        FDm.Dialogs().information(QStringLiteral("A frame document cannot be renamed in the project."));
        return false;
    }
    const QString newName = renameProjectFile(file->FileName(), name);
    if (newName.isEmpty())
        return false;
    file->setFileName(newName);
    file->Refresh();
    changed();
    return true;
}

// The answer, trimmed, keeps the old extension. A name that differs from the
// old one (ignoring case) must be a plain file name that neither the project
// nor the project folder has yet; the old file, when it exists, is moved.
QString TWorkspaceCommands::renameProjectFile(const QString& oldName, const QString& answer)
{
    // Example: old "Main.ldx" and answer " second " give "second.ldx"; answer "MAIN.LDX" gives
    // nothing, since only the case differs; "sub/x.ldx" is warned about as no file name.
    QString newName = answer.trimmed();
    if (newName.isEmpty())
        return QString();
    const QString oldExt = FileExt(Platform::StoredFileName(oldName));
    if (!SameName(FileExt(newName), oldExt))
        newName = ChangeFileExt(newName, oldExt);
    if (SameName(newName, oldName))
        return QString();
    if (!Platform::IsPathComponent(newName)) {
        FDm.Dialogs().warning(Fmt(QStringLiteral("[%s] is not a file name."), newName));
        return QString();
    }
    const TProject* project = FDm.Project();
    const QString dir = FDm.ProjectDir();
    if (!project)
        return QString();
    // dir and newName are joined as they stand, with no separator added.
    const QString newPath = dir + newName;
    if (project->ProgramItems()->FileExists(newName) || project->FileItems()->FileExists(newName)
        || (!dir.isEmpty() && QFileInfo::exists(Platform::ResolveIgnoringCase(newPath)))) {
        FDm.Dialogs().warning(Fmt(QStringLiteral("A file named [%s] already exists."), newName));
        return QString();
    }
    if (dir.isEmpty())
        return newName;  // no project folder yet: nothing on disk to move
    const QString oldPath = Platform::ResolveIgnoringCase(dir + Platform::StoredFileName(oldName));
    // A missing old file is no error: only the project's name changes. A failed move changes
    // nothing.
    if (QFileInfo::exists(oldPath) && !QFile::rename(oldPath, newPath)) {
        FDm.Dialogs().error(Fmt(QStringLiteral("Cannot rename [%s] to [%s]."), oldPath, newPath));
        return QString();
    }
    return newName;
}

// ---- devices -------------------------------------------------------------------

bool TWorkspaceCommands::RenameDevice(THMIDeviceItem* device)
{
    return device && askName(QStringLiteral("Change Device Name"), QStringLiteral("New Name"), device->DeviceName(),
                             [&](const QString& name) { return RenameDeviceTo(device, name); });
}

bool TWorkspaceCommands::RenameDeviceTo(THMIDeviceItem* device, const QString& name)
{
    // The "::" calls the free RenameDevice function rather than this member of the same name.
    return ::RenameDevice(device, name);
}

THMIDeviceItem* TWorkspaceCommands::NewDevice(const TDeviceDialog& dialog)
{
    TProject* project = openProject();
    if (!project || !dialog)
        return nullptr;
    TDeviceCollection* devices = project->DeviceItems();
    // The dialog works on a device of the project (its name is checked
    // against the others), shown only once it is accepted.
    auto* device = devices->Add<THMIDeviceItem>();
    // CheckNewDeviceName runs only when the dialog was accepted; a cancel or a name clash deletes
    // the device again.
    if (!dialog(device) || !CheckNewDeviceName(device)) {
        devices->Delete(device, true);
        return nullptr;
    }
    device->AddSibling(devices);
    device->Refresh();
    devices->Expand(false);
    changed();
    return device;
}

bool TWorkspaceCommands::EditDevice(THMIDeviceItem* device, const TDeviceDialog& dialog)
{
    // A cancelled dialog returns false and marks nothing unsaved.
    if (!device || !dialog || !dialog(device))
        return false;
    device->Refresh();
    changed();
    return true;
}

bool TWorkspaceCommands::DeleteDevice(THMIDeviceItem* device)
{
    // Unlike deleteAfterAsking, devices are deleted without a question.
    THMICollection* owner = OwnerOf(device);
    if (!owner)
        return false;
    owner->Delete(device, true);
    changed();
    return true;
}

// ---- connections ---------------------------------------------------------------

THMIConnectionItem* TWorkspaceCommands::AddConnection(std::unique_ptr<THMIConnectionItem> conn)
{
    TProject* project = openProject();
    // With no open project the connection is given back null and destroyed with its unique_ptr.
    return conn && project ? project->ConnectionItems()->AddConnection(std::move(conn)) : nullptr;
}

THMIConnectionItem* TWorkspaceCommands::NewConnection(const TNewConnectionDialog& dialog)
{
    // The project is checked first, so no dialog opens without an open project.
    return openProject() && dialog ? AddConnection(dialog()) : nullptr;
}

bool TWorkspaceCommands::EditConnection(THMIConnectionItem* conn, const TConnectionDialog& dialog)
{
    if (!conn || !dialog || !dialog(conn))
        return false;
    conn->Refresh();
    changed();
    return true;
}

bool TWorkspaceCommands::DeleteConnection(THMIConnectionItem* conn)
{
    auto* owner = dynamic_cast<THMIConnectionCollection*>(OwnerOf(conn));
    // Only an item whose owner is a connection collection can be deleted; that collection decides
    // the result.
    return owner && owner->DeleteConnection(conn);
}

// ---- tags ------------------------------------------------------------------------

bool TWorkspaceCommands::DeleteTag(TIOItem* tag) { return ::DeleteTag(tag); }

// ---- drag and drop ----------------------------------------------------------------

bool TWorkspaceCommands::AcceptsDrop(const THMIItem* target)
{
    // Drops are offered on programs, folders and the virtual collection only.
    return dynamic_cast<const TProgramItem*>(target) || dynamic_cast<const TFolderCollection*>(target)
           || dynamic_cast<const TVirtualCollection*>(target);
}

bool TWorkspaceCommands::Drop(THMIItem* dragged, THMIItem* target)
{
    if (!dragged || !target || dragged == target) {
        // A program dropped on itself keeps its place.
        return false;
    }
    auto* folder = dynamic_cast<TFolderCollection*>(target);
    auto* virt = dynamic_cast<TVirtualCollection*>(target);
    const bool inFolder = dynamic_cast<TFolderCollection*>(dragged->FParent) != nullptr;
    // A program dropped on another program reorders them.
    if (auto* program = dynamic_cast<TProgramItem*>(dragged); program && dynamic_cast<TProgramItem*>(target))
        return reorderProgram(program, static_cast<TProgramItem*>(target));
    // Tags move between the folders of their own collection only: a virtual
    // tag in a device's folder (or a channel tag among virtual tags) would
    // change its kind.
    if (folder && inFolder && TopCollectionOf(dragged) == TopCollectionOf(folder))
        return moveInto(dragged, folder);
    if (!dynamic_cast<TVirtualItem*>(dragged))
        return false;
    // A virtual tag directly in the virtual collection may go into one of that collection's
    // folders.
    if (folder && dynamic_cast<TVirtualCollection*>(dragged->FParent) && folder->FParent == dragged->FParent)
        return moveInto(dragged, folder);
    // A virtual tag in a folder may go back to the top of its own virtual collection.
    if (virt && inFolder && TopCollectionOf(dragged) == virt)
        return moveInto(dragged, virt);
    return false;
}

bool TWorkspaceCommands::reorderProgram(TProgramItem* dragged, TProgramItem* target)
{
    auto* programs = dynamic_cast<TProgramCollection*>(dragged->FParent);
    // -1 when the dragged item does not sit in a program collection.
    const int from = programs ? programs->IndexOf(dragged) : -1;
    const int to = programs ? programs->IndexOf(target) : -1;
    if (from < 0 || to < 0 || from == to)
        return false;
    // The dragged program is removed first and then inserted at the target's old index: A, B, C
    // with A dropped on C gives B, C, A; C dropped on A gives C, A, B.
    programs->Insert(to, programs->Delete(from));
    programs->Refresh();
    programs->Expand(false);
    changed();
    return true;
}

// Takes the item out of its collection (its node goes) and appends it to the
// target, whose nodes are then built again.
bool TWorkspaceCommands::moveInto(THMIItem* item, THMICollection* target)
{
    THMICollection* owner = OwnerOf(item);
    // An item dropped into the collection that already holds it stays put.
    if (!owner || owner == target)
        return false;
    // The item that Delete(item, false) returns is appended to the target.
    target->Add(owner->Delete(item, false));
    if (IItemTreeView* tv = THMIItem::TreeView(); tv && target->FTreeNode) {
        // The target's child nodes are deleted and each member's FTreeNode is reset through
        // Foreach, so Refresh builds new nodes rather than using deleted ones.
        tv->deleteChildren(target->FTreeNode);
        for (const auto& member : target->Items())
            member->Foreach([](THMIItem* i) { i->FTreeNode = nullptr; });
    }
    target->Refresh();
    target->Expand(false);
    changed();
    return true;
}
