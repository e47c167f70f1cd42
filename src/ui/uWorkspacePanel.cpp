/*
 * Builds the workspace panel: a tree view over a TWorkspaceModel, plus popup menus for the kinds
 * of workspace item. Menus are registered once in the constructor under lowercased class names,
 * and prepareMenu picks one by the exact dynamic type of the clicked item. Each entry acts on the
 * project's focus item through runOnFocus, which turns an Exception into an error message. Entries
 * that need a dialog hook stay disabled, with a tooltip saying why, until
 * useTagDialogOfUserDialogs, useDeviceDialogs or the owner sets that hook, which may happen after
 * the menus are made.
 */
#include "ui/uWorkspacePanel.h"

#include "project/uConnection.h"
#include "project/uDM.h"
#include "project/uDevice.h"
#include "project/uErrors.h"
#include "project/uIOItem.h"
#include "project/uProject.h"
#include "project/uUserDialogs.h"
#include "ui/uConnectionForm.h"
#include "ui/uDevicesForm.h"
#include "ui/uWorkspaceModel.h"

#include <QApplication>
#include <QMenu>
#include <QStyle>
#include <QTreeView>
#include <QVBoxLayout>
#include <typeindex>
#include <typeinfo>

namespace {

// Tooltips of hooked entries whose hook is still unset. NoProjectOpen is the tooltip when an entry
// needs an open project and none is open.
const QString DeviceDialogComing = QStringLiteral("The device dialog comes with the device and tag editors.");
const QString TagDialogComing = QStringLiteral("The tag dialog comes with the device and tag editors.");
const QString ConnectionDialogComing =
    QStringLiteral("The connection dialog comes with the device and tag editors.");
const QString NoProjectOpen = QStringLiteral("Open or create a project first.");
const QString NewProgramDialogComing = QStringLiteral("The new-program dialog comes with the file dialogs.");

// Null when the item is neither a T nor derived from one.
template <typename T>
T* As(THMIItem* item)
{
    return dynamic_cast<T*>(item);
}

// A workspace command on the clicked item, when it is of the command's kind.
template <typename T, typename R>
std::function<void(THMIItem*)> Run(TWorkspaceCommands& cmd, R (TWorkspaceCommands::*f)(T*))
{
    // cmd is captured by reference, so the commands object must outlive the entry. Items of
    // another kind are ignored without a message.
    return [&cmd, f](THMIItem* i) {
        if (T* item = As<T>(i))
            (cmd.*f)(item);
    };
}

// Icons by icon number: folders for the collections, documents for files
// and programs, drives for devices and connections, plain items for tags.
QList<QIcon> WorkspaceIcons()
{
    // The icons come from the current application style.
    QStyle* s = QApplication::style();
    const QIcon folder = s->standardIcon(QStyle::SP_DirIcon);
    const QIcon file = s->standardIcon(QStyle::SP_FileIcon);
    const QIcon program = s->standardIcon(QStyle::SP_FileDialogDetailedView);
    const QIcon tag = s->standardIcon(QStyle::SP_FileDialogListView);
    const QIcon device = s->standardIcon(QStyle::SP_DriveHDIcon);
    const QIcon net = s->standardIcon(QStyle::SP_DriveNetIcon);
    const QIcon project = s->standardIcon(QStyle::SP_ComputerIcon);
    // Numbers not set below keep a null icon and show nothing; the model's range check also shows
    // nothing for numbers past the list.
    QList<QIcon> icons(19, QIcon());
    for (int i : {4, 8, 10, 15, 17})
        icons[i] = folder;
    icons[5] = program;
    icons[7] = tag;
    icons[9] = device;
    icons[11] = project;
    icons[16] = file;
    icons[18] = net;
    return icons;
}

} // namespace

// One entry of a popup menu.
struct TMenuEntry {
    QString caption;  // "-" for a separator
    QString command;
    // Called with the focus item when the action fires; null for separators.
    std::function<void(THMIItem*)> run;
    // Why the entry is disabled (its tooltip); empty or null: it is enabled.
    std::function<QString()> unavailable;
};

