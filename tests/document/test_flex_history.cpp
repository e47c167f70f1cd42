// The document history: every recorded change is undone to the exact saved
// text of the document before it and redone to the exact text after i
#include "DocumentTestClasses.h"
#include "document/uFlexComplexProps.h"
#include "document/uFlexHistory.h"

#include <QBuffer>

namespace {

// A plain control with a brush, standing in for the drawing shapes.
class TTestHistoryBox : public TFlexControl {
    // TTestHistoryBox joins the control classes that RegisterFlexControl and CreateControl work
    // with by class name.
    FLEX_CONTROL_CLASS(TTestHistoryBox)
public:
    using TFlexControl::TFlexControl;
    TBrushProp* Brush() const { return FBrushProp; }

protected:
    void CreateProperties() override
    {
        TFlexControl::CreateProperties();
        // The brush is added after the base properties under the name "Brush", so ByName and the
        // saved text find it there.
        FBrushProp = new TBrushProp(&FProps, QStringLiteral("Brush"));
    }

private:
    TBrushProp* FBrushProp = nullptr;
};

TIntProp* auxOf(TFlexControl* c)
{
    // The cast takes it that every control has an integer property named "Aux".
    return static_cast<TIntProp*>(c->Props()->ByName(QStringLiteral("Aux")));
}

class FlexHistoryTest : public PanelTest {
protected:
    void SetUp() override
    {
        // History is switched off before the base setup and before the three boxes are made, so
        // building the fixture leaves no steps. It is switched on only at the end of SetUp.
        panel.PanelHistory()->setActive(false);
        PanelTest::SetUp();
        // Registration lets CreateControl and loading build the box from its class name.
        RegisterFlexControl<TTestHistoryBox>(QStringLiteral("TTestHistoryBox"));
        box1 = makeBox("Box1", 10000, 10000);
        box2 = makeBox("Box2", 40000, 20000);
        box3 = makeBox("Box3", 70000, 50000);
        history()->setActive(true);
    }
    TTestHistoryBox* makeBox(const char* name, qint32 left, qint32 top, TFlexControl* parent = nullptr)
    {
        auto* box = TFlexControl::Create<TTestHistoryBox>(&panel, parent ? parent : frame(), layer());
        box->setName(QString::fromLatin1(name));
        box->SetDocRect(QRect(left, top, 20000, 10000));
        return box;
    }
    TFlexPanelHistory* history() const { return panel.PanelHistory(); }
    QByteArray text()
    {
        // The whole document is saved as text. Undo and redo are judged by comparing these bytes.
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        panel.SaveToStream(&buffer);
        return buffer.data();
    }
    void select(std::initializer_list<TFlexControl*> controls)
    {
        // Clears the selection first, then selects in the order given.
        panel.UnselectAll();
        for (TFlexControl* c : controls)
            panel.Select(c);
    }
    // Runs Change inside a panel group of class cls.
    void inPanelGroup(const THistoryActionClass* cls, const std::function<void()>& Change)
    {
        history()->BeginPanelGroup(cls);
        Change();
        history()->EndPanelGroup(cls);
    }

