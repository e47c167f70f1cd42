// The undo engine on a toy document: integer cells identified by ids. Actions
// keep only the cell id and find the cell through the history's events, so a
// cell deleted and recreated under the same id is still found.
#include "document/uHistory.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

namespace {

struct TCell : THistorySource {
    int value = 0;
    std::function<void()> onLoad;  // runs before a recorded state is read into the cell
};

// Cells are owned by the map. Adding under an id that is already taken replaces the object, so old
// pointers to it no longer name a cell.
struct TToyDoc {
    std::map<int, std::unique_ptr<TCell>> cells;

    TCell* add(int id, int value)
    {
        cells[id] = std::make_unique<TCell>();
        cells[id]->value = value;
        return cells[id].get();
    }
    TCell* cell(int id) const
    {
        auto it = cells.find(id);
        return it == cells.end() ? nullptr : it->second.get();
    }
    // Linear search by address; an unknown source gives 0, which no cell here uses and which
    // TCellAction treats as unidentifiable.
    int idOf(const THistorySource* source) const
    {
        for (const auto& [id, c] : cells)
            if (c.get() == source)
                return id;
        return 0;
    }
};

// Tag value given to BeginAction so that EndState checks for an unchanged cell.
enum { tagDropIfUnchanged = 1 };

// Records a cell's value as decimal text in the action's streams and finds the cell again by
// CellId through the history events.
class TCellAction : public THistoryStreamAction {
public:
    TCellAction(THistory* o, THistoryGroup* p, const THistoryActionClass* c)
        : THistoryStreamAction(o, p), FClass(c) {}
    const THistoryActionClass* ActionClass() const override { return FClass; }
    int CellId = 0;  // given by the history when recording begins

    // A cell the document does not know cannot be identified: declined.
    bool BeginState(THistorySource* Source, bool DoRecord) override
    {
        // Because of the short-circuit, the base class never records anything for a cell with id
        // 0.
        return CellId != 0 && THistoryStreamAction::BeginState(Source, DoRecord);
    }
    // With tagDropIfUnchanged the action vanishes when the cell kept its value.
    void EndState() override
    {
        if (Tag() != tagDropIfUnchanged)
            return;
        auto* c = static_cast<TCell*>(Owner()->GetActionSource(this));
        // FUndoStream holds the value text saved at begin. For example, a recorded "0" with the
        // cell still at 0 compares equal, so the action destroys itself. A cell that has gone from
        // the document gives a null c, and the action is then kept.
        setDestroyAfterEnd(c && QByteArray::number(c->value) == FUndoStream);
    }

protected:
    void ProcessSource(QByteArray& Stream, THistorySource* Source, bool DoLoad) override
    {
        auto* c = static_cast<TCell*>(Source);
        // Saving writes the current value. Loading runs the cell's hook first, so a throwing hook
        // leaves the value untouched.
        if (!DoLoad) {
            Stream = QByteArray::number(c->value);
            return;
        }
        if (c->onLoad)
            c->onLoad();
        // toInt gives 0 for text that is not a number.
        c->value = Stream.toInt();
    }

private:
    const THistoryActionClass* FClass;
};

class TToyGroup : public THistoryGroup {
public:
    TToyGroup(THistory* o, THistoryGroup* p, const THistoryActionClass* c, bool destroyIfEmpty)
        : THistoryGroup(o, p), FClass(c) { FDestroyIfEmpty = destroyIfEmpty; }
    const THistoryActionClass* ActionClass() const override { return FClass; }

private:
    const THistoryActionClass* FClass;
};

// Declared first so each factory lambda can pass the address of its own class object.
extern const THistoryActionClass CellClass, UnregisteredCellClass, GroupClass, DroppingGroupClass;

const THistoryActionClass CellClass{"TCellAction", nullptr, [](THistory* o, THistoryGroup* p) {
    return std::make_unique<TCellAction>(o, p, &CellClass);
}};
// This class is never passed to RegisterAction, so the tests can check that the history refuses
// it.
const THistoryActionClass UnregisteredCellClass{"TUnregisteredCellAction", &CellClass, [](THistory* o, THistoryGroup* p) {
    return std::make_unique<TCellAction>(o, p, &UnregisteredCellClass);
}};
const THistoryActionClass GroupClass{"TToyGroup", nullptr, [](THistory* o, THistoryGroup* p) {
    return std::make_unique<TToyGroup>(o, p, &GroupClass, false);
}};
// Groups made from this class set FDestroyIfEmpty and so vanish when they end with no members.
const THistoryActionClass DroppingGroupClass{"TToyDroppingGroup", &GroupClass, [](THistory* o, THistoryGroup* p) {
    return std::make_unique<TToyGroup>(o, p, &DroppingGroupClass, true);
}};

// The toy document with a history wired to it through the events.
struct TToyHistory {
    TToyDoc doc;
    THistory history;

