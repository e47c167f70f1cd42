// The workspace panel: popup menus by item class, hooks of the main window,
// double-click and a drop on the tree view.
#include "ReviewedPicture.h"
#include "WorkspaceFixture.h"

#include "project/uConnection.h"
#include "project/uIOItem.h"
#include "ui/uWorkspaceModel.h"
#include "ui/uWorkspacePanel.h"

#include <QDropEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QTreeView>

namespace {

// A menu's entries as "caption|caption|-|caption" ("-" a separator).
QString Entries(const QMenu* menu)
{
    QStringList out;
    // Separators have no caption, so they are written as "-" to show where a menu is split.
    for (const QAction* a : menu->actions())
        out << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return out.join('|');
}

// Finds an entry by object name rather than caption, so a changed caption does not break the
// lookup; answers null when the menu has no such entry.
QAction* Entry(const QMenu* menu, const QString& command)
{
    for (QAction* a : menu->actions())
        if (a->objectName() == command)
            return a;
    return nullptr;
}

} // namespace

// Fixture with a panel whose model is initialised and then filled from the test project before
// each test.
class WorkspacePanelTest : public WorkspaceTest {
protected:
    void SetUp() override
    {
        WorkspaceTest::SetUp();
        panel = std::make_unique<TWorkspacePanel>(nullptr, Tdm());
        // InitProject comes before openProject, in the same order as in the model tests.
        Tdm().InitProject(panel->model());
        openProject(panel->model());
    }
    void TearDown() override
    {
        // The project is closed while the panel and its model still exist.
        Tdm().CloseProject();
        panel.reset();
        WorkspaceTest::TearDown();
    }
    QModelIndex at(const QStringList& path) const { return Find(*panel->itemModel(), path); }
    // prepareMenu also makes the node current, as the status test shows, and answers null for a
    // node without a menu.
    QMenu* menuAt(const QStringList& path) { return panel->prepareMenu(at(path)); }

    std::unique_ptr<TWorkspacePanel> panel;
};

TEST_F(WorkspacePanelTest, EachItemClassHasItsMenu)
{
    const struct {
        QStringList path;
        const char* menu;  // null: none
        const char* entries;
    } cases[] = {
        {{"Tags"}, nullptr, ""},
        {{"File"}, "FileCollectionPopupMenu", "New C Program (*.c)|New Header file (*.h)"},
        {{"File", "handlers.c"}, "FilePopupMenu", "&Delete Program|&Rename Program"},
        {{"Program"}, "ProgramCollectionPopupMenu", "New &Ladder Program (*.ldx)"},
        {{"Program", "A.ldx"}, "ProgramPopupMenu", "&Delete Program|&Rename Program"},
        {{"Connection"}, "ConnectionCollectionPopupMenu", "&New Connection"},
        {{"Connection", "eth"}, "ConnectionPopupMenu", "&Edit Connection|&Delete Connection"},
        {{"Tags", "Device"}, "DeviceCollectionPopupMenu", "New Device"},
        {{"Tags", "Device", "Pump"}, "DevicePopupMenu", "Edit Device|Rename Device|-|Delete Device"},
        {{"Tags", "Device", "Pump", "Pump_DI0"}, "IOPopupMenu", "Edit IO Tag|Delete IO Tag"},
        {{"Tags", "Virtual"}, "VirtualCollectionPopupMenu", "New Virtual Tag|-|New &Folder"},
        {{"Tags", "Virtual", "Speed"}, "VirtualPopupMenu", "Edit Virtual Tag|Delete Virtual Tag"},
        {{"Tags", "Virtual", "Alarms"}, "FolderCollectionPopupMenu", "Rename Folder|Delete Folder"},
        {{"Tags", "Virtual", "Alarms", "HighLevel"}, "VirtualPopupMenu", "Edit Virtual Tag|Delete Virtual Tag"},
    };
    for (const auto& c : cases) {
        const std::string where = c.path.join('/').toStdString();
        // ASSERT stops the loop at a missing path, since menus for an invalid index would say
        // nothing about the case.
        ASSERT_TRUE(at(c.path).isValid()) << where;
        QMenu* menu = menuAt(c.path);
        // Tags has no menu, so a null menu is expected there rather than an empty one.
        EXPECT_EQ(menu != nullptr, c.menu != nullptr) << where;
        if (menu) {
            // The menu's object name shows which menu was chosen for the item's class; the Alarms
            // folder gets the folder menu, while HighLevel inside it still gets the virtual-tag
            // menu.
            EXPECT_EQ(menu->objectName(), c.menu) << where;
            EXPECT_EQ(Entries(menu), c.entries) << where;
        }
    }
}

