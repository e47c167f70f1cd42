#include "ui/uWorkspacePanel.h"

#include "project/uConnection.h"
#include "project/uDM.h"
#include "project/uDevice.h"
#include "project/uErrors.h"
#include "project/uIOItem.h"
#include "project/uProject.h"
#include "project/uUserDialogs.h"
#include "ui/uWorkspaceModel.h"

#include <QApplication>
#include <QMenu>
#include <QStyle>
#include <QTreeView>
#include <QVBoxLayout>
#include <typeindex>
#include <typeinfo>

namespace {

const QString DeviceDialogComing = QStringLiteral("The device dialog comes with the device and tag editors.");
const QString TagDialogComing = QStringLiteral("The tag dialog comes with the device and tag editors.");
const QString ConnectionDialogComing =
    QStringLiteral("The connection dialog comes with the device and tag editors.");
const QString NewProgramDialogComing = QStringLiteral("The new-program dialog comes with the file dialogs.");

template <typename T>
T* As(THMIItem* item)
{
    return dynamic_cast<T*>(item);
}

// Icons by icon number: folders for the collections, documents for files
// and programs, drives for devices and connections, plain items for tags.
QList<QIcon> WorkspaceIcons()
{
    QStyle* s = QApplication::style();
    const QIcon folder = s->standardIcon(QStyle::SP_DirIcon);
    const QIcon file = s->standardIcon(QStyle::SP_FileIcon);
    const QIcon program = s->standardIcon(QStyle::SP_FileDialogDetailedView);
    const QIcon tag = s->standardIcon(QStyle::SP_FileDialogListView);
    const QIcon device = s->standardIcon(QStyle::SP_DriveHDIcon);
    const QIcon net = s->standardIcon(QStyle::SP_DriveNetIcon);
    const QIcon project = s->standardIcon(QStyle::SP_ComputerIcon);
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

TWorkspacePanel::TWorkspacePanel(QWidget* parent, TDataModule& dm)
    : QWidget(parent), FDm(dm), FModel(new TWorkspaceModel(dm, this)), FView(new QTreeView(this))
{
    setObjectName(QStringLiteral("workspacePanel"));
    FModel->setIcons(WorkspaceIcons());
    FView->setObjectName(QStringLiteral("workspaceTree"));
    FView->setAccessibleName(QStringLiteral("Workspace"));
    FView->setHeaderHidden(true);
    FView->setModel(FModel);
    FView->setContextMenuPolicy(Qt::CustomContextMenu);
    FView->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    FView->setDragDropMode(QAbstractItemView::DragDrop);
    FView->setDefaultDropAction(Qt::MoveAction);
    // Drops land on the node under the mouse, never between nodes.
    FView->setDragDropOverwriteMode(true);
    FView->setDropIndicatorShown(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FView);

    FModel->onExpand = [this](const QModelIndex& index, bool recursive) {
        if (recursive)
            FView->expandRecursively(index);
        else
            FView->expand(index);
    };
    connect(FView, &QTreeView::customContextMenuRequested, this, [this](const QPoint& pos) {
        if (QMenu* menu = prepareMenu(FView->indexAt(pos)))
            menu->popup(FView->viewport()->mapToGlobal(pos));
    });
    connect(FView, &QTreeView::doubleClicked, this, [this](const QModelIndex& index) { doubleClick(index); });
    registerMenus();
}

TWorkspacePanel::~TWorkspacePanel() = default;

IItemTreeView* TWorkspacePanel::model() const { return FModel; }

bool TWorkspacePanel::projectOpen() const { return FDm.Project() && FDm.Project()->IsOpen(); }

void TWorkspacePanel::useTagDialogOfUserDialogs()
{
    onNewVirtualTag = [this] {
        if (projectOpen())
            NewVirtualTag(FDm.Project()->VirtualItems());
    };
    onEditTag = [](TIOItem* tag) { tag->Edit(); };
}

// ---- menus -------------------------------------------------------------------------

QString TWorkspacePanel::ItemClassName(const THMIItem* item)
{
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
    const std::type_index type(typeid(*item));
    for (const auto& [t, name] : names)
        if (t == type)
            return QString::fromLatin1(name);
    return QStringLiteral("THMIItem");
}

QMenu* TWorkspacePanel::menuFor(const THMIItem* item) const
{
    return item ? FMenus.value(ItemClassName(item).toLower()) : nullptr;
}

void TWorkspacePanel::registerMenu(const QString& menuName, const QStringList& classNames,
                                   const QList<TEntry>& entries)
{
    auto* menu = new QMenu(this);
    menu->setObjectName(menuName);
    menu->setAccessibleName(menuName);
    menu->setToolTipsVisible(true);
    for (const TEntry& e : entries) {
        if (e.caption == QLatin1String("-")) {
            menu->addSeparator();
            continue;
        }
        QAction* a = menu->addAction(e.caption);
        a->setObjectName(e.command);
        a->setProperty("waitingFor", e.waitingFor);
        connect(a, &QAction::triggered, this, [this, run = e.run] { runOnFocus(run); });
        // Hooks are set after the panel is made: the entry is checked each time the menu shows.
        connect(menu, &QMenu::aboutToShow, a, [a, available = e.available, waiting = e.waitingFor] {
            const bool on = !available || available();
            a->setEnabled(on);
            a->setToolTip(on ? QString() : waiting);
        });
    }
    for (const QString& c : classNames)
        FMenus.insert(c.toLower(), menu);
}

void TWorkspacePanel::registerMenus()
{
    TWorkspaceCommands& cmd = FModel->commands();
    auto hooked = [](const auto& hook) { return [&hook] { return bool(hook); }; };
    auto newProgram = [this](TNewProgramMode mode) {
        return [this, mode](THMIItem*) {
            if (onNewProgram)
                onNewProgram(mode);
        };
    };

    registerMenu(QStringLiteral("DevicePopupMenu"), {QStringLiteral("THMIDeviceItem")},
                 {{QStringLiteral("Edit Device"), QStringLiteral("EditDevice1Click"),
                   [this](THMIItem* i) { if (onEditDevice) onEditDevice(As<THMIDeviceItem>(i)); },
                   hooked(onEditDevice), DeviceDialogComing},
                  {QStringLiteral("Rename Device"), QStringLiteral("RenameDevice1Click"),
                   [&cmd](THMIItem* i) { cmd.RenameDevice(As<THMIDeviceItem>(i)); }, nullptr, QString()},
                  {QStringLiteral("-"), QString(), nullptr, nullptr, QString()},
                  {QStringLiteral("Delete Device"), QStringLiteral("DeleteDevice1Click"),
                   [&cmd](THMIItem* i) { cmd.DeleteDevice(As<THMIDeviceItem>(i)); }, nullptr, QString()}});
    registerMenu(QStringLiteral("DeviceCollectionPopupMenu"), {QStringLiteral("TDeviceCollection")},
                 {{QStringLiteral("New Device"), QStringLiteral("MenuItem3Click"),
                   [this](THMIItem*) { if (onNewDevice && projectOpen()) onNewDevice(); },
                   hooked(onNewDevice), DeviceDialogComing}});
    registerMenu(QStringLiteral("VirtualCollectionPopupMenu"), {QStringLiteral("TVirtualCollection")},
                 {{QStringLiteral("New Virtual Tag"), QStringLiteral("NewVirtualTag"),
                   [this](THMIItem*) { if (onNewVirtualTag) onNewVirtualTag(); },
                   hooked(onNewVirtualTag), TagDialogComing},
                  {QStringLiteral("-"), QString(), nullptr, nullptr, QString()},
                  {QStringLiteral("New &Folder"), QStringLiteral("NewFolder1Click"),
                   [&cmd](THMIItem* i) { cmd.NewFolder(As<TVirtualCollection>(i)); }, nullptr, QString()}});
    auto editTag = [this](THMIItem* i) {
        if (onEditTag && As<TIOItem>(i))
            onEditTag(As<TIOItem>(i));
    };
    auto deleteTag = [&cmd](THMIItem* i) { cmd.DeleteTag(As<TIOItem>(i)); };
    registerMenu(QStringLiteral("VirtualPopupMenu"), {QStringLiteral("TVirtualItem")},
                 {{QStringLiteral("Edit Virtual Tag"), QStringLiteral("EditVirtualTagClick"), editTag,
                   hooked(onEditTag), TagDialogComing},
                  {QStringLiteral("Delete Virtual Tag"), QStringLiteral("DeleteVirtualTagClick"), deleteTag, nullptr,
                   QString()}});
    registerMenu(QStringLiteral("IOPopupMenu"), {QStringLiteral("TIOItem")},
                 {{QStringLiteral("Edit IO Tag"), QStringLiteral("EditIOChannel1Click"), editTag, hooked(onEditTag),
                   TagDialogComing},
                  {QStringLiteral("Delete IO Tag"), QStringLiteral("DeleteIOChannelClick"), deleteTag, nullptr,
                   QString()}});
    registerMenu(QStringLiteral("ProgramCollectionPopupMenu"), {QStringLiteral("TProgramCollection")},
                 {{QStringLiteral("New &Ladder Program (*.ldx)"), QStringLiteral("mnuNewProgramClick"),
                   newProgram(npLadder), hooked(onNewProgram), NewProgramDialogComing}});
    registerMenu(QStringLiteral("ProgramPopupMenu"), {QStringLiteral("TProgramItem")},
                 {{QStringLiteral("&Delete Program"), QStringLiteral("DeleteProgram1Click"),
                   [&cmd](THMIItem* i) { cmd.DeleteProgram(As<TProgramItem>(i)); }, nullptr, QString()},
                  {QStringLiteral("&Rename Program"), QStringLiteral("RenameProgram1Click"),
                   [&cmd](THMIItem* i) { cmd.RenameProgram(As<TProgramItem>(i)); }, nullptr, QString()}});
    registerMenu(QStringLiteral("FolderCollectionPopupMenu"), {QStringLiteral("TFolderCollection")},
                 {{QStringLiteral("Rename Folder"), QStringLiteral("mnuRenameFolderClick"),
                   [&cmd](THMIItem* i) { cmd.RenameFolder(As<TFolderCollection>(i)); }, nullptr, QString()},
                  {QStringLiteral("Delete Folder"), QStringLiteral("DeleteFolder1Click"),
                   [&cmd](THMIItem* i) { cmd.DeleteFolder(As<TFolderCollection>(i)); }, nullptr, QString()}});
    registerMenu(QStringLiteral("FileCollectionPopupMenu"), {QStringLiteral("TFileCollection")},
                 {{QStringLiteral("New C Program (*.c)"), QStringLiteral("NewCfile1Click"), newProgram(npCProgram),
                   hooked(onNewProgram), NewProgramDialogComing},
                  {QStringLiteral("New Header file (*.h)"), QStringLiteral("NewCHeader1Click"), newProgram(npHeader),
                   hooked(onNewProgram), NewProgramDialogComing}});
    registerMenu(QStringLiteral("FilePopupMenu"), {QStringLiteral("TFileItem")},
                 {{QStringLiteral("&Delete Program"), QStringLiteral("mnuDeleteFileClick"),
                   [&cmd](THMIItem* i) { cmd.DeleteFile(As<TFileItem>(i)); }, nullptr, QString()},
                  {QStringLiteral("&Rename Program"), QStringLiteral("RenameFile1Click"),
                   [&cmd](THMIItem* i) { cmd.RenameFile(As<TFileItem>(i)); }, nullptr, QString()}});
    registerMenu(QStringLiteral("ConnectionCollectionPopupMenu"), {QStringLiteral("THMIConnectionCollection")},
                 {{QStringLiteral("&New Connection"), QStringLiteral("NewConnection1Click"),
                   [this](THMIItem*) { if (onNewConnection && projectOpen()) onNewConnection(); },
                   hooked(onNewConnection), ConnectionDialogComing}});
    registerMenu(QStringLiteral("ConnectionPopupMenu"), {QStringLiteral("TTCPIPConnection"), QStringLiteral("TUARTConnection")},
                 {{QStringLiteral("&Edit Connection"), QStringLiteral("EditConnectionClick"),
                   [this](THMIItem* i) { if (onEditConnection) onEditConnection(As<THMIConnectionItem>(i)); },
                   hooked(onEditConnection), ConnectionDialogComing},
                  {QStringLiteral("&Delete Connection"), QStringLiteral("DeleteConnection1Click"),
                   [&cmd](THMIItem* i) { cmd.DeleteConnection(As<THMIConnectionItem>(i)); }, nullptr, QString()}});
}

// Commands act on the project's current node; failures become a message.
void TWorkspacePanel::runOnFocus(const std::function<void(THMIItem*)>& run)
{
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
    if (FDm.Project())
        FDm.Project()->CurrentTreeNode = FModel->node(index);
}

QMenu* TWorkspacePanel::prepareMenu(const QModelIndex& index)
{
    setCurrent(index);
    THMIItem* item = FModel->item(index);
    if (!item)
        return nullptr;
    FDm.Dialogs().statusText(1, FModel->data(index).toString());
    QMenu* menu = menuFor(item);
    if (menu)
        emit menu->aboutToShow();
    return menu;
}

void TWorkspacePanel::doubleClick(const QModelIndex& index)
{
    if (!FDm.Project() || !index.isValid())
        return;
    setCurrent(index);
    try {
        FDm.Project()->DblClick();
    } catch (const Exception& e) {
        FDm.Dialogs().error(e.Message());
    }
    FDm.isSaved = false;
}