    TToyHistory()
    {
        // Every class but UnregisteredCellClass is registered.
        for (auto* cls : {&CellClass, &GroupClass, &DroppingGroupClass})
            history.RegisterAction(cls);
        // These events turn a source into a cell id when recording and the id back into the
        // current cell when replaying. A cell recreated under the same id is therefore found
        // again, and an erased one gives null.
        history.OnSetActionSource = [this](THistoryAction* a, THistorySource* source) {
            if (auto* cell = dynamic_cast<TCellAction*>(a))
                cell->CellId = doc.idOf(source);
        };
        history.OnGetActionSource = [this](THistoryAction* a, THistorySource*& source) {
            if (auto* cell = dynamic_cast<TCellAction*>(a))
                source = doc.cell(cell->CellId);
        };
        // Two actions match only when they have the same class and the same cell id, which lets
        // repeated changes of one cell inside a group merge into one member.
        history.OnIsSame = [this](THistoryAction* existing, const THistoryActionClass* cls, THistorySource* source, bool& same) {
            auto* cell = dynamic_cast<TCellAction*>(existing);
            same = cell && existing->ActionClass() == cls && cell->CellId == doc.idOf(source);
        };
        history.OnGetActionCaption = [this](THistoryAction* a, THistorySource* source, QString& caption) {
            if (dynamic_cast<TCellAction*>(a))
                caption = QStringLiteral("Change cell %1").arg(doc.idOf(source));
        };
        // Both cells start at 0, and the history is switched on only after they exist.
        doc.add(1, 0);
        doc.add(2, 0);
        history.setActive(true);
    }

