// The workspace commands: folders, programs and files, devices, connections,
// tags and the drag-and-drop rules, on a project in a temporary folder.
#include "ProjectTestFixture.h"

#include "project/uConnection.h"
#include "project/uDevice.h"
#include "project/uIOItem.h"
#include "project/uWorkspaceCommands.h"

#include <QDir>
#include <QFile>

namespace {

// Project body used by every test: two files, three ladder programs in the order A, B, C, one
// TCP/IP connection used by the device Pump with one DI channel, and virtual tags with two
// folders. The orders expected below come from it; for example, Labels(virt()) starts as Speed,
// Level, Alarms, Recipes, in the order written.
const char* const Inner = R"xml(<Files>
  <File Name="P.hwd" />
  <File Name="handlers.c" />
</Files>
<Program>
  <Logic Type="" Name="A.ldx" />
  <Logic Type="" Name="B.ldx" />
  <Logic Type="" Name="C.ldx" />
</Program>
<Connections>
  <Connection Name="eth" Interface="TCPIP" Protocol="TCPIP" IP="10.0.0.2" Port="502" Server="False" SilentTime="0" />
</Connections>
<Devices>
  <Device Name="Pump" Connection="eth" Series="User_Define(MTCPM)" Model="" NetID="1" Timeout="200" ScanTime="100" WriteAOM="0">
    <IO Type="DI" Name="Pump_DI0" RawName="DI0" />
  </Device>
</Devices>
<Virtual>
  <IO Type="Virtual" Name="Speed" />
  <IO Type="Virtual" Name="Level" />
  <Folder Name="Alarms">
    <IO Type="Virtual" Name="HighLevel" />
  </Folder>
  <Folder Name="Recipes">
    <IO Type="Virtual" Name="Recipe" />
  </Folder>
</Virtual>)xml";

// Reads the collection's own item order. Paired with NodeLabels, which reads the tree, it lets a
// test check that the model and the tree agree after a command.
QStringList Labels(const THMICollection* c)
{
    QStringList out;
    for (const auto& m : c->Items())
        out << m->Text();
    return out;
}

// The labels of a node's children in the workspace tree.
QStringList NodeLabels(const THMIItem* item)
{
    QStringList out;
    // The item must already have a tree node, and that node is taken to be a TMemoryTreeNode, the
    // kind whose children and imageIndex the tests read.
    for (const auto& c : static_cast<TMemoryTreeNode*>(item->FTreeNode)->children)
        out << c->text;
    return out;
}

} // namespace

class WorkspaceCommandsTest : public ProjectTest {
protected:
    void SetUp() override
    {
        ProjectTest::SetUp();
        // Each file named in Inner is written under P/ before the project is opened, with the
        // content "content of <name>", so rename tests can check that a moved file kept its bytes.
        for (const char* f : {"A.ldx", "B.ldx", "C.ldx", "handlers.c", "P.hwd"})
            WriteTestFile(workPath(QString("P/") + f), QByteArray("content of ") + f);
        openText(ProjectXml(QString::fromUtf8(Inner)));
        // Prompts go to the scripted dialogs: inputs and answers are used up in order, and every
        // call is recorded for texts().
        Tdm().setDialogs(&dialogs);
        // Starting from saved lets each test read isSaved as whether a command changed the
        // project.
        Tdm().isSaved = true;
        // Built after the project is open, on the same document manager the tests inspect.
        cmd = std::make_unique<TWorkspaceCommands>(Tdm());
    }
    void TearDown() override
    {
        // Detached before the base teardown, so the manager keeps no pointer to the dialogs once
        // the test ends.
        Tdm().setDialogs(nullptr);
        ProjectTest::TearDown();
    }

    TVirtualCollection* virt() const { return project().VirtualItems(); }
    TFolderCollection* folder(const QString& name) const
    {
        // Only top-level members are searched, by exact label. dynamic_cast gives null when the
        // label belongs to a tag, so a null result also shows that a folder is gone.
        for (const auto& m : virt()->Items())
            if (m->Text() == name)
                return dynamic_cast<TFolderCollection*>(m.get());
        return nullptr;
    }
    THMIItem* member(const THMICollection* c, const QString& label) const
    {
        // Returns the first member with the exact label, or null; the tests use null to assert
        // that an item was removed.
        for (const auto& m : c->Items())
            if (m->Text() == label)
                return m.get();
        return nullptr;
    }
    // Looks up by current position, so after a drop or a delete program(1) may be a different
    // program.
    TProgramItem* program(int i) const { return project().ProgramItems()->Program(i); }
    TFileItem* file(const QString& name) const
    {
        // The static_cast assumes the label belongs to a file item; a missing label still yields
        // null.
        return static_cast<TFileItem*>(member(project().FileItems(), name));
    }
    QString diskFile(const QString& name) const { return workPath("P/" + name); }

