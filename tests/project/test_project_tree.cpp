// The project item tree: the fixed top, walking, lookups, item actions and the
// data module's view of the project.
#include "ProjectTestFixture.h"

#include "project/uConnection.h"
#include "project/uDevice.h"
#include "project/uErrors.h"
#include "project/uIniObject.h"
#include "project/uIOItem.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Checks the project item tree through the ProjectTest fixture's tree and dialog recorders.
// Helpers add files, programs, TCP/IP connections, devices, folders and tags straight into the
// project() collections, and buildSample puts one of each together. The tests cover the fixed top
// nodes and their icons, and the order Foreach visits items in. They also check the case rules of
// name and file lookups, how Refresh rebuilds nodes, and how Delete and Insert hand ownership
// over. Further checks cover double-click dispatch to editor windows, tag and handle lists, and
// the file names Tdm() derives from a project path.
class ProjectTreeTest : public ProjectTest {
protected:
    TFileItem* addFile(const QString& name)
    {
        auto* f = project().FileItems()->Add<TFileItem>();
        f->setFileName(name);
        return f;
    }
    TProgramItem* addProgram(const QString& name)
    {
        auto* p = project().ProgramItems()->Add<TProgramItem>();
        p->LadderName = name;
        return p;
    }
    TTCPIPConnection* addConnection(const QString& name)
    {
        auto* c = project().ConnectionItems()->Add<TTCPIPConnection>();
        c->setName(name);
        return c;
    }
    THMIDeviceItem* addDevice(const QString& name, const QString& series, THMIConnectionItem* conn)
    {
        auto* d = project().DeviceItems()->Add<THMIDeviceItem>();
        d->setDeviceName(name);
        d->setDeviceSeries(series);
        d->setConnection(conn);
        return d;
    }
    TFolderCollection* addFolder(THMICollection* owner, const QString& name)
    {
        auto* f = owner->Add<TFolderCollection>();
        f->setFolderName(name);
        return f;
    }
    static TIOItem* addTag(THMICollection* owner, const QString& name)
    {
        auto* t = static_cast<TIOItem*>(owner->Add());
        t->IOName = name;
        return t;
    }

    // A file, a program, a connection, a device with three tags, two virtual tags in a folder.
    void buildSample()
    {
        addFile("P.hwd");
        addProgram("P.ldx");
        THMIDeviceItem* dev = addDevice("Dev", "User_Define(MTCPM)", addConnection("TCP1"));
        for (const char* t : {"a", "b", "c"})
            dev->AddIO(0, ioDI, "DI0", t, "", 0, 0, 0, 0);
        TFolderCollection* folder = addFolder(project().VirtualItems(), "F");
        addTag(folder, "v1");
        addTag(folder, "v2");
    }

    static TMemoryTreeNode* node(THMIItem* item) { return static_cast<TMemoryTreeNode*>(item->FTreeNode); }
};

TEST_F(ProjectTreeTest, FreshProjectShowsOnlyTheFixedTop)
{
    EXPECT_EQ(tree.dump(), "File\nProgram\nConnection\nTags\n  Device\n  Virtual\n");
    std::vector<int> icons;
    for (const auto& top : tree.topLevel())
        icons.push_back(top->imageIndex);
    EXPECT_EQ(icons, (std::vector<int>{15, 4, 17, 8}));
    const TMemoryTreeNode* tags = tree.topLevel()[3].get();
    EXPECT_TRUE(tags->expanded);
    EXPECT_EQ(tags->children[0]->imageIndex, 10);
    EXPECT_EQ(tags->children[1]->imageIndex, 8);
    EXPECT_EQ(tags->children[1]->data, project().VirtualItems());
    EXPECT_EQ(project().IOItems()->Count(), 0);
    EXPECT_EQ(project().Version(), "1.4");
    EXPECT_FALSE(project().IsOpen());
    EXPECT_EQ(project().INI(), nullptr);
}

TEST_F(ProjectTreeTest, CloseAndInitShowTheFixedTopAgain)
{
    buildSample();
    project().Refresh();
    Tdm().CloseProject();
    EXPECT_EQ(tree.dump(), "");
    EXPECT_EQ(dialogs.texts("status0"), QStringList{""});
    EXPECT_EQ(dialogs.texts("status1"), QStringList{""});
    Tdm().InitProject(&tree);
    EXPECT_EQ(tree.dump(), "File\nProgram\nConnection\nTags\n  Device\n  Virtual\n");
}