    // This assumes the cell exists.
    int value(int id) const { return doc.cell(id)->value; }
    // A change as the property system makes it: record first, then change.
    void set(int id, int v)
    {
        // Recording before the change puts the old value into the undo stream.
        history.RecordAction(&CellClass, doc.cell(id));
        doc.cell(id)->value = v;
    }
    // Runs one Undo (hsUndo) or Redo (hsRedo) and checks the values of cells 1 and 2.
    void expectStep(THistoryState step, int value1, int value2)
    {
        ASSERT_TRUE(step == hsUndo ? history.Undo() : history.Redo());
        EXPECT_EQ(value(1), value1);
        EXPECT_EQ(value(2), value2);
    }
    TToyGroup* beginGroup(const THistoryActionClass* cls = &GroupClass)
    {
        // A null source opens a group; it stays open and becomes the current group until EndAction
        // or CancelAction.
        return static_cast<TToyGroup*>(history.BeginAction(cls, nullptr));
    }
};

// Each test gets a fresh toy document and history through the inherited members.
class HistoryTest : public ::testing::Test, public TToyHistory {};

TEST_F(HistoryTest, UndoAndRedoWalkThroughTheRecordedValues)
{
    const std::vector<int> values{7, -3, 42};
    for (int v : values)
        set(1, v);
    ASSERT_EQ(history.ActionCount(), 3);
    EXPECT_EQ(history.Action(0)->Caption(), "Change cell 1");

    for (int i = int(values.size()) - 1; i >= 0; --i) {
        ASSERT_TRUE(history.Undo());
        // Undoing walks 42 → -3 → 7 → 0, and the index falls to -1 at the start value 0.
        EXPECT_EQ(value(1), i > 0 ? values[size_t(i - 1)] : 0);
        EXPECT_EQ(history.ActionIndex(), i - 1);
    }
    EXPECT_FALSE(history.Undo());
    for (size_t i = 0; i < values.size(); ++i) {
        ASSERT_TRUE(history.Redo());
        EXPECT_EQ(value(1), values[i]);
    }
    EXPECT_FALSE(history.Redo());
    EXPECT_EQ(history.State(), hsIdle);
}

TEST_F(HistoryTest, SameCellChangedThriceInOneGroupIsOneStep)
{
    // 5 is set before the group, so the merged member for cell 1 records 5, not 0.
    doc.cell(1)->value = 5;
    TToyGroup* group = beginGroup();
    EXPECT_EQ(history.State(), hsRecord);
    EXPECT_EQ(history.GroupLevel(), 1);
    for (int v : {10, 20, 30})
        set(1, v);
    set(2, 8);
    ASSERT_TRUE(history.EndAction());
    EXPECT_EQ(history.State(), hsIdle);
    EXPECT_EQ(history.GroupLevel(), 0);
    ASSERT_EQ(history.ActionCount(), 1);
    // The three changes of cell 1 merge into one member, and cell 2 adds a second one.
    EXPECT_EQ(group->ActionCount(), 2);

    expectStep(hsUndo, 5, 0);
    expectStep(hsRedo, 30, 8);
}

TEST_F(HistoryTest, GroupUndoesMembersLastToFirstAndRedoesFirstToLast)
{
    beginGroup();
    set(1, 10);
    beginGroup();  // a nested group holds its own change of the same cell
    set(1, 20);
    history.EndAction();
    EXPECT_EQ(history.GroupLevel(), 1);
    history.EndAction();
    ASSERT_EQ(history.ActionCount(), 1);

    // Undo runs the nested group first (back to 10), then the outer member (back to 0). Redo runs
    // the outer member (to 10), then the nested one (to 20).
    expectStep(hsUndo, 0, 0);
    expectStep(hsRedo, 20, 0);
}

TEST_F(HistoryTest, DepthKeepsTheNewestHundredSteps)
{
    for (int v = 1; v <= 101; ++v)
        set(1, v);
    EXPECT_EQ(history.ActionCount(), 100);
    int undone = 0;
    while (history.Undo())
        ++undone;
    EXPECT_EQ(undone, 100);
    // The 0 → 1 step was dropped, so undoing stops at 1, the value recorded by the step that set
    // 2.
    EXPECT_EQ(value(1), 1);  // the first step was dropped
}

TEST_F(HistoryTest, RecordingAfterUndoDiscardsTheRedoTail)
{
    for (int v : {1, 2, 3, 4})
        set(1, v);
    ASSERT_TRUE(history.Undo());
    ASSERT_TRUE(history.Undo());
    set(2, 9);
    // The two undone steps are discarded before the new one is added: 2 kept plus 1 new gives 3.
    EXPECT_EQ(history.ActionCount(), 3);
    EXPECT_FALSE(history.Redo());
    // Undo reverts only cell 2 from 9 to 0; cell 1 stays at 2.
    expectStep(hsUndo, 2, 0);
}

TEST_F(HistoryTest, NothingIsRecordedWhenTheHistoryRefuses)
{
    struct Case {
        const char* name;
        std::function<void(TToyHistory&)> prepare;
    };
    const std::vector<Case> cases{
        {"inactive", [](TToyHistory& t) { t.history.setActive(false); }},
        {"disabled", [](TToyHistory& t) { t.history.DisableRecording(); }},
        {"recordable test refuses", [](TToyHistory& t) {
             t.history.OnIsRecordable = [](const THistoryActionClass*, THistorySource*, THistoryGroup*, bool& r) { r = false; };
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case builds its own toy history rather than using the fixture's.
        TToyHistory t;
        c.prepare(t);
        EXPECT_EQ(t.history.RecordAction(&CellClass, t.doc.cell(1)), nullptr);
        EXPECT_EQ(t.history.ActionCount(), 0);
        EXPECT_EQ(t.history.State(), hsIdle);
    }
}

TEST_F(HistoryTest, UnregisteredClassIsNotRecordedInOrOutsideAGroup)
{
    EXPECT_FALSE(history.IsRegistered(&UnregisteredCellClass));
    EXPECT_EQ(history.RecordAction(&UnregisteredCellClass, doc.cell(1)), nullptr);
    EXPECT_EQ(history.ActionCount(), 0);

    TToyGroup* group = beginGroup();
    // Inside an open group the unregistered class is refused as well and adds no member.
    EXPECT_EQ(history.RecordAction(&UnregisteredCellClass, doc.cell(1)), nullptr);
    EXPECT_EQ(group->ActionCount(), 0);
}

TEST_F(HistoryTest, SwitchingActiveOffDiscardsAllSteps)
{
    set(1, 1);
    set(1, 2);
    history.setActive(false);
    // Switching off clears every step and resets the index to -1; switching back on records again
    // from empty.
    EXPECT_EQ(history.ActionCount(), 0);
    EXPECT_EQ(history.ActionIndex(), -1);
    EXPECT_FALSE(history.Undo());
    history.setActive(true);
    set(1, 3);
    EXPECT_EQ(history.ActionCount(), 1);
}

TEST_F(HistoryTest, DisableRecordingNests)
{
    history.EnableRecording();  // unbalanced: must not make the next Disable ineffective
    history.DisableRecording();
    // Disabling nests as a count: two disables and one enable still leave recording off. The
    // earlier unbalanced enable did not let the count go below zero.
    history.DisableRecording();
    history.EnableRecording();
    EXPECT_FALSE(history.IsRecordable());
    set(1, 1);
    EXPECT_EQ(history.ActionCount(), 0);
    history.EnableRecording();
    set(1, 2);
    EXPECT_EQ(history.ActionCount(), 1);
}

TEST_F(HistoryTest, DecliningActionKeepsTheRedoTail)
{
    set(1, 1);
    set(1, 2);
    ASSERT_TRUE(history.Undo());
    TCell stranger;
    // The stranger is unknown to the document, so its id is 0 and BeginState declines. The undone
    // step stays, and redo still works.
    EXPECT_EQ(history.RecordAction(&CellClass, &stranger), nullptr);
    EXPECT_EQ(history.ActionCount(), 2);
    expectStep(hsRedo, 2, 0);
}

TEST_F(HistoryTest, ActionsAskingToBeDestroyedVanishOnEnd)
{
    struct Case {
        const char* name;
        bool inGroup;
        bool changed;
        int expectedSteps;
    };
    const std::vector<Case> cases{
        {"top level, unchanged", false, false, 0},
        {"top level, changed", false, true, 1},
        {"in an emptying group, unchanged", true, false, 0},
        {"in an emptying group, changed", true, true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty history on the fixture's cells.
        history.Clear();
        if (c.inGroup)
            beginGroup(&DroppingGroupClass);
        ASSERT_NE(history.BeginAction(&CellClass, doc.cell(1), tagDropIfUnchanged), nullptr);
        if (c.changed)
            doc.cell(1)->value += 1;
        // In a dropping group, an unchanged member destroys itself and leaves the group empty, so
        // the group goes too and no step remains.
        ASSERT_TRUE(history.EndAction());  // ends the group together with its open member
        EXPECT_EQ(history.ActionCount(), c.expectedSteps);
        EXPECT_EQ(history.ActionIndex(), c.expectedSteps - 1);
        EXPECT_EQ(history.State(), hsIdle);
        EXPECT_EQ(history.Group(), nullptr);
    }
}

TEST_F(HistoryTest, EmptyGroupStaysUnlessItAsksToBeDestroyed)
{
    beginGroup();
    history.EndAction();
    EXPECT_EQ(history.ActionCount(), 1);
    beginGroup(&DroppingGroupClass);
    history.EndAction();
    // The dropping group ended empty and vanished, so the count is still 1.
    EXPECT_EQ(history.ActionCount(), 1);
}

TEST_F(HistoryTest, CancelActionDropsTheInnermostOpenGroup)
{
    set(1, 1);
    TToyGroup* outer = beginGroup();
    set(1, 2);
    beginGroup();
    set(2, 3);
    // Cancelling discards only the inner group with its cell-2 member, and recording goes on in
    // the outer group.
    ASSERT_TRUE(history.CancelAction());
    EXPECT_EQ(history.Group(), outer);
    EXPECT_EQ(history.GroupLevel(), 1);
    EXPECT_EQ(outer->ActionCount(), 1);
    EXPECT_EQ(history.State(), hsRecord);
    ASSERT_TRUE(history.CancelAction());
    EXPECT_EQ(history.ActionCount(), 1);
    EXPECT_EQ(history.ActionIndex(), 0);
    EXPECT_EQ(history.State(), hsIdle);
    // With no open group left, CancelAction returns false.
    EXPECT_FALSE(history.CancelAction());
    EXPECT_EQ(value(2), 3);  // cancelling forgets the recording, it changes nothing back
}

TEST_F(HistoryTest, OpenLastGroupLetsTheNextActionJoinIt)
{
    TToyGroup* group = beginGroup();
    set(1, 1);
    history.EndAction();

    // The last step is a group that is not undone, so it reopens as the current group and the next
    // recorded action joins it.
    ASSERT_TRUE(history.OpenLastGroup());
    EXPECT_EQ(history.Group(), group);
    EXPECT_EQ(history.State(), hsRecord);
    set(2, 2);
    history.EndAction();
    EXPECT_EQ(history.ActionCount(), 1);
    EXPECT_EQ(group->ActionCount(), 2);
    expectStep(hsUndo, 0, 0);
    EXPECT_FALSE(history.OpenLastGroup());  // the last group is undone

    ASSERT_TRUE(history.Redo());
    set(1, 5);
    EXPECT_FALSE(history.OpenLastGroup());  // the last step is no group
}

TEST_F(HistoryTest, ActionsFindTheirCellByIdAndSkipMissingOnes)
{
    beginGroup();
    set(1, 11);
    set(2, 22);
    history.EndAction();

    // Cell 1 is replaced by a new object under the same id, and cell 2 is erased.
    doc.add(1, 11);      // recreated under the same id
    doc.cells.erase(2);  // gone
    ASSERT_TRUE(history.Undo());
    // Undo restores the new cell 1 through its id and skips the member whose cell is gone.
    EXPECT_EQ(value(1), 0);
    EXPECT_EQ(history.ActionIndex(), -1);

    doc.add(2, 7);
    // The skipped member never saved a redo value, so cell 2 keeps 7.
    expectStep(hsRedo, 11, 7);  // the skipped action has nothing to redo
}

TEST_F(HistoryTest, FailingStepLeavesTheHistoryIdleAndCountsAsUndone)
{
    for (const THistoryState failing : {hsUndo, hsRedo}) {
        SCOPED_TRACE(failing == hsUndo ? "undo" : "redo");
        history.Clear();
        // Re-adding the cells resets both to 0 with new objects, so no hook carries over from the
        // previous case.
        doc.add(1, 0);
        doc.add(2, 0);
        TToyGroup* group = beginGroup();
        set(1, 1);
        set(2, 2);
        history.EndAction();
        if (failing == hsRedo) {
            ASSERT_TRUE(history.Undo());
        }

        // the member processed last on undo, first on redo
        doc.cell(1)->onLoad = [] { throw std::runtime_error("cell is locked"); };
        EXPECT_THROW(failing == hsUndo ? history.Undo() : history.Redo(), std::runtime_error);
        EXPECT_EQ(history.State(), hsIdle);
        EXPECT_FALSE(history.InProcess());
        EXPECT_EQ(history.InProcessAction(), nullptr);
        // A throw during either undo or redo leaves the index at -1, so the group counts as
        // undone, and both it and the history are idle again.
        EXPECT_EQ(history.ActionIndex(), -1);
        EXPECT_EQ(group->State(), hsIdle);
        EXPECT_EQ(group->InProcessIndex(), -1);

        doc.cell(1)->onLoad = nullptr;
        expectStep(hsRedo, 1, 2);
        expectStep(hsUndo, 0, 0);
    }
}

TEST_F(HistoryTest, NothingRunsOrRecordsWhileAStepRuns)
{
    set(1, 1);
    set(1, 2);
    ASSERT_TRUE(history.Undo());
    struct Seen {
        // The flags start true, so a false proves that the nested call returned false.
        bool undo = true, redo = true, recorded = true;
        THistoryState state = hsIdle;
        THistorySource* source = nullptr;
    } seen;
    doc.cell(1)->onLoad = [&] {
        seen.undo = history.Undo();
        seen.redo = history.Redo();
        seen.recorded = history.RecordAction(&CellClass, doc.cell(2)) != nullptr;
        seen.state = history.State();
        seen.source = history.InProcessSource();
    };
    ASSERT_TRUE(history.Undo());
    EXPECT_FALSE(seen.undo);
    EXPECT_FALSE(seen.redo);
    EXPECT_FALSE(seen.recorded);
    // During the step the state reads hsUndo, and the source in process is cell 1.
    EXPECT_EQ(seen.state, hsUndo);
    EXPECT_EQ(seen.source, doc.cell(1));
    // The refused nested recording added no step, and the outer undo still set cell 1 back to 0.
    EXPECT_EQ(history.ActionCount(), 2);
    EXPECT_EQ(value(1), 0);
}

} // namespace