    std::unique_ptr<TWorkspaceCommands> cmd;
};

TEST_F(WorkspaceCommandsTest, NewFolderCreatesOnlyUnknownExactLabels)
{
    // The cases run in order on the same collection, so folders created by earlier cases stay for
    // later ones.
    struct Case {
        const char* answer;
        const char* created;  // null: nothing
    } cases[] = {
        {"Alarms", nullptr},   // a folder's label, exact case
        {"Speed", nullptr},    // a tag's label
        {"HighLevel", "HighLevel"}, // a folder's tag is no member of the collection
        {"   ", nullptr},
        {"alarms", "alarms"},  // another letter case is another folder
        {"  Motors ", "Motors"},
    };
    for (const Case& c : cases) {
        // Compared per case, since a rejected answer must add nothing.
        const int before = virt()->Count();
        dialogs.inputs = {c.answer};
        TFolderCollection* f = cmd->NewFolder(virt());
        EXPECT_EQ(f != nullptr, c.created != nullptr) << c.answer;
        EXPECT_EQ(virt()->Count(), before + (c.created ? 1 : 0)) << c.answer;
        if (f) {
            EXPECT_EQ(f->FolderName(), c.created);
            ASSERT_TRUE(f->FTreeNode);
            EXPECT_EQ(static_cast<TMemoryTreeNode*>(f->FTreeNode)->imageIndex, 15);
            EXPECT_EQ(tree.text(f->FTreeNode), c.created);
        }
    }
    // Each recorded input text has three "|"-separated parts. The last is the prefilled value:
    // empty for a new folder, and the current name when renaming.
    EXPECT_EQ(dialogs.texts("input").first(), "Enter Folder Name:|Folder name:|");
    // At least one case created a folder, so the project is marked as changed.
    EXPECT_FALSE(Tdm().isSaved);
}

TEST_F(WorkspaceCommandsTest, NewFolderCancelledOrUnchangedKeepsTheProjectSaved)
{
    EXPECT_FALSE(cmd->NewFolder(virt()));  // no answer: cancelled
    dialogs.inputs = {"Alarms"};
    // A label that is already taken returns null and, like the cancelled prompt, leaves the
    // project saved.
    EXPECT_FALSE(cmd->NewFolder(virt()));
    EXPECT_TRUE(Tdm().isSaved);
}

TEST_F(WorkspaceCommandsTest, RenameFolderTakesTheTrimmedAnswerWhenItDiffersExactly)
{
    // " Alarms " trims to the exact current name, so nothing changes. "ALARMS" differs only in
    // case, yet counts as a new folder name, unlike a program rename.
    TFolderCollection* f = folder("Alarms");
    dialogs.inputs = {" Alarms "};
    EXPECT_FALSE(cmd->RenameFolder(f));
    EXPECT_TRUE(Tdm().isSaved);
    EXPECT_EQ(dialogs.texts("input").first(), "Enter Folder Name:|Folder Name|Alarms");

    dialogs.inputs = {"ALARMS"};
    EXPECT_TRUE(cmd->RenameFolder(f));
    EXPECT_EQ(f->FolderName(), "ALARMS");
    EXPECT_EQ(tree.text(f->FTreeNode), "ALARMS");
    EXPECT_FALSE(Tdm().isSaved);

    EXPECT_TRUE(cmd->RenameFolderTo(f, "  "));  // an empty name is accepted
    EXPECT_EQ(f->FolderName(), "");
}

