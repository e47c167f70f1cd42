// The workspace item model: filled by the project, checked by
// QAbstractItemModelTester through every change, renamed in place and
// rearranged by drops.
#include "WorkspaceFixture.h"

#include "project/uIOItem.h"
#include "ui/uWorkspaceModel.h"

#include <QAbstractItemModelTester>
#include <QMimeData>
#include <QPersistentModelIndex>

namespace {

// The model as an outline, "text [icon]" lines indented by two blanks a level.
std::string Outline(const QAbstractItemModel& m, const QModelIndex& parent = QModelIndex(), int depth = 0)
{
    // Walks the tree depth-first, each parent before its children, so every child line follows its
    // parent directly; lines at depth 0 have no indent.
    std::string out;
    for (int r = 0; r < m.rowCount(parent); ++r) {
        // Only column 0 is read; the outline ignores any other columns.
        const QModelIndex i = m.index(r, 0, parent);
        // The image index role is printed next to the text, so a changed icon fails the comparison
        // just as a changed name does.
        out += (QString(depth * 2, ' ') + i.data().toString() + " ["
                + i.data(TWorkspaceModel::ImageIndexRole).toString() + "]\n").toStdString()
               + Outline(m, i, depth + 1);
    }
    return out;
}

} // namespace

// Fixture that attaches a workspace model to the data module and watches it with
// QAbstractItemModelTester from before the project fills it, so every insert, move and reset the
// tests cause is checked.
class WorkspaceModelTest : public WorkspaceTest {
protected:
    void SetUp() override
    {
        WorkspaceTest::SetUp();
        model = std::make_unique<TWorkspaceModel>(Tdm());
        // In Fatal mode a breach of the model contract aborts the test at once instead of only
        // being logged.
        tester = std::make_unique<QAbstractItemModelTester>(
            model.get(), QAbstractItemModelTester::FailureReportingMode::Fatal);
        // The project is initialised after the tester is attached, so the first fill of the tree
        // is checked as well.
        Tdm().InitProject(model.get());
    }
    void TearDown() override
    {
        // The project is closed while the model and tester still exist, then the tester is
        // destroyed before the model it watches.
        Tdm().CloseProject();
        tester.reset();
        model.reset();
        WorkspaceTest::TearDown();
    }
    QModelIndex at(const QStringList& path) const { return Find(*model, path); }
    // The mime data of a drag of the node at path.
    std::unique_ptr<QMimeData> drag(const QStringList& path) const
    {
        // QAbstractItemModel::mimeData hands ownership of the new object to the caller, so it is
        // wrapped at once.
        return std::unique_ptr<QMimeData>(model->mimeData({at(path)}));
    }
    bool drop(const QStringList& from, const QStringList& onto)
    {
        const auto mime = drag(from);
        // Row and column -1 mean a drop onto the target node itself, not between its children.
        return model->dropMimeData(mime.get(), Qt::MoveAction, -1, -1, at(onto));
    }

