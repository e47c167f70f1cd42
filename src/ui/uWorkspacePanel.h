#pragma once
// The "Workspace" page of the main window: the project item tree with its
// popup menus (one per item class), double-click actions, rename in place and
// drag and drop. Commands that need a dialog of another window are hooks the
// main window sets; an entry whose hook is not set stays disabled and says
// what it waits for.
#include "project/uNewFiles.h"

#include <QMap>
#include <QString>
#include <QWidget>
#include <functional>

class QDialog;
class QMenu;
class QTreeView;
class QModelIndex;
class TDataModule;
class THMIItem;
class THMIConnectionItem;
class THMIDeviceItem;
class TIOItem;
class TWorkspaceModel;
struct TMenuEntry;
class IItemTreeView;

// What the new-program dialog creates.

class TWorkspacePanel : public QWidget {
public:
    TWorkspacePanel(QWidget* parent, TDataModule& dm);
    ~TWorkspacePanel() override;

    // The tree the project fills (Tdm().InitProject(panel.model())). The
    // project's items point into it: close the project before the panel goes.
    IItemTreeView* model() const;
    TWorkspaceModel* itemModel() const { return FModel; }
    QTreeView* view() const { return FView; }

    // ---- hooks of the main window ------------------------------------------
    std::function<void(TNewProgramKind mode)> onNewProgram;
    std::function<void()> onNewDevice;
    std::function<void(THMIDeviceItem* device)> onEditDevice;
    std::function<void()> onNewVirtualTag;
    std::function<void(TIOItem* tag)> onEditTag;
    std::function<void()> onNewConnection;
    std::function<void(THMIConnectionItem* connection)> onEditConnection;
    // Sets onNewVirtualTag and onEditTag to the model's own commands, which
    // open the tag dialog through IUserDialogs::editTag (once it has one).
    void useTagDialogOfUserDialogs();
    // Sets onNewDevice, onEditDevice, onNewConnection and onEditConnection to
    // the workspace commands with the device and connection dialogs (run by
    // exec, over parent).
    void useDeviceDialogs(QWidget* parent, const std::function<int(QDialog&)>& exec);

    // ---- tree events ---------------------------------------------------------------
    // The popup menu registered for an item's class (null: none).
    QMenu* menuFor(const THMIItem* item) const;
    // Makes the node the project's current one, shows its label in status
    // pane 1 and returns its menu with the entries enabled as their hooks allow.
    QMenu* prepareMenu(const QModelIndex& index);
    // The node's item runs its own action; the project is marked unsaved.
    void doubleClick(const QModelIndex& index);
    // Item class name as the menus are registered ("TVirtualItem").
    static QString ItemClassName(const THMIItem* item);

private:
    void registerMenu(const QString& menuName, const QStringList& classNames, const QList<TMenuEntry>& entries);
    template <typename Hook>
    // An entry whose command needs a window the main window provides through
    // a hook; disabled, with waitingFor as its tooltip, while the hook is not set.
    TMenuEntry hooked(const QString& caption, const QString& command, Hook& hook, const QString& waitingFor,
                      std::function<void(THMIItem*)> run, bool needsOpenProject = false);
    void registerMenus();
    void registerDeviceMenus();
    void registerTagMenus();
    void registerFileMenus();
    void registerConnectionMenus();
    void runOnFocus(const std::function<void(THMIItem*)>& run);
    void setCurrent(const QModelIndex& index);
    bool projectOpen() const;

    TDataModule& FDm;
    TWorkspaceModel* FModel;
    QTreeView* FView;
    QMap<QString, QMenu*> FMenus;  // by lower-case class name
};