TEST_F(WorkspaceCommandsTest, DeleteFolderAsksAndTakesItsTags)
{
    dialogs.answers = {TDialogAnswer::No};
    EXPECT_FALSE(cmd->DeleteFolder(folder("Alarms")));
    EXPECT_TRUE(folder("Alarms"));
    EXPECT_TRUE(Tdm().isSaved);

    // With the scripted answers used up, the question is taken as yes, so this call deletes.
    EXPECT_TRUE(cmd->DeleteFolder(folder("Alarms")));
    EXPECT_FALSE(folder("Alarms"));
    // The folder's tag is deleted with it rather than returned to the top level.
    EXPECT_FALSE(virt()->NameExists("HighLevel"));
    EXPECT_FALSE(NodeLabels(virt()).contains("Alarms"));
    EXPECT_EQ(dialogs.texts("question"), QStringList({"Are you sure?", "Are you sure?"}));
    EXPECT_FALSE(Tdm().isSaved);
}

TEST_F(WorkspaceCommandsTest, RenameProgramKeepsItsExtensionAndMovesTheFile)
{
    // The cases act on program 0 in turn, each from the previous result. For example, "Mixer.Ldx"
    // is compared with "Mixer.ldx"; they are equal ignoring case, so nothing moves.
    struct Case {
        const char* answer;
        const char* name;  // the program's name afterwards
        bool moved;
    } cases[] = {
        {"", "A.ldx", false},
        {"a.LDX", "A.ldx", false},         // differs in letter case only
        {"Main.c", "Main.ldx", true},      // the extension stays the ladder's
        {" Mixer ", "Mixer.ldx", true},    // trimmed, extension added
        {"Mixer.Ldx", "Mixer.ldx", false}, // the extension's letter case does not count
    };
    // Tracks the name on disk. The file keeps A.ldx's content through each move.
    QString current = "A.ldx";
    for (const Case& c : cases) {
        // Reset per case so that isSaved shows only this case's effect: false exactly when the
        // file moved.
        Tdm().isSaved = true;
        EXPECT_EQ(cmd->RenameProgramTo(program(0), c.answer), c.moved) << c.answer;
        EXPECT_EQ(program(0)->LadderName, c.name) << c.answer;
        EXPECT_EQ(tree.text(program(0)->FTreeNode), c.name);
        EXPECT_EQ(Tdm().isSaved, !c.moved);
        if (c.moved) {
            EXPECT_FALSE(QFile::exists(diskFile(current))) << c.answer;
            EXPECT_EQ(ReadTestFile(diskFile(c.name)), "content of A.ldx") << c.answer;
            current = c.name;
        }
    }
}

TEST_F(WorkspaceCommandsTest, RenameProgramAsksWithTheCurrentName)
{
    // The prompt shows the current name B.ldx, and "Z" gains the ladder extension.
    dialogs.inputs = {"Z"};
    EXPECT_TRUE(cmd->RenameProgram(program(1)));
    EXPECT_EQ(dialogs.texts("input"), QStringList{"Rename Program Name:|Program Name|B.ldx"});
    EXPECT_EQ(program(1)->LadderName, "Z.ldx");
}

TEST_F(WorkspaceCommandsTest, RenameRefusesNamesThatLeaveTheFolderOrAreTaken)
{
    WriteTestFile(diskFile("stray.ldx"), "stray");
    // Each answer is refused with one warning. The answers are a path that leaves the folder,
    // another program's name ("b" becomes b.ldx, matching B.ldx ignoring case), or a file already
    // on disk (STRAY.ldx against stray.ldx).
    for (const char* answer : {"../escape.ldx", "sub/x.ldx", "sub\\x.ldx", "B.ldx", "b", "stray.ldx", "STRAY"}) {
        // Cleared so that the warning count is per answer.
        dialogs.calls.clear();
        EXPECT_FALSE(cmd->RenameProgramTo(program(0), answer)) << answer;
        EXPECT_EQ(program(0)->LadderName, "A.ldx") << answer;
        EXPECT_EQ(dialogs.texts("warning").size(), 1) << answer;
    }
    EXPECT_EQ(ReadTestFile(diskFile("A.ldx")), "content of A.ldx");
    EXPECT_EQ(ReadTestFile(diskFile("B.ldx")), "content of B.ldx");
    EXPECT_EQ(ReadTestFile(diskFile("stray.ldx")), "stray");
    // The parent-folder answer must create nothing outside P.
    EXPECT_FALSE(QFile::exists(workPath("escape.ldx")));
    EXPECT_TRUE(Tdm().isSaved);
}