    TTestHistoryBox* box1 = nullptr;
    TTestHistoryBox* box2 = nullptr;
    TTestHistoryBox* box3 = nullptr;
};

struct TChangeCase {
    const char* caption;
    std::function<void()> change;
    // prepare runs with recording disabled, so only change produces the step under test.
    std::function<void()> prepare = {};  // not recorded
};

// Each case starts from a rebuilt fixture, so the cases share no state. Each change must give
// exactly one step with the expected caption. Undo and redo are repeated twice, since a step must
// work more than once. After a redo, nothing is left to redo.
TEST_F(FlexHistoryTest, EveryActionUndoesToTheExactTextAndRedoesToTheTextAfter)
{
    const std::vector<TChangeCase> cases = {
        {"Change Box1.Aux property", [this] { auxOf(box1)->setValue(7); }},
        {"Change Box1.Brush property", [this] { box1->Brush()->setColor(0x00FF00); }},
        {"Change Box1.Hint property", [this] { box1->Hint()->setItems({"a", "b c"}); }},
        {"Change Box2.Name property", [this] { box2->setName(QStringLiteral("Renamed")); }},
        {"Size/move control(s)", [this] {
             inPanelGroup(&TPanelSizeMoveHistoryGroupClass, [&] {
                 // The action is recorded before the rectangle changes, so it holds the old
                 // rectangle to go back to.
                 history()->RecordAction(&TDocRectHistoryActionClass, box1);
                 box1->SetDocRect(QRect(3000, 4000, 50000, 60000));
             });
         }},
        {"Change Box1 points", [this] {
             history()->RecordAction(&TPointsHistoryActionClass, box1);
             box1->SetDocRect(QRect(1000, 2000, 3000, 4000));
         }},
        {"Change Box1 order", [this] { box1->ToFront(); }},
        {"Change Box3 order", [this] { box2->Add(box3); }},
        {"Change control(s) order", [this] {
             inPanelGroup(&TPanelOrderHistoryGroupClass, [&] {
                 box3->ToBack();
                 box1->ToFront();
             });
         }},
        {"Create TestHistoryBox control", [this] { panel.CreateControl(QStringLiteral("TTestHistoryBox"), 5000, 5000, 0, 0); }},
        {"Destroy Box2 control", [this] { box2->Free(); }},
        {"Delete control(s)", [this] {
             inPanelGroup(&TPanelDestroyControlsHistoryGroupClass, [&] {
                 box3->Free();
                 box1->Free();
             });
         }},
        {"Create control(s)", [this] {
             select({box2});
             const QByteArray clip = panel.CopyToText();
             inPanelGroup(&TPanelCreateControlsHistoryGroupClass, [&] { panel.PasteFromText(clip); });
         }},
        {"Group controls", [this] {
             select({box3, box1});
             editor.Group();
         }},
        {"Ungroup control(s)", [this] { editor.Ungroup(); }, [this] {
             select({box1, box2});
             editor.Group()->setName(QStringLiteral("Outer"));
         }},
    };
    for (const TChangeCase& c : cases) {
        SCOPED_TRACE(c.caption);
        TearDown();
        panel.EmptyDocument();
        SetUp();
        if (c.prepare) {
            history()->DisableRecording();
            c.prepare();
            history()->EnableRecording();
        }
        const QByteArray before = text();
        c.change();
        const QByteArray after = text();
        ASSERT_NE(before, after);
        ASSERT_EQ(history()->ActionCount(), 1);
        EXPECT_EQ(history()->Action(0)->Caption(), QString::fromLatin1(c.caption));
        for (int round = 0; round < 2; ++round) {
            ASSERT_TRUE(history()->Undo());
            EXPECT_EQ(text(), before);
            ASSERT_TRUE(history()->Redo());
            EXPECT_EQ(text(), after);
        }
        EXPECT_FALSE(history()->Redo());
    }
}

TEST_F(FlexHistoryTest, SelectedControlsRecordedAsNewAreRemovedByUndo)
{
    const QByteArray doc = text();
    select({box3, box1});
    // RecordSelectedAsNew makes one group step with one creation action per selected control. The
    // actions follow paint order, not selection order, so Box1 comes first although Box3 was
    // selected first.
    history()->RecordSelectedAsNew();
    ASSERT_EQ(history()->ActionCount(), 1);
    auto* group = static_cast<THistoryGroup*>(history()->Action(0));
    EXPECT_EQ(group->Caption(), QStringLiteral("Create control(s)"));
    ASSERT_EQ(group->ActionCount(), 2);
    EXPECT_EQ(group->Action(0)->Caption(), QStringLiteral("Create Box1 control"));  // paint order
    const quint32 id1 = box1->ID(), id3 = box3->ID();
    ASSERT_TRUE(history()->Undo());
    EXPECT_EQ(panel.FindControlByID(id1), nullptr);
    EXPECT_EQ(panel.FindControlByID(id3), nullptr);
    ASSERT_TRUE(history()->Redo());
    // Redo brings both controls back with the same saved text as before.
    EXPECT_EQ(text(), doc);
}

TEST_F(FlexHistoryTest, RectangleChangesInAnUpdateAreOneRectangleAction)
{
    inPanelGroup(&TPanelSizeMoveHistoryGroupClass, [&] {
        history()->RecordAction(&TDocRectHistoryActionClass, box1);
        box1->SetDocRect(QRect(1000, 1000, 2000, 2000));
    });
    auto* group = dynamic_cast<THistoryGroup*>(history()->Action(0));
    ASSERT_TRUE(group);
    ASSERT_EQ(group->ActionCount(), 1);
    // A single rectangle action inside the size/move group carries its own caption naming the
    // control.
    EXPECT_EQ(group->Action(0)->Caption(), QStringLiteral("Change Box1 size/position"));
}

TEST_F(FlexHistoryTest, RepeatedChangesInOneGroupAreOneStepBackToTheFirstValue)
{
    struct Case {
        const char* name;
        std::function<void(qint32)> set;
        std::function<qint32()> get;
    };
    const std::vector<Case> cases = {
        {"Aux", [&](qint32 v) { auxOf(box1)->setValue(v); }, [&] { return auxOf(box1)->Value(); }},
        {"Brush color", [&](qint32 v) { box1->Brush()->setColor(v); }, [&] { return box1->Brush()->Color(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        history()->Clear();
        const qint32 first = c.get();
        // Setting the value three times inside one group leaves one action. That action holds the
        // value from before the first set, so Undo goes back past 11 and 22 in one step.
        inPanelGroup(&TPanelPropsHistoryGroupClass, [&] {
            for (qint32 v : {11, 22, 33})
                c.set(v);
        });
        ASSERT_EQ(history()->ActionCount(), 1);
        auto* group = dynamic_cast<THistoryGroup*>(history()->Action(0));
        ASSERT_TRUE(group);
        EXPECT_EQ(group->Caption(), QStringLiteral("Change control(s) properties"));
        EXPECT_EQ(group->ActionCount(), 1);
        ASSERT_TRUE(history()->Undo());
        EXPECT_EQ(c.get(), first);
        ASSERT_TRUE(history()->Redo());
        EXPECT_EQ(c.get(), 33);
    }
}

// A group keeps the first action per control, property and class (it holds
// the value to go back to); a member removed from the group no longer counts.
TEST_F(FlexHistoryTest, AGroupKeepsOneActionPerControlPropertyAndClass)
{
    using TRecord = std::pair<const THistoryActionClass*, THistorySource*>;
    struct Case {
        const char* name;
        std::vector<TRecord> records;
        int kept;
        bool removeFirstBeforeLast = false;
    };
    // The test builds a group, then reads back only the number of actions it kept.
    const TRecord rect1{&TDocRectHistoryActionClass, box1};
    const TRecord aux1{&TPropHistoryActionClass, auxOf(box1)};
    // Trace of "two properties of one control": Aux is kept, Brush is kept, and the second Aux is
    // dropped, which leaves 2.
    const std::vector<Case> cases = {
        {"one rectangle twice", {rect1, rect1}, 1},
        {"the rectangles of three controls", {rect1, {&TDocRectHistoryActionClass, box2}, {&TDocRectHistoryActionClass, box3}, rect1}, 3},
        {"one property twice", {aux1, aux1}, 1},
        {"two properties of one control", {aux1, {&TPropHistoryActionClass, box1->Brush()}, aux1}, 2},
        {"a property of two controls", {aux1, {&TPropHistoryActionClass, auxOf(box2)}}, 2},
        {"the rectangle and a property of one control", {rect1, aux1, rect1}, 2},
        {"the rectangle again after its action was removed", {rect1, aux1, rect1}, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        history()->Clear();
        inPanelGroup(&TPanelPropsHistoryGroupClass, [&] {
            for (size_t i = 0; i < c.records.size(); ++i) {
                // Just before the last record, the group's first action (the rectangle) is
                // removed, so the final rectangle record is kept anew beside Aux.
                if (c.removeFirstBeforeLast && i + 1 == c.records.size())
                    history()->Group()->Remove(history()->Group()->Action(0));
                history()->RecordAction(c.records[i].first, c.records[i].second);
            }
        });
        ASSERT_EQ(history()->ActionCount(), 1);
        auto* group = dynamic_cast<THistoryGroup*>(history()->Action(0));
        ASSERT_TRUE(group);
        EXPECT_EQ(group->ActionCount(), c.kept);
    }
}

TEST_F(FlexHistoryTest, EmptyPropertyGroupsAndNestedPanelGroupsLeaveNoStep)
{
    // A property group that closes with nothing in it, and a panel group with nothing in it, both
    // leave no step.
    history()->BeginAction(&TPropHistoryGroupClass, &panel);
    history()->EndAction();
    inPanelGroup(&TPanelAlignHistoryGroupClass, [] {});
    EXPECT_EQ(history()->ActionCount(), 0);

    // A command inside another command's step joins that step.
    inPanelGroup(&TPanelPropsHistoryGroupClass, [&] {
        // Inside an open panel group, beginning another returns null and ending it returns false.
        // The inner change joins the outer step.
        EXPECT_EQ(history()->BeginPanelGroup(&TPanelColorHistoryGroupClass), nullptr);
        auxOf(box1)->setValue(5);
        EXPECT_FALSE(history()->EndPanelGroup(&TPanelColorHistoryGroupClass));
        auxOf(box2)->setValue(5);
    });
    ASSERT_EQ(history()->ActionCount(), 1);
    EXPECT_EQ(static_cast<THistoryGroup*>(history()->Action(0))->ActionCount(), 2);
}

TEST_F(FlexHistoryTest, DepthKeepsTheLastHundredSteps)
{
    // 101 changes leave only the last 100 steps. The dropped first step was the one from 0 to 1,
    // so undoing everything stops at 1.
    for (int v = 1; v <= 101; ++v)
        auxOf(box1)->setValue(v);
    EXPECT_EQ(history()->ActionCount(), 100);
    int undone = 0;
    while (history()->Undo())
        ++undone;
    EXPECT_EQ(undone, 100);
    EXPECT_EQ(auxOf(box1)->Value(), 1);
}

TEST_F(FlexHistoryTest, DeletedControlOfAGroupComesBackInPlaceAndItsCreationIsUndoneById)
{
    // The group is made with recording off, so the steps counted below start with Added.
    history()->DisableRecording();
    select({box1, box2});
    TFlexGroup* group = editor.Group();
    history()->EnableRecording();

    const QByteArray start = text();
    // Making Added records its creation and its name but not its rectangle, so "created" is the
    // text after all three.
    auto* added = makeBox("Added", 15000, 12000, group);  // created: one step
    const QByteArray created = text();
    group->ChangeOrder(group->IndexOf(added), 1);         // order: one step
    const QByteArray ordered = text();
    const quint32 id = added->ID();
    inPanelGroup(&TPanelDestroyControlsHistoryGroupClass, [&] { added->Free(); });
    ASSERT_EQ(history()->ActionCount(), 4);  // create, its name, order, delete

    // Undoing the delete puts the control back under the same group, at index 1 where the order
    // step left it.
    ASSERT_TRUE(history()->Undo());
    TFlexControl* back = panel.FindControlByID(id);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Parent(), group);
    EXPECT_EQ(group->IndexOf(back), 1);
    EXPECT_EQ(text(), ordered);
    ASSERT_TRUE(history()->Undo());
    EXPECT_EQ(text(), created);
    // These two undos take back the name and then the creation. The creation is undone by looking
    // up Added's identifier.
    history()->Undo();
    history()->Undo();
    EXPECT_EQ(panel.FindControlByID(id), nullptr);
    EXPECT_EQ(text(), start);
}

TEST_F(FlexHistoryTest, RecordingAfterUndoDiscardsTheRedoSteps)
{
    for (int v : {1, 2, 3})
        auxOf(box1)->setValue(v);
    history()->Undo();
    history()->Undo();
    auxOf(box2)->setValue(9);
    // Of the three Aux steps, two were undone. The new Box2 change drops both of them, which
    // leaves 2 steps and nothing to redo.
    EXPECT_EQ(history()->ActionCount(), 2);
    EXPECT_FALSE(history()->Redo());
    EXPECT_EQ(history()->Action(1)->Caption(), QStringLiteral("Change Box2.Aux property"));
}

TEST_F(FlexHistoryTest, CaptionsNameTheControlOrItsClass)
{
    box1->setName(QStringLiteral("Label3"));
    history()->Clear();
    box1->Hint()->setItems({"hello"});
    ASSERT_EQ(history()->ActionCount(), 1);
    // The caption uses the control's name as it stands when the step is recorded.
    EXPECT_EQ(history()->Action(0)->Caption(), QStringLiteral("Change Label3.Hint property"));

    // With automatic names off, the new control has no name, so its caption shows the class in
    // angle brackets.
    panel.AutoNames = false;
    auto* unnamed = TFlexControl::Create<TFlexControl>(&panel, frame(), layer());
    EXPECT_EQ(history()->Action(history()->ActionCount() - 1)->Caption(),
              QStringLiteral("Create <TFlexControl> control"));
    EXPECT_EQ(HistoryControlName(unnamed), QStringLiteral("<TFlexControl>"));
}

TEST_F(FlexHistoryTest, UndoRestoresAPropertyThatBecameReadOnly)
{
    auxOf(box1)->setValue(42);
    history()->DisableRecording();
    // The layer is made read-only with recording off, so the only step is the Aux change.
    layer()->setReadOnly(true);
    history()->EnableRecording();
    ASSERT_TRUE(auxOf(box1)->IsReadOnly());
    // Undo writes the old value even though the property is now read-only. Redo does not change
    // the read-only state.
    ASSERT_TRUE(history()->Undo());
    EXPECT_EQ(auxOf(box1)->Value(), 0);
    ASSERT_TRUE(history()->Redo());
    EXPECT_EQ(auxOf(box1)->Value(), 42);
    EXPECT_TRUE(auxOf(box1)->IsReadOnly());
}

TEST_F(FlexHistoryTest, NothingIsRecordedWhileCreatingLoadingOrInactive)
{
    history()->setActive(false);
    auxOf(box1)->setValue(3);
    EXPECT_EQ(history()->ActionCount(), 0);
    history()->setActive(true);
    const QByteArray doc = text();
    // Reloading the document's own text records nothing and gives the same text back.
    LoadBytes(panel, doc);
    EXPECT_EQ(history()->ActionCount(), 0);
    EXPECT_EQ(text(), doc);
}

} // namespace

// A colour set through its property (the inspector's and the dialogs' way)
// is one undo step that restores the exact text, with what mirrors it (a
// shape's fill and outline colours follow its brush and pen).
TEST_F(FlexHistoryTest, ColourChangesAreOneStepThatUndoesExactly)
{
    struct TCase {
        const char* className;  // empty: the frame itself
        const char* prop;
    } cases[] = {
        {"TFlexBox", "FillColor"},
        {"TFlexBox", "OutlineColor"},
        {"TFlexEllipse", "FillColor"},
        {"TFlexTextPushButton", "PressFillColor"},
        {"", "BackgroundColor"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.className) + "." + c.prop);
        TFlexControl* control = frame();
        // An empty class name leaves the frame itself as the control.
        if (*c.className) {
            // The control is created with recording off, and the history is cleared after, so the
            // colour change is the only step.
            history()->DisableRecording();
            control = panel.CreateControl(QLatin1String(c.className), 5000, 5000, 0, 0);
            history()->EnableRecording();
        }
        history()->Clear();
        TCustomProp* prop = control->Props()->ByName(QLatin1String(c.prop));
        ASSERT_NE(prop, nullptr);
        const QByteArray before = text();
        // Setting the colour through the property's display value is the way under test, and it
        // must give exactly one step.
        prop->setDisplayValue(QStringLiteral("0x00ff80"));
        const QByteArray after = text();
        ASSERT_NE(before, after);
        EXPECT_EQ(history()->ActionCount(), 1);
        ASSERT_TRUE(history()->Undo());
        EXPECT_EQ(text(), before);
        ASSERT_TRUE(history()->Redo());
        EXPECT_EQ(text(), after);
        // The same colour again is no step.
        prop->setDisplayValue(QStringLiteral("0x00ff80"));
        EXPECT_EQ(history()->ActionCount(), 1);
    }
}

// Members of a group may lie on other layers than the group (older files
// keep them so): ungrouping puts them on the group's layer, and undoing it
// gives each member its own layer back.
TEST_F(FlexHistoryTest, UngroupingMembersOfOtherLayersIsUndoneWithTheirLayers)
{
    // The document is replaced by the loaded text, in which A sits on Layer1 while its group G
    // sits on Layer2. History is switched on again after the load.
    TearDown();
    LoadBytes(panel, "document Doc\n"
                     "  object Layer1: THMILayer\n    ID = 2\n  end\n"
                     "  object Layer2: THMILayer\n    ID = 3\n  end\n"
                     "  object Main: THMIFrame\n    ID = 4\n"
                     "    object G: THMIGroup\n      ID = 5\n      Layer = Layer2\n"
                     "      Left = 10000\n      Top = 10000\n      Width = 50000\n      Height = 20000\n"
                     "      object A: THMIBox\n        ID = 6\n        Layer = Layer1\n"
                     "        Left = 0\n        Top = 0\n        Width = 20000\n        Height = 20000\n      end\n"
                     "      object B: THMIBox\n        ID = 7\n        Layer = Layer2\n"
                     "        Left = 30000\n        Top = 0\n        Width = 20000\n        Height = 20000\n      end\n"
                     "    end\n"
                     "  end\n"
                     "end\n");
    history()->setActive(true);
    TFlexControl* group = panel.FindControl(QStringLiteral("G"));
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(panel.FindControl(QStringLiteral("A"))->Layer()->Name(), QStringLiteral("Layer1"));
    select({group});
    const QByteArray before = text();
    ASSERT_TRUE(editor.Ungroup());
    const QByteArray after = text();
    // After ungrouping, A is on the group's layer, Layer2.
    EXPECT_EQ(panel.FindControl(QStringLiteral("A"))->Layer()->Name(), QStringLiteral("Layer2"));
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(history()->Undo());
        // The bytes are compared as strings, so a mismatch prints readable text.
        EXPECT_EQ(QString::fromUtf8(text()), QString::fromUtf8(before));
        ASSERT_TRUE(history()->Redo());
        EXPECT_EQ(QString::fromUtf8(text()), QString::fromUtf8(after));
    }
}