namespace {

TMenuEntry Command(const QString& caption, const QString& command, std::function<void(THMIItem*)> run)
{
    // A plain command has no availability check and is always enabled.
    return {caption, command, std::move(run), nullptr};
}

TMenuEntry Separator() { return {QStringLiteral("-"), QString(), nullptr, nullptr}; }

} // namespace

TWorkspacePanel::TWorkspacePanel(QWidget* parent, TDataModule& dm)
    : QWidget(parent), FDm(dm), FModel(new TWorkspaceModel(dm, this)), FView(new QTreeView(this))
{
    setObjectName(QStringLiteral("workspacePanel"));
    // The model serves these icons by icon number through DecorationRole.
    FModel->setIcons(WorkspaceIcons());
    FView->setObjectName(QStringLiteral("workspaceTree"));
    FView->setAccessibleName(QStringLiteral("Workspace"));
    FView->setHeaderHidden(true);
    FView->setModel(FModel);
    FView->setContextMenuPolicy(Qt::CustomContextMenu);
    // Renaming starts from the edit key or a click on an already selected item, and ends in
    // TWorkspaceModel::setData.
    FView->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    // The model supports only moves, both for dragging and dropping, so the view's default drop
    // action must be a move.
    FView->setDragDropMode(QAbstractItemView::DragDrop);
    FView->setDefaultDropAction(Qt::MoveAction);
    // Drops land on the node under the mouse, never between nodes.
    FView->setDragDropOverwriteMode(true);
    FView->setDropIndicatorShown(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FView);

    // The model only marks nodes expanded; this hook expands them in the view, recursively when
    // asked.
    FModel->onExpand = [this](const QModelIndex& index, bool recursive) {
        if (recursive)
            FView->expandRecursively(index);
        else
            FView->expand(index);
    };
    connect(FView, &QTreeView::customContextMenuRequested, this, [this](const QPoint& pos) {
        // On empty space indexAt gives an invalid index, prepareMenu returns null and nothing pops
        // up.
        if (QMenu* menu = prepareMenu(FView->indexAt(pos)))
            menu->popup(FView->viewport()->mapToGlobal(pos));
    });
    connect(FView, &QTreeView::doubleClicked, this, [this](const QModelIndex& index) { doubleClick(index); });
    // Menus are registered last, once the model whose commands they use exists.
    registerMenus();
}

TWorkspacePanel::~TWorkspacePanel() = default;

IItemTreeView* TWorkspacePanel::model() const { return FModel; }

bool TWorkspacePanel::projectOpen() const { return FDm.ProjectIsOpen(); }

void TWorkspacePanel::useTagDialogOfUserDialogs()
{
    // Without an open project the new-tag hook does nothing.
    onNewVirtualTag = [this] {
        if (projectOpen())
            NewVirtualTag(FDm.Project()->VirtualItems());
    };
    onEditTag = [](TIOItem* tag) { tag->Edit(); };
}

void TWorkspacePanel::useDeviceDialogs(QWidget* parent, const std::function<int(QDialog&)>& exec)
{
    TWorkspaceCommands& cmd = FModel->commands();
    // New connections run through the commands with a factory that shows the connection dialog.
    // The same function is handed to the device dialog.
    const auto newConnection = [this, parent, exec, &cmd] {
        return cmd.NewConnection([&] { return NewConnectionDialog(parent, FDm, exec); });
    };
    const auto deviceDialog = [this, parent, exec, newConnection](THMIDeviceItem* device) {
        return EditDeviceDialog(parent, FDm, device, exec, newConnection);
    };
    onNewConnection = [newConnection] { newConnection(); };
    // exec is copied into each hook, so the caller decides how a dialog is run and how its result
    // is read.
    onEditConnection = [this, parent, exec, &cmd](THMIConnectionItem* connection) {
        cmd.EditConnection(connection, [&](THMIConnectionItem* c) { return EditConnectionDialog(parent, FDm, c, exec); });
    };
    onNewDevice = [deviceDialog, &cmd] { cmd.NewDevice(deviceDialog); };
    onEditDevice = [deviceDialog, &cmd](THMIDeviceItem* device) { cmd.EditDevice(device, deviceDialog); };
}

// ---- menus -------------------------------------------------------------------------