TEST_F(WorkspaceCommandsTest, RenameProgramWithoutItsFileOnlyRenames)
{
    // With the file gone, only the program's name changes, and no file appears under the new name.
    QFile::remove(diskFile("C.ldx"));
    EXPECT_TRUE(cmd->RenameProgramTo(program(2), "D"));
    EXPECT_EQ(program(2)->LadderName, "D.ldx");
    EXPECT_FALSE(QFile::exists(diskFile("D.ldx")));
}

TEST_F(WorkspaceCommandsTest, RenameFileMovesItButNotAFrameDocument)
{
    // "logic.h" keeps the file's own extension and becomes logic.c, moved on disk with its
    // content.
    dialogs.inputs = {"logic.h"};
    EXPECT_TRUE(cmd->RenameFile(file("handlers.c")));
    EXPECT_EQ(dialogs.texts("input"), QStringList{"Rename File Name:|File Name|handlers.c"});
    EXPECT_TRUE(file("logic.c"));
    EXPECT_EQ(ReadTestFile(diskFile("logic.c")), "content of handlers.c");

    // A .hwd frame document is refused, both in the project and on disk.
    EXPECT_FALSE(cmd->RenameFileTo(file("P.hwd"), "Q.hwd"));
    EXPECT_TRUE(file("P.hwd"));
    EXPECT_TRUE(QFile::exists(diskFile("P.hwd")));
}

TEST_F(WorkspaceCommandsTest, DeleteProgramAndFileKeepTheirFilesOnDisk)
{
    // Refused once, then accepted by default. Deleting removes the program from the collection and
    // the tree but leaves B.ldx on disk.
    dialogs.answers = {TDialogAnswer::No};
    EXPECT_FALSE(cmd->DeleteProgram(program(1)));
    EXPECT_EQ(Labels(project().ProgramItems()), QStringList({"A.ldx", "B.ldx", "C.ldx"}));
    EXPECT_TRUE(Tdm().isSaved);

    EXPECT_TRUE(cmd->DeleteProgram(program(1)));
    EXPECT_EQ(Labels(project().ProgramItems()), QStringList({"A.ldx", "C.ldx"}));
    EXPECT_EQ(NodeLabels(project().ProgramItems()), QStringList({"A.ldx", "C.ldx"}));
    EXPECT_TRUE(QFile::exists(diskFile("B.ldx")));

    // Removes only the project entry; handlers.c stays on disk.
    EXPECT_TRUE(cmd->DeleteFile(file("handlers.c")));
    EXPECT_FALSE(file("handlers.c"));
    EXPECT_TRUE(QFile::exists(diskFile("handlers.c")));
    EXPECT_FALSE(Tdm().isSaved);
}

TEST_F(WorkspaceCommandsTest, AFrameDocumentCannotBeDeleted)
{
    // Refused before any question is asked, leaving the project saved.
    EXPECT_FALSE(cmd->DeleteFile(file("P.hwd")));
    EXPECT_TRUE(file("P.hwd"));
    EXPECT_TRUE(dialogs.texts("question").isEmpty());
    EXPECT_TRUE(Tdm().isSaved);
}

TEST_F(WorkspaceCommandsTest, DevicesAreRenamedThroughTheInputBoxAndDeletedWithoutAsking)
{
    THMIDeviceItem* pump = project().DeviceItems()->Device(0);
    // The prompt shows the current name. Channel names carry the device name as a prefix and
    // follow the rename.
    dialogs.inputs = {"Valve"};
    EXPECT_TRUE(cmd->RenameDevice(pump));
    EXPECT_EQ(dialogs.texts("input"), QStringList{"Change Device Name|New Name|Pump"});
    EXPECT_EQ(pump->IOItems()->IO(0)->IOName, "Valve_DI0");

    // The connection is in use until its device goes.
    THMIConnectionItem* eth = project().ConnectionItems()->ConnectionItem(0);
    // Refused with a warning that names the device by its new name.
    EXPECT_FALSE(cmd->DeleteConnection(eth));
    EXPECT_EQ(dialogs.texts("warning"), QStringList{"You must delete dependent device [Valve] first!"});
    // A device goes without a question, which frees the connection.
    EXPECT_TRUE(cmd->DeleteDevice(pump));
    EXPECT_EQ(project().DeviceItems()->Count(), 0);
    EXPECT_TRUE(dialogs.texts("question").isEmpty());
    EXPECT_TRUE(cmd->DeleteConnection(eth));
    EXPECT_EQ(project().ConnectionItems()->Count(), 0);
}