TEST_F(WorkspacePanelTest, TheClickedNodeBecomesCurrentAndShowsItsLabel)
{
    // Earlier calls are cleared so that only the status text from this menu is counted.
    dialogs.calls.clear();
    menuAt({"Program", "B.ldx"});
    // Preparing the menu moves the project's focus to the clicked program and shows its name in
    // the first status field.
    EXPECT_EQ(Tdm().Project()->GetFocusData(), Tdm().Project()->ProgramItems()->Program(1));
    EXPECT_EQ(dialogs.texts("status1"), QStringList{"B.ldx"});
}

TEST_F(WorkspacePanelTest, EntriesWithoutTheirDialogWaitDisabled)
{
    QAction* newDevice = Entry(menuAt({"Tags", "Device"}), "MenuItem3Click");
    ASSERT_TRUE(newDevice);
    // While no onNewDevice hook is set, the entry stays disabled and its tool tip explains why.
    EXPECT_FALSE(newDevice->isEnabled());
    EXPECT_EQ(newDevice->toolTip(), "The device dialog comes with the device and tag editors.");

    int calls = 0;
    panel->onNewDevice = [&] { ++calls; };
    menuAt({"Tags", "Device"});
    // The same action object is reused, so setting the hook is picked up by the next prepareMenu
    // and enables the pointer taken earlier.
    EXPECT_TRUE(newDevice->isEnabled());
    newDevice->trigger();
    EXPECT_EQ(calls, 1);

    // A new device needs an open project.
    Tdm().Project()->setIsOpen(false);
    menuAt({"Tags", "Device"});
    EXPECT_FALSE(newDevice->isEnabled());
    EXPECT_EQ(newDevice->toolTip(), "Open or create a project first.");
}

TEST_F(WorkspacePanelTest, NewProgramEntriesPassTheirMode)
{
    std::vector<TNewProgramKind> modes;
    panel->onNewProgram = [&](TNewProgramKind m) { modes.push_back(m); };
    Entry(menuAt({"Program"}), "mnuNewProgramClick")->trigger();
    Entry(menuAt({"File"}), "NewCfile1Click")->trigger();
    Entry(menuAt({"File"}), "NewCHeader1Click")->trigger();
    // The three new-program entries share one hook and each passes its own kind, recorded in
    // trigger order.
    EXPECT_EQ(modes, (std::vector<TNewProgramKind>{npLadder, npCFile, npHeader}));
}

TEST_F(WorkspacePanelTest, EditHooksReceiveTheClickedItem)
{
    THMIItem* edited = nullptr;
    panel->onEditTag = [&](TIOItem* t) { edited = t; };
    // Both hooks write the same pointer, so the second check shows that the connection entry
    // called the connection hook with the clicked item.
    panel->onEditConnection = [&](THMIConnectionItem* c) { edited = c; };
    Entry(menuAt({"Tags", "Virtual", "Alarms", "HighLevel"}), "EditVirtualTagClick")->trigger();
    EXPECT_EQ(edited, panel->itemModel()->item(at({"Tags", "Virtual", "Alarms", "HighLevel"})));
    Entry(menuAt({"Connection", "eth"}), "EditConnectionClick")->trigger();
    EXPECT_EQ(edited, panel->itemModel()->item(at({"Connection", "eth"})));
}

TEST_F(WorkspacePanelTest, MenuCommandsActOnTheClickedNode)
{
    // The queued input answers the prompt for the new folder's name.
    dialogs.inputs = {"Motors"};
    Entry(menuAt({"Tags", "Virtual"}), "NewFolder1Click")->trigger();
    EXPECT_TRUE(at({"Tags", "Virtual", "Motors"}).isValid());

    Entry(menuAt({"Tags", "Device", "Pump", "Pump_DI0"}), "DeleteIOChannelClick")->trigger();
    EXPECT_FALSE(at({"Tags", "Device", "Pump", "Pump_DI0"}).isValid());

    Entry(menuAt({"Connection", "eth"}), "DeleteConnection1Click")->trigger();
    // A connection that a device still uses is not deleted; the warning names the device, and the
    // project is unsaved from the deletions before.
    EXPECT_EQ(dialogs.texts("warning"), QStringList{"You must delete dependent device [Pump] first!"});
    EXPECT_FALSE(Tdm().isSaved);
}

TEST_F(WorkspacePanelTest, DoubleClickRunsTheItemsActionAndMarksTheProjectUnsaved)
{
    const struct {
        QStringList path;
        const char* call;  // the recorded window call, null: none
    } cases[] = {
        {{"Program", "A.ldx"}, "openLadderDesigner"},
        {{"File", "handlers.c"}, "openCodeEditor"},
        {{"Connection", "eth"}, "editConnection"},
        {{"Tags"}, nullptr},
    };
    for (const auto& c : cases) {
        // isSaved is reset for each case, so every double click, even on Tags with no window call,
        // is shown to mark the project unsaved.
        Tdm().isSaved = true;
        dialogs.calls.clear();
        panel->doubleClick(at(c.path));
        EXPECT_FALSE(Tdm().isSaved) << c.path.join('/').toStdString();
        // Each item with an action records one window call, and Tags records none.
        EXPECT_EQ(dialogs.calls.size(), c.call ? 1u : 0u);
        // The guard keeps a missing call from indexing an empty list.
        if (c.call && !dialogs.calls.empty()) {
            EXPECT_EQ(dialogs.calls[0].kind, c.call);
        }
    }
}