TEST_F(ProjectTreeTest, ForeachVisitsCollectionsBeforeTheirMembersInProjectOrder)
{
    buildSample();
    QStringList visited;
    project().Foreach([&](THMIItem* item) { visited << item->Text(); });
    EXPECT_EQ(visited, (QStringList{"File", "P.hwd", "Program", "P.ldx", "Connection", "TCP1", "Device", "Dev",
                                    "Tags", "a", "b", "c", "Virtual", "F", "v1", "v2"}));
}

TEST_F(ProjectTreeTest, NameExistsAnswersForMembersNotForFolderLabels)
{
    buildSample();
    TVirtualCollection* virt = project().VirtualItems();
    EXPECT_TRUE(virt->NameExists("v2"));
    EXPECT_FALSE(virt->NameExists("V2"));  // exact case
    EXPECT_FALSE(virt->NameExists("F"));
    EXPECT_TRUE(project().DeviceItems()->NameExists("Dev"));
}

TEST_F(ProjectTreeTest, FolderCreatesItemsOfTheNearestTagCollection)
{
    buildSample();
    TFolderCollection* virtFolder = addFolder(project().VirtualItems(), "Outer");
    TFolderCollection* nested = addFolder(virtFolder, "Inner");
    EXPECT_NE(dynamic_cast<TVirtualItem*>(nested->CreateItem().get()), nullptr);

    THMIDeviceItem* dev = project().DeviceItems()->Device(0);
    TFolderCollection* devFolder = addFolder(dev->IOItems(), "G");
    const std::unique_ptr<THMIItem> channel = devFolder->CreateItem();
    EXPECT_NE(dynamic_cast<TIOItem*>(channel.get()), nullptr);
    EXPECT_EQ(dynamic_cast<TVirtualItem*>(channel.get()), nullptr);

    EXPECT_TRUE(devFolder->BelongTo<THMIDeviceItem>());
    EXPECT_FALSE(devFolder->BelongTo<TVirtualCollection>());
    EXPECT_TRUE(nested->BelongTo<TFolderCollection>());
    EXPECT_FALSE(virtFolder->BelongTo<TFolderCollection>());  // the item itself is not tested
}

TEST_F(ProjectTreeTest, FolderElementsLoadWithTheirMembersAndANestedFolderAsATag)
{
    openText(ProjectXml(R"(<Virtual><Folder Name="F"><IO Type="Virtual" Name="v1" /><Folder Name="Inner"><IO Name="x" /></Folder></Folder></Virtual>)"));
    ASSERT_EQ(project().VirtualItems()->Count(), 1);
    auto* folder = dynamic_cast<TFolderCollection*>(project().VirtualItems()->getItems(0));
    ASSERT_NE(folder, nullptr);
    EXPECT_EQ(folder->FolderName(), "F");
    ASSERT_EQ(folder->Count(), 2);
    auto* inner = dynamic_cast<TVirtualItem*>(folder->getItems(1));
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->IOName, "Inner");
    EXPECT_EQ(inner->FParent, folder);
    folder->setText("Renamed");
    EXPECT_EQ(node(folder)->text, "Renamed");
    EXPECT_EQ(folder->FolderName(), "Renamed");
}

TEST_F(ProjectTreeTest, FileLookupsIgnoreCaseConnectionLookupDoesNot)
{
    buildSample();
    EXPECT_TRUE(project().FileItems()->FileExists("p.HWD"));
    EXPECT_FALSE(project().FileItems()->FileExists("P.hw"));
    EXPECT_TRUE(project().ProgramItems()->FileExists("p.LDX"));
    EXPECT_NE(project().ConnectionItems()->GetConnectionByName("TCP1"), nullptr);
    EXPECT_EQ(project().ConnectionItems()->GetConnectionByName("tcp1"), nullptr);
}

TEST_F(ProjectTreeTest, FileNameKeepsTheNamePartOfEitherSeparator)
{
    const struct {
        const char* given;
        const char* kept;
    } cases[] = {{"C:\\Projects\\P\\Main.hwd", "Main.hwd"}, {"/home/u/P/util.c", "util.c"},
                 {"mixed/dir\\x.h", "x.h"}, {"plain.hwd", "plain.hwd"}, {"dir/", ""}};
    for (const auto& c : cases)
        EXPECT_EQ(addFile(c.given)->FileName(), c.kept) << c.given;
}