TEST_F(WorkspaceCommandsTest, ANewDeviceIsKeptWhenTheDialogAcceptsAValidName)
{
    const struct {
        const char* name;
        bool ok;  // the dialog's answer
        bool kept;
    } cases[] = {
        {"Valve", false, false},
        {"pump", true, false},  // the name of another device, ignoring case
        {"  ", true, false},
        {"Valve", true, true},
    };
    for (const auto& c : cases) {
        dialogs.calls.clear();
        Tdm().isSaved = true;
        // The callback stands for the device dialog: it fills the new device, and its return value
        // is the dialog's answer. It captures the case by reference.
        THMIDeviceItem* device = cmd->NewDevice([&](THMIDeviceItem* d) {
            d->setDeviceName(c.name);
            d->AddIO(0, ioDI, "DI0", QString(c.name) + "_DI0", QString(), 0, 0, 0, 0);
            return c.ok;
        });
        // A device is kept only when the dialog accepts a non-blank name that no device uses,
        // compared ignoring case. A warning comes only when the dialog accepts a name that is then
        // rejected.
        EXPECT_EQ(device != nullptr, c.kept) << c.name;
        EXPECT_EQ(project().DeviceItems()->Count(), c.kept ? 2 : 1) << c.name;
        EXPECT_EQ(NodeLabels(project().DeviceItems()), c.kept ? QStringList({"Pump", "Valve"}) : QStringList{"Pump"});
        EXPECT_EQ(dialogs.texts("warning").size(), c.ok && !c.kept ? 1 : 0) << c.name;
        EXPECT_EQ(Tdm().isSaved, !c.kept);
        if (device) {
            EXPECT_EQ(NodeLabels(device), QStringList{"Valve_DI0"});
        }
    }
    // With the project closed, NewDevice returns null without calling the dialog.
    project().setIsOpen(false);
    EXPECT_FALSE(cmd->NewDevice([](THMIDeviceItem*) {
        ADD_FAILURE() << "no dialog without an open project";
        return true;
    }));
}

TEST_F(WorkspaceCommandsTest, EditedDevicesAndConnectionsShowTheirNewNames)
{
    THMIDeviceItem* pump = project().DeviceItems()->Device(0);
    // The callback's false stands for a cancelled dialog; EditDevice returns it and leaves the
    // project saved.
    EXPECT_FALSE(cmd->EditDevice(pump, [](THMIDeviceItem* d) { d->setDeviceName("Cancelled"); return false; }));
    EXPECT_TRUE(Tdm().isSaved);
    EXPECT_TRUE(cmd->EditDevice(pump, [](THMIDeviceItem* d) { d->setDeviceName("Valve"); return true; }));
    EXPECT_EQ(NodeLabels(project().DeviceItems()), QStringList{"Valve"});
    EXPECT_FALSE(Tdm().isSaved);

    THMIConnectionItem* eth = project().ConnectionItems()->ConnectionItem(0);
    EXPECT_TRUE(cmd->EditConnection(eth, [](THMIConnectionItem* c) { c->setName("lan"); return true; }));
    EXPECT_EQ(NodeLabels(project().ConnectionItems()), QStringList{"lan"});

    // NewConnection takes a factory. A null result counts as cancelled; otherwise the connection
    // is added after the existing ones and shown in the tree.
    EXPECT_FALSE(cmd->NewConnection([] { return std::unique_ptr<THMIConnectionItem>(); }));  // cancelled
    THMIConnectionItem* added = cmd->NewConnection([] {
        auto c = std::make_unique<TUARTConnection>();
        c->setName("ser");
        return c;
    });
    ASSERT_TRUE(added);
    EXPECT_EQ(NodeLabels(project().ConnectionItems()), QStringList({"lan", "ser"}));
}

