#pragma once
// The commands of the workspace tree that need no window of their own:
// folders of virtual tags, programs and files of the project, devices,
// connections and tags, and the drag-and-drop rules. Each command takes the
// item it acts on (the item of the node the user clicked), asks through the
// data module's IUserDialogs, and clears the saved flag when it changes
// something. The "...To" forms take the answer directly (rename in place).
#include <QString>
#include <functional>
#include <memory>

class TDataModule;
class THMIItem;
class THMICollection;
class THMIConnectionItem;
class THMIDeviceItem;
class TFileItem;
class TFolderCollection;
class TIOItem;
class TProgramItem;
class TProject;
class TVirtualCollection;

class TWorkspaceCommands {
public:
    explicit TWorkspaceCommands(TDataModule& dm);

    // ---- folders under "Virtual" -----------------------------------------
    // Asks "Enter Folder Name:"; an empty answer or a label a member of the
    // collection already has (exact case) creates nothing.
    TFolderCollection* NewFolder(TVirtualCollection* virt);
    TFolderCollection* NewFolderNamed(TVirtualCollection* virt, const QString& name);
    bool RenameFolder(TFolderCollection* folder);
    // The trimmed name replaces the old one when it differs exactly.
    bool RenameFolderTo(TFolderCollection* folder, const QString& name);
    // After "Are you sure?": the folder goes with all its tags.
    bool DeleteFolder(TFolderCollection* folder);

    // ---- programs and files --------------------------------------------------
    // After "Are you sure?": removes the item from the project; the file stays on disk.
    bool DeleteProgram(TProgramItem* program);
    // Frame documents (".hwd") cannot be removed here.
    bool DeleteFile(TFileItem* file);
    bool RenameProgram(TProgramItem* program);
    bool RenameFile(TFileItem* file);
    // The trimmed name keeps the old extension; when it names another file
    // (ignoring case), the file in the project folder is moved to the new name.
    bool RenameProgramTo(TProgramItem* program, const QString& name);
    bool RenameFileTo(TFileItem* file, const QString& name);

    // ---- devices -------------------------------------------------------------
    // The device dialog on a device; true on OK.
    using TDeviceDialog = std::function<bool(THMIDeviceItem* device)>;
    // Only with an open project: a new device through the dialog, shown with
    // its tags when its name is valid; discarded otherwise.
    THMIDeviceItem* NewDevice(const TDeviceDialog& dialog);
    // The dialog on a device; on OK its node shows the (new) name and tags.
    bool EditDevice(THMIDeviceItem* device, const TDeviceDialog& dialog);
    bool RenameDevice(THMIDeviceItem* device);  // asks "Change Device Name"
    bool RenameDeviceTo(THMIDeviceItem* device, const QString& name);
    bool DeleteDevice(THMIDeviceItem* device);  // without confirmation

    // ---- connections ---------------------------------------------------------
    // The connection dialog: a new connection, null when cancelled.
    using TNewConnectionDialog = std::function<std::unique_ptr<THMIConnectionItem>()>;
    // The dialog on a connection (its name locked); true on OK.
    using TConnectionDialog = std::function<bool(THMIConnectionItem* conn)>;
    // Only with an open project: the dialog's connection, added by AddConnection.
    THMIConnectionItem* NewConnection(const TNewConnectionDialog& dialog);
    bool EditConnection(THMIConnectionItem* conn, const TConnectionDialog& dialog);
    // Appends and shows a connection made by the connection dialog, unless
    // another connection has its name (exact case).
    THMIConnectionItem* AddConnection(std::unique_ptr<THMIConnectionItem> conn);
    // Refused while a device uses the connection.
    bool DeleteConnection(THMIConnectionItem* conn);

    // ---- tags ----------------------------------------------------------------
    // A virtual tag after "Are you sure?", a channel tag without asking.
    bool DeleteTag(TIOItem* tag);

    // ---- drag and drop --------------------------------------------------------
    // Whether a node of the tree may be dropped on target: a program, a folder
    // or the "Virtual" collection.
    static bool AcceptsDrop(const THMIItem* target);
    // Reorders programs and moves virtual tags into and out of folders; any
    // other combination does nothing. Returns whether something moved.
    bool Drop(THMIItem* dragged, THMIItem* target);

private:
    bool askName(const QString& title, const QString& prompt, QString name,
                 const std::function<bool(const QString&)>& rename);
    // The new name of a program or file renamed to answer (empty when
    // nothing is to change; a refusal has shown its reason), after its file
    // in the project folder was moved.
    QString renameProjectFile(const QString& oldName, const QString& answer);
    bool deleteAfterAsking(THMIItem* item);
    bool moveInto(THMIItem* item, THMICollection* target);
    bool reorderProgram(TProgramItem* dragged, TProgramItem* target);
    void changed();
    TProject* openProject() const;

    TDataModule& FDm;
};