TEST_F(ProjectTreeTest, RefreshRebuildsFileAndProgramNodesAndSortsOnlyFiles)
{
    for (const char* f : {"b.hwd", "A.c", "c.h"})
        addFile(f);
    for (const char* p : {"z.ldx", "a.ldx"})
        addProgram(p);
    project().FileItems()->Refresh();
    project().ProgramItems()->Refresh();
    project().FileItems()->Refresh();  // again: nodes are rebuilt, not added twice
    EXPECT_EQ(tree.dump(), "File\n  A.c\n  b.hwd\n  c.h\nProgram\n  z.ldx\n  a.ldx\nConnection\nTags\n  Device\n  Virtual\n");
    EXPECT_EQ(node(project().FileItems()->File(0))->text, "b.hwd");  // node kept its item
    EXPECT_EQ(node(project().FileItems()->File(0))->imageIndex, 16);
    EXPECT_EQ(node(project().ProgramItems()->Program(0))->imageIndex, 5);
}

TEST_F(ProjectTreeTest, DeleteFreesOrHandsOverAndInsertAttaches)
{
    buildSample();
    project().Refresh();
    TFileCollection* files = project().FileItems();
    TFileItem* second = addFile("two.c");
    files->Refresh();

    std::unique_ptr<THMIItem> kept = files->Delete(second, false);
    EXPECT_EQ(kept.get(), second);
    EXPECT_EQ(kept->FTreeNode, nullptr);
    EXPECT_EQ(kept->FParent, nullptr);
    EXPECT_EQ(tree.dump().count("two.c"), 0);

    files->Insert(0, std::move(kept));
    EXPECT_EQ(files->IndexOf(second), 0);
    EXPECT_EQ(second->FParent, files);

    std::unique_ptr<THMIItem> moved = files->Delete(0);  // the node stays
    EXPECT_EQ(moved.get(), second);
    EXPECT_EQ(files->Count(), 1);
    EXPECT_EQ(files->Delete(moved.get(), true), nullptr);  // not a member: nothing happens
    EXPECT_EQ(files->Delete(5), nullptr);

    // Deleting a folder removes its subtree and frees its members.
    TFolderCollection* folder = static_cast<TFolderCollection*>(project().VirtualItems()->getItems(0));
    EXPECT_EQ(project().VirtualItems()->Delete(folder, true), nullptr);
    EXPECT_EQ(tree.dump().count("v1"), 0);
    EXPECT_EQ(project().VirtualItems()->Count(), 0);
}

TEST_F(ProjectTreeTest, DoubleClickOpensTheFileInTheWindowOfItsKind)
{
    const QString saved = QDir::currentPath();
    Tdm().NewProject(workPath("Proj/Proj.hxp"));
    const QString dir = Tdm().ProjectDir();
    addFile("Main.HWD");
    addFile("util.c");
    addFile("notes.txt");
    addProgram("sub\\Logic.ldx");
    project().Refresh();
    for (const auto& f : project().FileItems()->Items()) {
        project().CurrentTreeNode = f->FTreeNode;
        project().DblClick();
    }
    project().ProgramItems()->Program(0)->DblClick();
    EXPECT_EQ(dialogs.texts("openFrameEditor"), QStringList{dir + "Main.HWD"});
    EXPECT_EQ(dialogs.texts("openCodeEditor"), QStringList{dir + "util.c:1"});
    EXPECT_EQ(dialogs.texts("openLadderDesigner"), QStringList{dir + "Logic.ldx"});
    EXPECT_EQ(QDir::currentPath(), saved);  // the windows get full paths: the current folder stays

    project().CurrentTreeNode = nullptr;
    EXPECT_EQ(project().GetFocusData(), nullptr);
    project().DblClick();  // nothing focused: nothing happens
}