    std::unique_ptr<TWorkspaceModel> model;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

TEST_F(WorkspaceModelTest, AFreshProjectShowsTheFixedTopWithItsIcons)
{
    // A fresh project shows only the fixed top nodes, with Device and Virtual under Tags.
    EXPECT_EQ(Outline(*model), "File [15]\nProgram [4]\nConnection [17]\nTags [8]\n  Device [10]\n  Virtual [8]\n");
    EXPECT_TRUE(model->isExpanded(at({"Tags"})));
}

TEST_F(WorkspaceModelTest, AnOpenedProjectFillsTheTree)
{
    openProject(model.get());
    EXPECT_EQ(Outline(*model),
              "File [15]\n  handlers.c [16]\n  P.hwd [16]\nProgram [4]\n  A.ldx [5]\n  B.ldx [5]\n"
              "Connection [17]\n  eth [18]\nTags [8]\n  Device [10]\n    Pump [9]\n      Pump_DI0 [7]\n      Pump_ENABLE_DI [7]\n"
              "      Pump_ENABLE_DEVICE [7]\n      Pump_ERROR [7]\n"
              "  Virtual [8]\n    Alarms [15]\n      HighLevel [9]\n    Speed [9]\n");
    // item maps a tree index to its project item, and indexOf maps it back; Program(1) is the
    // second program, B.ldx.
    EXPECT_EQ(model->item(at({"Program", "B.ldx"})), Tdm().Project()->ProgramItems()->Program(1));
    EXPECT_EQ(model->indexOf(Tdm().Project()->ProgramItems()->Program(1)), at({"Program", "B.ldx"}));
}

TEST_F(WorkspaceModelTest, OnlyItemsWithARenameCommandAreEditable)
{
    openProject(model.get());
    const struct {
        QStringList path;
        bool editable;
    } cases[] = {
        {{"Program", "A.ldx"}, true},
        {{"File", "handlers.c"}, true},
        {{"File", "P.hwd"}, false},  // frame documents keep their names
        {{"Tags", "Virtual", "Alarms"}, true},
        {{"Tags", "Device", "Pump"}, true},
        {{"Tags", "Virtual", "Speed"}, false},
        {{"Connection", "eth"}, false},
        {{"Program"}, false},
        {{"Tags"}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(model->flags(at(c.path)).testFlag(Qt::ItemIsEditable), c.editable) << c.path.join('/').toStdString();
}

TEST_F(WorkspaceModelTest, RenameInPlaceRunsTheRenameCommands)
{
    openProject(model.get());
    // Renaming to Main.c gives Main.ldx: the program keeps its own extension, and its file in the
    // project folder is renamed too.
    EXPECT_TRUE(model->setData(at({"Program", "A.ldx"}), "Main.c"));
    EXPECT_EQ(Children(*model, at({"Program"})), "Main.ldx B.ldx");
    EXPECT_TRUE(QFile::exists(workPath("P/Main.ldx")));
    // A successful rename marks the project unsaved.
    EXPECT_FALSE(Tdm().isSaved);

    // "B" would become B.ldx, which the other program already has, so setData refuses and shows
    // exactly one warning.
    EXPECT_FALSE(model->setData(at({"Program", "Main.ldx"}), "B"));  // taken
    EXPECT_EQ(dialogs.texts("warning").size(), 1);

    EXPECT_TRUE(model->setData(at({"Tags", "Device", "Pump"}), "Valve"));
    // Renaming a device renames its IO tags as well, because their names begin with the device
    // name.
    EXPECT_EQ(Children(*model, at({"Tags", "Device", "Valve"})), "Valve_DI0 Valve_ENABLE_DI Valve_ENABLE_DEVICE Valve_ERROR");

    // The blanks around the new name are trimmed before the folder is renamed.
    EXPECT_TRUE(model->setData(at({"Tags", "Virtual", "Alarms"}), " Faults "));
    EXPECT_TRUE(at({"Tags", "Virtual", "Faults"}).isValid());

    // After a move by drag and drop a view may clear the dragged node's data.
    for (const QStringList& path : {QStringList{"Tags", "Virtual", "Faults"}, QStringList{"Tags", "Device", "Valve"}}) {
        const QModelIndex i = at(path);
        // An empty EditRole value is refused and the node keeps its name, without raising another
        // warning.
        EXPECT_FALSE(model->setItemData(i, {{Qt::EditRole, QVariant()}}));
        EXPECT_EQ(i.data().toString(), path.last());
    }
    EXPECT_TRUE(dialogs.texts("warning").size() == 1);

    // Speed has no rename command, so setData refuses and the project still has a tag named Speed.
    EXPECT_FALSE(model->setData(at({"Tags", "Virtual", "Speed"}), "Rate"));
    EXPECT_EQ(Tdm().Project()->VirtualItems()->NameExists("Speed"), true);
}

TEST_F(WorkspaceModelTest, DropsReorderProgramsAndMoveTags)
{
    openProject(model.get());
    const QPersistentModelIndex speed = at({"Tags", "Virtual", "Speed"});
    // Dropping A onto B puts A after B, both in the tree and in the project's program order.
    EXPECT_TRUE(drop({"Program", "A.ldx"}, {"Program", "B.ldx"}));
    EXPECT_EQ(Children(*model, at({"Program"})), "B.ldx A.ldx");
    EXPECT_EQ(Tdm().Project()->ProgramItems()->Program(0)->LadderName, "B.ldx");

    // A virtual tag dropped on a folder becomes a child of that folder.
    EXPECT_TRUE(drop({"Tags", "Virtual", "Speed"}, {"Tags", "Virtual", "Alarms"}));
    EXPECT_EQ(Children(*model, at({"Tags", "Virtual", "Alarms"})), "HighLevel Speed");
    EXPECT_FALSE(speed.isValid());  // its node went with the move

    // Dropping a folder's child onto the Virtual collection moves it out to Virtual's own level.
    EXPECT_TRUE(drop({"Tags", "Virtual", "Alarms", "HighLevel"}, {"Tags", "Virtual"}));
    EXPECT_EQ(Children(*model, at({"Tags", "Virtual"})), "Alarms HighLevel");
    EXPECT_FALSE(Tdm().isSaved);
}

TEST_F(WorkspaceModelTest, SortingKeepsPersistentIndexesOnTheirNodes)
{
    openProject(model.get());
    const QPersistentModelIndex alarms = at({"Tags", "Virtual", "Alarms"});
    const QPersistentModelIndex speed = at({"Tags", "Virtual", "Speed"});
    // A tag named to sort first makes the others move down.
    Tdm().Project()->VirtualItems()->Add<TVirtualItem>()->IOName = "Aardvark";
    Tdm().Project()->VirtualItems()->getItems(2)->AddSibling(Tdm().Project()->VirtualItems());
    model->sortChildren(Tdm().Project()->VirtualItems()->FTreeNode, true);
    EXPECT_EQ(Children(*model, at({"Tags", "Virtual"})), "Aardvark Alarms Speed");
    // Alarms moves from row 0 to row 1, and its persistent index follows it instead of staying on
    // row 0, where Aardvark now is.
    EXPECT_EQ(alarms.row(), 1);
    EXPECT_EQ(alarms.data().toString(), "Alarms");
    EXPECT_EQ(speed.data().toString(), "Speed");
}

TEST_F(WorkspaceModelTest, DropsAreRefusedForOtherTargetsAndStrangers)
{
    openProject(model.get());
    // One drag of A.ldx is reused for every target in the table.
    const auto program = drag({"Program", "A.ldx"});
    const struct {
        QStringList target;
        bool accepted;
    } targets[] = {
        {{"Program", "B.ldx"}, true},
        {{"Tags", "Virtual", "Alarms"}, true},  // accepted; the drop itself decides
        {{"Tags", "Virtual"}, true},
        {{"Tags", "Device", "Pump", "Pump_DI0"}, false},
        {{"Program"}, false},
        {{"Tags"}, false},
        {{"File", "handlers.c"}, false},
    };
    // canDropMimeData judges the kind of target only, so the Alarms folder passes here although
    // the actual drop below is refused.
    for (const auto& t : targets)
        EXPECT_EQ(model->canDropMimeData(program.get(), Qt::MoveAction, -1, -1, at(t.target)), t.accepted)
            << t.target.join('/').toStdString();
    // dropMimeData refuses a program on a tag folder even though the check above accepted it, and
    // nothing moves.
    EXPECT_FALSE(model->dropMimeData(program.get(), Qt::MoveAction, -1, -1, at({"Tags", "Virtual", "Alarms"})));

    // Another model's node, bytes of no node, another format.
    TWorkspaceModel other(Tdm());
    const QModelIndex b = at({"Program", "B.ldx"});
    QMimeData foreign;
    foreign.setData(TWorkspaceModel::NodeMimeType, program->data(TWorkspaceModel::NodeMimeType));
    // Bytes copied from a real drag into another QMimeData object are still accepted, so the check
    // reads the payload, not the object it came in.
    EXPECT_TRUE(model->canDropMimeData(&foreign, Qt::MoveAction, -1, -1, b));
    const QByteArray bytes = program->data(TWorkspaceModel::NodeMimeType);
    // The three malformed payloads are plain text, an empty array and a real payload cut short by
    // two bytes; each must be refused, never misread.
    for (const QByteArray& junk : {QByteArray("xyz"), QByteArray(), bytes.left(bytes.size() - 2)}) {
        foreign.setData(TWorkspaceModel::NodeMimeType, junk);
        EXPECT_FALSE(model->canDropMimeData(&foreign, Qt::MoveAction, -1, -1, b));
    }
    // Even with a node for the same program, the other model refuses a payload dragged from this
    // model.
    other.addChild(nullptr, "B.ldx", Tdm().Project()->ProgramItems()->Program(1), 5);
    EXPECT_FALSE(other.canDropMimeData(program.get(), Qt::MoveAction, -1, -1, other.index(0, 0)));
    QMimeData text;
    text.setText("A.ldx");
    // Plain text holding a node's name is not a node payload.
    EXPECT_FALSE(model->canDropMimeData(&text, Qt::MoveAction, -1, -1, b));
    // Only move drops are taken; a copy is refused.
    EXPECT_FALSE(model->canDropMimeData(program.get(), Qt::CopyAction, -1, -1, b));
    // None of the refused drops changed the program order or marked the project unsaved.
    EXPECT_EQ(Children(*model, at({"Program"})), "A.ldx B.ldx");
    EXPECT_TRUE(Tdm().isSaved);
}

TEST_F(WorkspaceModelTest, ClosingAndReopeningResetsTheTree)
{
    openProject(model.get());
    // Opening a second time must not duplicate the children; Program still has two.
    openProject(model.get());
    EXPECT_EQ(model->rowCount(at({"Program"})), 2);
    // clear leaves the model with no top-level rows.
    model->clear();
    EXPECT_EQ(model->rowCount(), 0);
}