TEST_F(WorkspacePanelTest, AProgramDraggedOntoAnotherInTheViewTakesItsPlace)
{
    QTreeView* view = panel->view();
    panel->resize(300, 500);
    panel->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
    // visualRect gives usable positions only for a sized, shown view with the program nodes
    // expanded.
    view->expandAll();
    const QModelIndex b = at({"Program", "B.ldx"});
    // The payload comes from the model's own mimeData, the same as a real drag would carry.
    std::unique_ptr<QMimeData> mime(panel->itemModel()->mimeData({at({"Program", "A.ldx"})}));
    const QPoint pos = view->visualRect(b).center();
    QDragEnterEvent enter(pos, Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view->viewport(), &enter);
    QDragMoveEvent move(pos, Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    // Enter and then move over the centre of B.ldx, as a real drag does; the move must be accepted
    // before any drop.
    QCoreApplication::sendEvent(view->viewport(), &move);
    EXPECT_TRUE(move.isAccepted());
    QDropEvent drop(pos, Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    drop.setDropAction(Qt::MoveAction);
    drop.ignore();  // as the window hands a drop on to its widgets
    QCoreApplication::sendEvent(view->viewport(), &drop);
    // The drop was ignored before sending, so accepted now means the view itself took it.
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_EQ(Children(*panel->itemModel(), at({"Program"})), "B.ldx A.ldx");
    EXPECT_FALSE(Tdm().isSaved);

    // Dragging over a node that takes no drop is refused.
    const QPoint tags = view->visualRect(at({"Tags", "Device", "Pump", "Pump_DI0"})).center();
    QDragMoveEvent refused(tags, Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view->viewport(), &refused);
    // An IO tag takes no drop, so the view refuses the move over it.
    EXPECT_FALSE(refused.isAccepted());
}

TEST_F(WorkspacePanelTest, TheTagEntriesCanUseTheTagDialogOfTheUserDialogs)
{
    // The tag entries now use the recorder's tagDialog, which renames the tag to next and reports
    // acceptance.
    panel->useTagDialogOfUserDialogs();
    QString next;
    dialogs.tagDialog = [&](TIOItem* tag, const QString&, const QString&, bool) {
        tag->IOName = next;
        return true;
    };
    next = "Rate";
    Entry(menuAt({"Tags", "Virtual", "Speed"}), "EditVirtualTagClick")->trigger();
    // Editing Speed through the dialog renames it to Rate, and the tree follows.
    EXPECT_TRUE(at({"Tags", "Virtual", "Rate"}).isValid());

    next = "Aardvark";
    QAction* newTag = Entry(menuAt({"Tags", "Virtual"}), "NewVirtualTag");
    EXPECT_TRUE(newTag->isEnabled());
    newTag->trigger();
    // New Virtual Tag is enabled in this mode; the new tag named Aardvark shows up first among the
    // children of Virtual.
    EXPECT_EQ(Children(*panel->itemModel(), at({"Tags", "Virtual"})), "Aardvark Alarms Rate");
    EXPECT_FALSE(Tdm().isSaved);
}

TEST_F(WorkspacePanelTest, AFolderRenamedInTheViewsEditorKeepsTheAnswer)
{
    QTreeView* view = panel->view();
    panel->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
    const QModelIndex alarms = at({"Tags", "Virtual", "Alarms"});
    view->setCurrentIndex(alarms);
    view->edit(alarms);
    // edit opens the delegate's line editor, which is found as the view's QLineEdit child.
    QLineEdit* editor = view->findChild<QLineEdit*>();
    ASSERT_TRUE(editor);
    editor->setText(" Faults ");
    QTest::keyClick(editor, Qt::Key_Return);  // the delegate commits on its next turn
    // qWaitFor keeps processing events until the commit arrives or the wait times out.
    EXPECT_TRUE(QTest::qWaitFor([&] { return alarms.data().toString() == "Faults"; }));
    // The folder item itself holds the trimmed name, not only the tree text.
    EXPECT_EQ(static_cast<TFolderCollection*>(panel->itemModel()->item(alarms))->FolderName(), "Faults");
    EXPECT_FALSE(Tdm().isSaved);
}

TEST_F(WorkspacePanelTest, AnOpenProjectLooksLikeTheReviewedPicture)
{
    // A fixed size and a fully expanded tree make the grab comparable with the stored picture.
    panel->resize(260, 420);
    panel->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
    panel->view()->expandAll();
    EXPECT_TRUE(LooksLikeTheReviewedPicture(panel->grab().toImage(),
                                            QStringLiteral(VELMARIS_SOURCE_DIR "/tests/ui/data/workspace_panel.png")));
}