TEST_F(WorkspaceCommandsTest, AddConnectionNeedsAnOpenProjectAndAFreeName)
{
    auto make = [](const char* name) {
        auto c = std::make_unique<TTCPIPConnection>();
        c->setName(name);
        return c;
    };
    // "eth" is taken, giving a warning and null. "Eth" passes because connection names compare by
    // exact case, unlike device names.
    EXPECT_FALSE(cmd->AddConnection(make("eth")));
    EXPECT_EQ(dialogs.texts("warning").size(), 1);
    THMIConnectionItem* added = cmd->AddConnection(make("Eth"));  // exact case
    ASSERT_TRUE(added);
    EXPECT_EQ(NodeLabels(project().ConnectionItems()), QStringList({"eth", "Eth"}));

    // A closed project refuses any connection.
    project().setIsOpen(false);
    EXPECT_FALSE(cmd->AddConnection(make("other")));
}

TEST_F(WorkspaceCommandsTest, DeleteTagAsksForVirtualTagsOnly)
{
    // A device channel is deleted without a question.
    TIOItem* channel = project().DeviceItems()->Device(0)->IOItems()->IO(0);
    EXPECT_TRUE(cmd->DeleteTag(channel));
    EXPECT_TRUE(dialogs.texts("question").isEmpty());

    // A virtual tag asks first: the scripted No keeps it, and the next call is accepted by
    // default.
    dialogs.answers = {TDialogAnswer::No};
    EXPECT_FALSE(cmd->DeleteTag(static_cast<TIOItem*>(member(virt(), "Speed"))));
    EXPECT_TRUE(cmd->DeleteTag(static_cast<TIOItem*>(member(virt(), "Speed"))));
    EXPECT_FALSE(member(virt(), "Speed"));
}

TEST_F(WorkspaceCommandsTest, DroppingAProgramPutsItAtTheTargetsPlace)
{
    struct Case {
        int dragged, target;
        QStringList order;
    } cases[] = {
        {0, 0, {"A.ldx", "B.ldx", "C.ldx"}},
        {0, 2, {"B.ldx", "C.ldx", "A.ldx"}},
        {2, 0, {"C.ldx", "A.ldx", "B.ldx"}},
        {1, 2, {"A.ldx", "C.ldx", "B.ldx"}},
    };
    for (const Case& c : cases) {
        // Reopening from P/P.hxp resets the order to A, B, C, so every case starts alike.
        reopen(workPath("P/P.hxp"));
        Tdm().isSaved = true;
        // Dragging 0 onto 2 puts A at C's place, giving B, C, A; dragging 2 onto 0 gives C, A, B.
        // Dropping a program on itself changes nothing and keeps the project saved.
        const bool moved = c.dragged != c.target;
        EXPECT_EQ(cmd->Drop(program(c.dragged), program(c.target)), moved);
        EXPECT_EQ(Labels(project().ProgramItems()), c.order);
        EXPECT_EQ(NodeLabels(project().ProgramItems()), c.order);
        EXPECT_EQ(Tdm().isSaved, !moved);
    }
}

TEST_F(WorkspaceCommandsTest, DroppingTagsMovesThemBetweenFoldersAndVirtual)
{
    THMIItem* speed = member(virt(), "Speed");
    // In a folder, the tag goes after the folder's own tags, and its FParent follows.
    EXPECT_TRUE(cmd->Drop(speed, folder("Alarms")));
    EXPECT_EQ(Labels(folder("Alarms")), QStringList({"HighLevel", "Speed"}));
    EXPECT_EQ(NodeLabels(folder("Alarms")), QStringList({"HighLevel", "Speed"}));
    EXPECT_EQ(speed->FParent, folder("Alarms"));

    EXPECT_TRUE(cmd->Drop(speed, folder("Recipes")));  // folder to folder
    EXPECT_EQ(Labels(folder("Recipes")), QStringList({"Recipe", "Speed"}));
    EXPECT_EQ(NodeLabels(folder("Alarms")), QStringList({"HighLevel"}));

    // Back at the top, the tree lists children sorted by label, folders and tags together.
    EXPECT_TRUE(cmd->Drop(speed, virt()));  // back to the top, sorted
    EXPECT_EQ(NodeLabels(virt()), QStringList({"Alarms", "Level", "Recipes", "Speed"}));
    EXPECT_EQ(NodeLabels(folder("Recipes")), QStringList({"Recipe"}));
    EXPECT_FALSE(Tdm().isSaved);

    // The moved tags are written where they now are.
    Tdm().SaveProjectFiles();
    reopen(workPath("P/P.hxp"));
    EXPECT_EQ(Labels(virt()), QStringList({"Level", "Alarms", "Recipes", "Speed"}));
}