TEST_F(ProjectTreeTest, TagAndHandleListsAndDeviceLookup)
{
    buildSample();
    THMIDeviceItem* gateway = addDevice("Gate-1", "QGX_series", project().ConnectionItems()->ConnectionItem(0));
    addDevice("Other", "qgx_series", project().ConnectionItems()->ConnectionItem(0));
    TIOItem* gateTag = gateway->AddIO(0, ioDI, "DI0", "g", "", 0, 0, 0, 0);

    TItemList vars;
    project().GetVarList(vars);
    QStringList names;
    for (const auto& [name, item] : vars)
        names << name;
    EXPECT_EQ(names, (QStringList{"a", "b", "c", "g", "v1", "v2"}));

    TItemList handles;
    project().GetHandleList(handles);
    ASSERT_EQ(handles.size(), 2u);
    EXPECT_EQ(handles[0].first, "TCP1");
    EXPECT_EQ(handles[1].first, "Gate_1_handle");
    EXPECT_EQ(handles[1].second, gateway);

    EXPECT_EQ(project().FindDeviceByIOItem(gateTag), gateway);
    EXPECT_EQ(project().FindDeviceByIOItem(static_cast<TIOItem*>(vars.back().second)), nullptr);
    EXPECT_EQ(project().ConnectionItem(0)->Name(), "TCP1");
    EXPECT_EQ(project().ConnectionItem(1), nullptr);
}

TEST_F(ProjectTreeTest, DataModuleNamesTheProjectsFiles)
{
    const QString name = workPath("New Proj/NP.hxp");
    Tdm().NewProject(name);
    EXPECT_TRUE(QFileInfo(workPath("New Proj/[Pictures]")).isDir());
    EXPECT_EQ(Tdm().ProjectName(), name);
    EXPECT_EQ(Tdm().ProjectDir(), workPath("New Proj/"));
    EXPECT_EQ(Tdm().GetDrawingName(), workPath("New Proj/NP.hwd"));
    EXPECT_EQ(Tdm().FProjectFiles, QStringList{workPath("New Proj/NP.hwd")});
    EXPECT_EQ(Tdm().LadderName(), workPath("New Proj/NP.ldx"));
    EXPECT_EQ(Tdm().HMIName(), "");
    ASSERT_NE(project().INI(), nullptr);
    EXPECT_EQ(project().INI()->FileName(), workPath("New Proj/NP.hini"));
    EXPECT_TRUE(project().IsNewProject());
    EXPECT_FALSE(Tdm().ProjectExists());

    addFile("util.c");
    addFile("Second.HWD");
    addProgram("Main.ldx");
    EXPECT_EQ(Tdm().HMIName(), "Second.HWD");
    EXPECT_EQ(Tdm().LadderName(), "Main.ldx");

    Tdm().isSaved = true;
    EXPECT_FALSE(Tdm().AddProjectFile(workPath("new proj/np.HWD")));
    EXPECT_FALSE(Tdm().isSaved);
    EXPECT_TRUE(Tdm().AddProjectFile("other.hwd"));
    EXPECT_TRUE(Tdm().RemoveProjectFile("OTHER.hwd"));
    EXPECT_FALSE(Tdm().RemoveProjectFile("other.hwd"));
    EXPECT_EQ(Tdm().FProjectFiles.size(), 1);
}

TEST_F(ProjectTreeTest, NewProjectReportsAFolderItCannotCreate)
{
    WriteTestFile(workPath("blocker"), "a file, not a folder");
    EXPECT_THROW(Tdm().NewProject(workPath("blocker/NP.hxp")), Exception);
}

TEST_F(ProjectTreeTest, DownloadInterfaceFollowsTheProjectSelectionOnDualModels)
{
    Tdm().NewProject(workPath("D/D.hxp"));
    project().INI()->WriteInteger("EthernetController", "DL_Sel", 1);
    const struct {
        const char* model;
        TDownloadInterface expected;
    } cases[] = {{"ZNT-7000", diUSB}, {"ZNT-2800", diSerial}, {"ZNT-4300", diEthernet}};
    for (const auto& c : cases) {
        Tdm().SetPadType(c.model, hoLandscape);
        EXPECT_EQ(project().CurrentDownloadInterface(), c.expected) << c.model;
    }
    project().INI()->WriteInteger("EthernetController", "DL_Sel", 0);
    Tdm().SetPadType("ZNT-7000", hoLandscape);
    EXPECT_EQ(project().CurrentDownloadInterface(), diEthernet);
}

} // namespace