QString TWorkspacePanel::ItemClassName(const THMIItem* item)
{
    // Only exact types match. A subclass not listed falls back to "THMIItem", under which no menu
    // is registered, so it gets no popup menu.
    static const std::pair<std::type_index, const char*> names[] = {
        {typeid(THMIDeviceItem), "THMIDeviceItem"},
        {typeid(TDeviceCollection), "TDeviceCollection"},
        {typeid(TVirtualCollection), "TVirtualCollection"},
        {typeid(TVirtualItem), "TVirtualItem"},
        {typeid(TIOItem), "TIOItem"},
        {typeid(TIOCollection), "TIOCollection"},
        {typeid(TProgramCollection), "TProgramCollection"},
        {typeid(TProgramItem), "TProgramItem"},
        {typeid(TFolderCollection), "TFolderCollection"},
        {typeid(TFileCollection), "TFileCollection"},
        {typeid(TFileItem), "TFileItem"},
        {typeid(THMIConnectionCollection), "THMIConnectionCollection"},
        {typeid(TTCPIPConnection), "TTCPIPConnection"},
        {typeid(TUARTConnection), "TUARTConnection"},
        {typeid(TProject), "TProject"},
    };
    if (!item)
        return QString();
    // typeid of the dereferenced item gives its dynamic type, as THMIItem is polymorphic (it is
    // used with dynamic_cast).
    const std::type_index type(typeid(*item));
    for (const auto& [t, name] : names)
        if (t == type)
            return QString::fromLatin1(name);
    return QStringLiteral("THMIItem");
}

QMenu* TWorkspacePanel::menuFor(const THMIItem* item) const
{
    // The name is lowercased just as registerMenu lowercases its keys; both sides must keep doing
    // so.
    return item ? FMenus.value(ItemClassName(item).toLower()) : nullptr;
}

void TWorkspacePanel::registerMenu(const QString& menuName, const QStringList& classNames,
                                   const QList<TMenuEntry>& entries)
{
    // The panel owns the menu, and one menu may serve several class names.
    auto* menu = new QMenu(this);
    menu->setObjectName(menuName);
    menu->setAccessibleName(menuName);
    menu->setToolTipsVisible(true);
    for (const TMenuEntry& e : entries) {
        if (e.caption == QLatin1String("-")) {
            menu->addSeparator();
            continue;
        }
        QAction* a = menu->addAction(e.caption);
        a->setObjectName(e.command);
        // The action is not given the clicked item: run gets the project's focus item. prepareMenu
        // sets the project's CurrentTreeNode before the menu is shown.
        connect(a, &QAction::triggered, this, [this, run = e.run] { runOnFocus(run); });
        // Hooks are set after the panel is made: the entry is checked each time the menu shows.
        connect(menu, &QMenu::aboutToShow, a, [a, unavailable = e.unavailable] {
            // A null check or an empty reason enables the entry; any reason disables it and
            // becomes its tooltip.
            const QString why = unavailable ? unavailable() : QString();
            a->setEnabled(why.isEmpty());
            a->setToolTip(why);
        });
    }
    // Keys are stored lowercased; registering a class name again replaces its earlier menu.
    for (const QString& c : classNames)
        FMenus.insert(c.toLower(), menu);
}

template <typename Hook>
TMenuEntry TWorkspacePanel::hooked(const QString& caption, const QString& command, Hook& hook,
                                   const QString& waitingFor, std::function<void(THMIItem*)> run,
                                   bool needsOpenProject)
{
    // hook is captured by reference, so each check reads the hook's current value: an entry made
    // before the hook was set becomes available once it is. An unset hook is reported before the
    // open-project check.
    auto unavailable = [this, &hook, waitingFor, needsOpenProject] {
        if (!hook)
            return waitingFor;
        return needsOpenProject && !projectOpen() ? NoProjectOpen : QString();
    };
    // The check repeats when the entry runs, so an unset hook is never called even if the action
    // fires while its enabled state is stale.
    auto guarded = [run = std::move(run), unavailable](THMIItem* i) {
        if (unavailable().isEmpty())
            run(i);
    };
    return {caption, command, std::move(guarded), std::move(unavailable)};
}

void TWorkspacePanel::registerMenus()
{
    registerDeviceMenus();
    registerTagMenus();
    registerFileMenus();
    registerConnectionMenus();
}