TEST_F(WorkspaceCommandsTest, OtherDropsDoNothing)
{
    THMIItem* channel = project().DeviceItems()->Device(0)->IOItems()->IO(0);
    THMIItem* level = member(virt(), "Level");
    THMIItem* highLevel = member(folder("Alarms"), "HighLevel");
    // Each pair is refused: a device channel into a folder or the top level, a program onto a
    // folder, a tag onto its own parent or onto a program, a folder dropped anywhere, and null on
    // either side.
    const std::pair<THMIItem*, THMIItem*> drops[] = {
        {channel, folder("Alarms")},       // a channel tag
        {channel, virt()},
        {program(0), folder("Alarms")},    // a program on a folder
        {level, virt()},                   // already there
        {level, program(0)},
        {highLevel, folder("Alarms")},     // its own folder
        {folder("Alarms"), folder("Recipes")},
        {folder("Alarms"), virt()},
        {nullptr, virt()},
        {level, nullptr},
    };
    for (const auto& [dragged, target] : drops)
        EXPECT_FALSE(cmd->Drop(dragged, target));
    // Nothing has changed: the orders are as loaded, and the project is still saved.
    EXPECT_EQ(Labels(virt()), QStringList({"Speed", "Level", "Alarms", "Recipes"}));
    EXPECT_EQ(Labels(folder("Alarms")), QStringList({"HighLevel"}));
    EXPECT_TRUE(Tdm().isSaved);
}

TEST_F(WorkspaceCommandsTest, DropTargetsAreProgramsFoldersAndVirtual)
{
    // AcceptsDrop is static and judges the target alone. A program, a folder or the virtual
    // collection is accepted; the program collection itself, device and IO collections, a single
    // tag and null are refused.
    EXPECT_TRUE(TWorkspaceCommands::AcceptsDrop(program(0)));
    EXPECT_TRUE(TWorkspaceCommands::AcceptsDrop(folder("Alarms")));
    EXPECT_TRUE(TWorkspaceCommands::AcceptsDrop(virt()));
    for (const THMIItem* other : {static_cast<const THMIItem*>(project().ProgramItems()),
                                  static_cast<const THMIItem*>(project().DeviceItems()),
                                  static_cast<const THMIItem*>(project().IOItems()),
                                  static_cast<const THMIItem*>(member(virt(), "Level")),
                                  static_cast<const THMIItem*>(project().DeviceItems()->Device(0)->IOItems()),
                                  static_cast<const THMIItem*>(nullptr)})
        EXPECT_FALSE(TWorkspaceCommands::AcceptsDrop(other));
}

// Renaming the device of a real project reaches its ladder program.
TEST_F(WorkspaceCommandsTest, ADeviceRenameReachesTheExampleLadder)
{
    // The example is copied into the work folder, so the rename rewrites a copy.
    TTestInstall::copyFromSource("examples/Bottling", workPath("Bottling"));
    reopen(workPath("Bottling/Bottling.hxp"));
    const QString ladder = workPath("Bottling/Bottling.ldx");
    const QString before = QString::fromUtf8(ReadTestFile(ladder));
    // Guards that the copy refers to the device's channels before renaming.
    ASSERT_TRUE(before.contains("VarName=\"LineIO_DI0\""));

    THMIDeviceItem* device = project().DeviceItems()->FindDevice("LineIO");
    ASSERT_TRUE(device);
    EXPECT_TRUE(cmd->RenameDeviceTo(device, "Filler"));
    const QString after = QString::fromUtf8(ReadTestFile(ladder));
    // No old prefix remains, the count of renamed references matches, and swapping the prefix back
    // gives the old text. Removing U+FEFF keeps a byte-order mark from deciding the comparison.
    EXPECT_FALSE(after.contains("VarName=\"LineIO_"));
    EXPECT_EQ(after.count("VarName=\"Filler_"), before.count("VarName=\"LineIO_"));
    EXPECT_EQ(QString(after).replace("Filler_", "LineIO_").remove(QChar(0xFEFF)),
              QString(before).remove(QChar(0xFEFF)));
}