void TWorkspacePanel::registerDeviceMenus()
{
    TWorkspaceCommands& cmd = FModel->commands();
    registerMenu(QStringLiteral("DevicePopupMenu"), {QStringLiteral("THMIDeviceItem")},
                 {hooked(QStringLiteral("Edit Device"), QStringLiteral("EditDevice1Click"), onEditDevice,
                         DeviceDialogComing, [this](THMIItem* i) { onEditDevice(As<THMIDeviceItem>(i)); }),
                  Command(QStringLiteral("Rename Device"), QStringLiteral("RenameDevice1Click"),
                          Run(cmd, &TWorkspaceCommands::RenameDevice)),
                  Separator(),
                  Command(QStringLiteral("Delete Device"), QStringLiteral("DeleteDevice1Click"),
                          Run(cmd, &TWorkspaceCommands::DeleteDevice))});
    registerMenu(QStringLiteral("DeviceCollectionPopupMenu"), {QStringLiteral("TDeviceCollection")},
                 {hooked(QStringLiteral("New Device"), QStringLiteral("MenuItem3Click"), onNewDevice,
                         DeviceDialogComing, [this](THMIItem*) { onNewDevice(); }, true)});
}

void TWorkspacePanel::registerTagMenus()
{
    TWorkspaceCommands& cmd = FModel->commands();
    registerMenu(QStringLiteral("VirtualCollectionPopupMenu"), {QStringLiteral("TVirtualCollection")},
                 {hooked(QStringLiteral("New Virtual Tag"), QStringLiteral("NewVirtualTag"), onNewVirtualTag,
                         TagDialogComing, [this](THMIItem*) { onNewVirtualTag(); }),
                  Separator(),
                  Command(QStringLiteral("New &Folder"), QStringLiteral("NewFolder1Click"),
                          Run(cmd, &TWorkspaceCommands::NewFolder))});
    // Shared by the virtual and IO tag menus; items that are not tags are ignored.
    const auto editTag = [this](THMIItem* i) {
        if (auto* tag = As<TIOItem>(i))
            onEditTag(tag);
    };
    const auto deleteTag = Run(cmd, &TWorkspaceCommands::DeleteTag);
    registerMenu(QStringLiteral("VirtualPopupMenu"), {QStringLiteral("TVirtualItem")},
                 {hooked(QStringLiteral("Edit Virtual Tag"), QStringLiteral("EditVirtualTagClick"), onEditTag,
                         TagDialogComing, editTag),
                  Command(QStringLiteral("Delete Virtual Tag"), QStringLiteral("DeleteVirtualTagClick"), deleteTag)});
    registerMenu(QStringLiteral("IOPopupMenu"), {QStringLiteral("TIOItem")},
                 {hooked(QStringLiteral("Edit IO Tag"), QStringLiteral("EditIOChannel1Click"), onEditTag,
                         TagDialogComing, editTag),
                  Command(QStringLiteral("Delete IO Tag"), QStringLiteral("DeleteIOChannelClick"), deleteTag)});
    registerMenu(QStringLiteral("FolderCollectionPopupMenu"), {QStringLiteral("TFolderCollection")},
                 {Command(QStringLiteral("Rename Folder"), QStringLiteral("mnuRenameFolderClick"),
                          Run(cmd, &TWorkspaceCommands::RenameFolder)),
                  Command(QStringLiteral("Delete Folder"), QStringLiteral("DeleteFolder1Click"),
                          Run(cmd, &TWorkspaceCommands::DeleteFolder))});
}

void TWorkspacePanel::registerFileMenus()
{
    TWorkspaceCommands& cmd = FModel->commands();
    // Each program entry passes its own kind to onNewProgram, and all of them wait for that one
    // hook.
    const auto newProgram = [this](const QString& caption, const QString& command, TNewProgramKind mode) {
        return hooked(caption, command, onNewProgram, NewProgramDialogComing,
                      [this, mode](THMIItem*) { onNewProgram(mode); });
    };
    registerMenu(QStringLiteral("ProgramCollectionPopupMenu"), {QStringLiteral("TProgramCollection")},
                 {newProgram(QStringLiteral("New &Ladder Program (*.ldx)"), QStringLiteral("mnuNewProgramClick"),
                             npLadder)});
    registerMenu(QStringLiteral("ProgramPopupMenu"), {QStringLiteral("TProgramItem")},
                 {Command(QStringLiteral("&Delete Program"), QStringLiteral("DeleteProgram1Click"),
                          Run(cmd, &TWorkspaceCommands::DeleteProgram)),
                  Command(QStringLiteral("&Rename Program"), QStringLiteral("RenameProgram1Click"),
                          Run(cmd, &TWorkspaceCommands::RenameProgram))});
    registerMenu(QStringLiteral("FileCollectionPopupMenu"), {QStringLiteral("TFileCollection")},
                 {newProgram(QStringLiteral("New C Program (*.c)"), QStringLiteral("NewCfile1Click"), npCFile),
                  newProgram(QStringLiteral("New Header file (*.h)"), QStringLiteral("NewCHeader1Click"), npHeader)});
    // The file entries carry the captions of the program entries.
    registerMenu(QStringLiteral("FilePopupMenu"), {QStringLiteral("TFileItem")},
                 {Command(QStringLiteral("&Delete Program"), QStringLiteral("mnuDeleteFileClick"),
                          Run(cmd, &TWorkspaceCommands::DeleteFile)),
                  Command(QStringLiteral("&Rename Program"), QStringLiteral("RenameFile1Click"),
                          Run(cmd, &TWorkspaceCommands::RenameFile))});
}

void TWorkspacePanel::registerConnectionMenus()
{
    TWorkspaceCommands& cmd = FModel->commands();
    registerMenu(QStringLiteral("ConnectionCollectionPopupMenu"), {QStringLiteral("THMIConnectionCollection")},
                 {hooked(QStringLiteral("&New Connection"), QStringLiteral("NewConnection1Click"), onNewConnection,
                         ConnectionDialogComing, [this](THMIItem*) { onNewConnection(); }, true)});
    // Both connection classes share this one menu.
    registerMenu(QStringLiteral("ConnectionPopupMenu"),
                 {QStringLiteral("TTCPIPConnection"), QStringLiteral("TUARTConnection")},
                 {hooked(QStringLiteral("&Edit Connection"), QStringLiteral("EditConnectionClick"), onEditConnection,
                         ConnectionDialogComing,
                         [this](THMIItem* i) { onEditConnection(As<THMIConnectionItem>(i)); }),
                  Command(QStringLiteral("&Delete Connection"), QStringLiteral("DeleteConnection1Click"),
                          Run(cmd, &TWorkspaceCommands::DeleteConnection))});
}

// Commands act on the project's current node; failures become a message.
void TWorkspacePanel::runOnFocus(const std::function<void(THMIItem*)>& run)
{
    // Nothing happens without a project, a focus item or a run function.
    THMIItem* item = FDm.Project() ? FDm.Project()->GetFocusData() : nullptr;
    if (!item || !run)
        return;
    try {
        run(item);
    } catch (const Exception& e) {
        FDm.Dialogs().error(e.Message());
    }
}

// ---- tree events ----------------------------------------------------------------------

void TWorkspacePanel::setCurrent(const QModelIndex& index)
{
    // Without a project nothing is stored. An invalid index stores a null node.
    if (FDm.Project())
        FDm.Project()->CurrentTreeNode = FModel->node(index);
}

QMenu* TWorkspacePanel::prepareMenu(const QModelIndex& index)
{
    setCurrent(index);
    THMIItem* item = FModel->item(index);
    if (!item)
        return nullptr;
    // The item's text is shown as status text while its menu is prepared.
    FDm.Dialogs().statusText(1, FModel->data(index).toString());
    QMenu* menu = menuFor(item);
    // Emitting aboutToShow here refreshes each entry's enabled state and tooltip before the menu
    // is returned, not only when it pops up.
    if (menu)
        emit menu->aboutToShow();
    return menu;
}

void TWorkspacePanel::doubleClick(const QModelIndex& index)
{
    // Double clicks on empty space, or with no project, do nothing.
    if (!FDm.Project() || !index.isValid())
        return;
    setCurrent(index);
    try {
        FDm.Project()->DblClick();
    } catch (const Exception& e) {
        FDm.Dialogs().error(e.Message());
    }
    // The project is marked unsaved after every double click on an item, even when DblClick threw.
    FDm.isSaved = false;
}
