// The control tree: identifiers, names, layers, frames, groups and clones.
#include "DocumentTestClasses.h"
#include "TestInstall.h"
#include "document/uIdPool.h"
#include "project/uDM.h"
#include "project/uErrors.h"
#include "project/uItemTreeView.h"
#include "project/uProject.h"

#include <QDir>
#include <QFile>

namespace {

// ------------------------------------------------------------------ id pool

struct IdPoolCase {
    // Label printed with every failing expectation, so a failure names its case.
    const char* name;
    // Identifiers passed to Use in this order, each of which must be accepted.
    std::vector<quint32> use;
    // Identifiers passed to Release after all of use, each of which must be accepted.
    std::vector<quint32> release;
    // The identifier Generate must return once use and release are applied.
    quint32 generated;
    // Number of contiguous used ranges the pool reports after Generate has marked its result as
    // used.
    int ranges;  // after generating
};

// Generate returns the smallest free identifier and marks it used, so it can merge ranges. In
// "release splits a range", Use 1..5 gives one range. Releasing 3 splits it into 1-2 and 4-5, and
// releasing 1 leaves 2 and 4-5. Generate then returns 1, which joins 2 into 1-2, so two ranges
// remain. In "gap between ranges", 1 and 3-4 become 1-4 once 2 is generated.
TEST(IdPool, GenerateTakesSmallestFreeAndRangesMergeAndSplit)
{
    const IdPoolCase cases[] = {
        {"empty pool starts at 1", {}, {}, 1, 1},
        {"after a run", {1, 2, 3}, {}, 4, 1},
        {"a released middle id is reused", {1, 2, 3}, {2}, 2, 1},
        {"gap below first range", {2, 3}, {}, 1, 1},
        {"gap between ranges is filled and merged", {1, 3, 4}, {}, 2, 1},
        {"release splits a range", {1, 2, 3, 4, 5}, {3, 1}, 1, 2},
        {"release at the range ends", {1, 2, 3, 4}, {4, 1}, 1, 1},
    };
    // A fresh pool per case keeps one case's identifiers from leaking into the next.
    for (const IdPoolCase& c : cases) {
        TIdPool pool;
        for (quint32 v : c.use)
            EXPECT_TRUE(pool.Use(v)) << c.name;
        for (quint32 v : c.release)
            EXPECT_TRUE(pool.Release(v)) << c.name;
        EXPECT_EQ(pool.Generate(), c.generated) << c.name;
        EXPECT_EQ(pool.RangeCount(), c.ranges) << c.name;
    }
}

// Use refuses 0 and an identifier already in use, and Release refuses one that is not in use.
// Releasing the only used identifier leaves no range at all.
TEST(IdPool, UseAndReleaseReportState)
{
    TIdPool pool;
    EXPECT_FALSE(pool.Use(0));
    EXPECT_TRUE(pool.Use(7));
    EXPECT_FALSE(pool.Use(7));
    EXPECT_TRUE(pool.IsUsed(7));
    EXPECT_FALSE(pool.Release(8));
    EXPECT_TRUE(pool.Release(7));
    EXPECT_FALSE(pool.IsUsed(7));
    EXPECT_EQ(pool.RangeCount(), 0);
    // Using the largest 32-bit value does not stop Generate from handing out 1, the smallest
    // identifier still free.
    pool.Use(0xFFFFFFFFu);
    EXPECT_EQ(pool.Generate(), 1u);
}

// ------------------------------------------------------------- identifiers

using ControlIds = PanelTest;

// create hands out consecutive identifiers. Freeing b returns its identifier to the pool, and the
// next control takes it because it is now the smallest free one.
TEST_F(ControlIds, DeletedIdentifierIsReusedByTheNextControl)
{
    TFlexControl* a = create();
    TFlexControl* b = create();
    TFlexControl* c = create();
    ASSERT_EQ(b->ID(), a->ID() + 1);
    ASSERT_EQ(c->ID(), b->ID() + 1);
    const quint32 freed = b->ID();
    b->Free();
    EXPECT_EQ(create()->ID(), freed);
}

TEST_F(ControlIds, ChangingToAUsedIdentifierKeepsTheOld)
{
    TFlexControl* a = create();
    TFlexControl* b = create();
    const quint32 old = b->ID();
    // a's identifier is taken, so the change is refused and b keeps its old one.
    b->setID(a->ID());
    EXPECT_EQ(b->ID(), old);
    // A free identifier is accepted, and the old one is released at the same time.
    b->setID(500);
    EXPECT_EQ(b->ID(), 500u);
    EXPECT_EQ(create()->ID(), old);  // the old one went back to the pool
    // The schemes container keeps identifier 1 through all these changes to its controls.
    EXPECT_EQ(panel.Schemes()->ID(), 1u);
}

// ------------------------------------------------------------------- names

TEST_F(PanelTest, DefaultNamesOfCheckBoxesFollowAutoNameNumbs)
{
    // numbers is written to AutoNameNumbs; names lists the names the two new check boxes must get,
    // in creation order.
    struct Case {
        bool numbers;
        QStringList names;
    };
    const Case cases[] = {
        {false, {"CheckBox", "CheckBox"}},
        {true, {"CheckBoxWidget1", "CheckBoxWidget2"}},
    };
    for (const Case& c : cases) {
        // A new document per case, so names made in the first case do not count in the second.
        panel.NewDocument();
        // With AutoNameNumbs off, both check boxes share one plain name. With it on, they get
        // suffixes 1 and 2.
        panel.AutoNameNumbs = c.numbers;
        QStringList names;
        for (int i = 0; i < 2; ++i)
            names << create("TFlexCheckBoxWidget")->Name();
        EXPECT_EQ(names, c.names) << c.numbers;
    }
}

// A fresh document names its first frame Scheme1 and its first layer Layer1. Numbers are not just
// counted upward: once the first frame is renamed to Main, a new frame takes Scheme1 again
// although Scheme2 exists. A name of blanks only falls back to "Control".
TEST_F(PanelTest, LayersAndFramesGetTheSmallestFreeNumber)
{
    EXPECT_EQ(frame()->Name(), "Scheme1");
    EXPECT_EQ(layer()->Name(), "Layer1");
    TFlexScheme* second = addFrame();
    EXPECT_EQ(second->Name(), "Scheme2");
    frame()->setName("Main");
    EXPECT_EQ(addFrame()->Name(), "Scheme1");
    TFlexControl* blank = create();
    blank->setName("   ");
    EXPECT_EQ(blank->Name(), "Control");
}

TEST_F(PanelTest, InvalidFrameAndLayerNamesAreReverted)
{
    // A frame and a layer named "Other" exist so that the case "Other" tests a clash for both the
    // frame and the layer.
    addFrame()->setName("Other");
    TFlexControl::Create<TFlexLayer>(&panel, panel.Layers())->setName("Other");
    struct Case {
        const char* name;
        bool accepted;
    };
    // These cases refuse a leading digit, a blank, an empty name, a clash, a non-ASCII letter and
    // a hyphen. They accept letters, digits and underscores, also as the first character.
    const Case cases[] = {
        {"2nd", false}, {"with blank", false}, {"", false}, {"Other", false}, {"Ümlaut", false},
        {"a-b", false}, {"Main_2", true}, {"_x9", true},
    };
    for (const Case& c : cases) {
        // Each name is tried on both the frame and the layer of the fixture.
        for (TFlexControl* target : {static_cast<TFlexControl*>(frame()), static_cast<TFlexControl*>(layer())}) {
            const QString before = target->Name();
            target->setName(QString::fromUtf8(c.name));
            EXPECT_EQ(target->Name(), c.accepted ? QString::fromUtf8(c.name) : before) << c.name;
            // Restore the name so the next case starts from the same names.
            target->setName(before);
        }
    }
}

// ---------------------------------------------------------- geometry, size

TEST_F(PanelTest, SizeRulesReplaceZeroAndNegativeWidths)
{
    TFlexControl* c = create();
    struct Case {
        qint32 width, height;
        qint32 expectWidth, expectHeight;
    };
    // A zero width or height becomes 20000, a negative width also becomes 20000, and a negative
    // height is kept at -5. Positive sizes pass through.
    const Case cases[] = {{0, 0, 20000, 20000}, {-5, -5, 20000, -5}, {300, 400, 300, 400}};
    for (const Case& k : cases) {
        c->setWidth(k.width);
        c->setHeight(k.height);
        EXPECT_EQ(c->Width(), k.expectWidth) << k.width;
        EXPECT_EQ(c->Height(), k.expectHeight) << k.height;
    }
}

// A child's Left is relative to its group, so 10000 + 5000 gives a document left of 15000. The
// child also takes over the group's layer.
TEST_F(PanelTest, ChildOfGroupHasDocumentRectOffsetByTheGroup)
{
    TFlexControl* group = create("TFlexGroup");
    group->setLeft(10000);
    TFlexControl* child = TFlexControl::Create<TFlexControl>(&panel, group);
    child->setLeft(5000);
    EXPECT_EQ(child->DocRect().left(), 15000);
    EXPECT_EQ(child->Layer(), group->Layer());
}

// The parent stands 10 below the qint32 maximum. A child left of 100 pushes the document left past
// it, so DocRect throws EIntOverflow. With left 0, a width of 100 still pushes the right edge past
// it.
TEST_F(PanelTest, CoordinateOverflowRaises)
{
    TFlexControl* parent = create();
    TFlexControl* child = TFlexControl::Create<TFlexControl>(&panel, parent);
    parent->setLeft(std::numeric_limits<qint32>::max() - 10);
    child->setLeft(100);
    EXPECT_THROW(child->DocRect(), EIntOverflow);
    child->setLeft(0);
    child->setWidth(100);
    EXPECT_THROW(child->DocRect(), EIntOverflow);
}

// The group's bounds are the union of its children: x 20000..50000 and y 30000..50000 give (20000,
// 30000, 30000, 20000). The children's BoundsRect is relative to the group, so b sits at
// (40000-20000, 30000-30000) = (20000, 0). Widening the group from 30000 to 60000 doubles b to
// left 40000 and width 20000. Moving the group to 0 puts b's document left at 0 + 40000.
TEST_F(PanelTest, GroupFollowsItsChildrenAndScalesThem)
{
    TFlexGroup* group = TFlexControl::Create<TFlexGroup>(&panel, frame(), layer());
    TFlexControl* a = TFlexControl::Create<TFlexControl>(&panel, group);
    a->SetDocRect(QRect(20000, 30000, 10000, 10000));
    TFlexControl* b = TFlexControl::Create<TFlexControl>(&panel, group);
    b->SetDocRect(QRect(40000, 30000, 10000, 20000));
    EXPECT_EQ(group->BoundsRect(), QRect(20000, 30000, 30000, 20000));
    EXPECT_EQ(a->DocRect(), QRect(20000, 30000, 10000, 10000));
    EXPECT_EQ(b->BoundsRect(), QRect(20000, 0, 10000, 20000));
    group->setWidth(60000);
    EXPECT_EQ(b->BoundsRect(), QRect(40000, 0, 20000, 20000));
    group->setLeft(0);
    EXPECT_EQ(b->DocRect().left(), 40000);
}

// With AutoSize on (its default), setting a source copies its size, here 30000 by 40000.
TEST_F(PanelTest, CloneFollowsSourceSize)
{
    TFlexControl* source = panel.CreateControl("TFlexControl", 0, 0, 30000, 40000);
    auto* clone = static_cast<TFlexClone*>(create("TFlexClone"));
    EXPECT_TRUE(clone->AutoSize());
    clone->setSource(source);
    EXPECT_EQ(clone->Source(), source);
    EXPECT_EQ(QSize(clone->Width(), clone->Height()), QSize(30000, 40000));

    // it keeps following while AutoSize is on, also through a clone of the clone
    auto* second = static_cast<TFlexClone*>(create("TFlexClone"));
    // second follows clone, so a change to source reaches second through clone.
    second->setSource(clone);
    source->setWidth(50000);
    EXPECT_EQ(clone->Width(), 50000);
    EXPECT_EQ(second->Width(), 50000);
    // With AutoSize off, the clone keeps its height when the source changes.
    clone->setAutoSize(false);
    source->setHeight(10000);
    EXPECT_EQ(clone->Height(), 40000);

    // two clones showing each other do not go round in a circle
    source->Free();
    clone->setAutoSize(true);
    clone->setSource(second);
    second->setWidth(70000);
    EXPECT_EQ(clone->Width(), 70000);
}

TEST_F(PanelTest, EffectiveTransparencyCombinesControlAndLayer)
{
    TFlexControl* c = create();
    struct Case {
        int own, layer, effective;
    } const cases[] = {{0, 0, 0}, {40, 0, 40}, {0, 50, 50}, {40, 50, 70}, {100, 20, 100}, {30, -10, 30}};
    for (const Case& k : cases) {
        c->Props()->ByName(QStringLiteral("Transparency"))->SetPropValue(QString(), PropValue(qint32(k.own)));
        layer()->Props()->ByName(QStringLiteral("Transparency"))->SetPropValue(QString(), PropValue(qint32(k.layer)));
        EXPECT_EQ(c->EffectiveTransparency(), k.effective) << k.own << " " << k.layer;
    }
}

// The cases fit pixels = units * scale / 100000. The document is 800 by 480 pixels at scale 100. A
// 400-pixel width halves the scale to 50. With 1600 by 480, the width would allow 200, but the
// height caps it at 100.
TEST_F(PanelTest, AutoZoomFitsTheDocumentIntoTheClientArea)
{
    panel.setDocWidth(800000);
    panel.setDocHeight(480000);
    EXPECT_EQ(view.AutoZoomScale(400, 480), 50);   // the width decides
    EXPECT_EQ(view.AutoZoomScale(1600, 480), 100); // the height decides
    EXPECT_EQ(view.AutoZoomScale(0, 0), 1);        // never below the smallest scale
}

// A point maps as units * scale / 100000 minus the scroll origin: at scale 200, 10000 gives 20 - 5
// = 15 and 20000 gives 40 - 7 = 33. UnTransformPoint undoes this, and sizes scale without the
// origin, so 5000 gives 10. setScale clamps to the range 1..50000.
TEST_F(PanelTest, TransformsMapDocumentUnitsThroughScaleAndOrigin)
{
    view.setScale(200);
    view.setScrollOrigin(QPoint(5, 7));
    EXPECT_EQ(view.TransformPoint(10000, 20000), QPoint(15, 33));
    EXPECT_EQ(view.UnTransformPoint(15, 33), QPoint(10000, 20000));
    EXPECT_EQ(view.TransformRect(QRect(10000, 20000, 5000, 5000)), QRect(15, 33, 10, 10));
    view.setScale(0);
    EXPECT_EQ(view.Scale(), 1);
    view.setScale(90000);
    EXPECT_EQ(view.Scale(), 50000);
}

// ------------------------------------------------------- creating controls

TEST_F(PanelTest, CreateControlChecksFrameAndLayer)
{
    // setup breaks one precondition of creating a control; message is the text create must throw.
    struct Case {
        const char* name;
        std::function<void(TFlexPanel&)> setup;
        const char* message;
    };
    const Case cases[] = {
        {"hidden layer", [](TFlexPanel& p) { p.ActiveLayer()->setVisible(false); },
         "Can't create control on invisible or disabled layer"},
        {"read-only layer", [](TFlexPanel& p) { p.ActiveLayer()->setReadOnly(true); },
         "Can't create control on invisible or disabled layer"},
        {"fixed layer", [](TFlexPanel& p) { p.ActiveLayer()->setMoveable(false); },
         "Can't create control on invisible or disabled layer"},
        {"unselectable layer", [](TFlexPanel& p) { p.ActiveLayer()->setSelectable(false); },
         "Can't create control on invisible or disabled layer"},
        {"no frame", [](TFlexPanel& p) { p.setActiveScheme(nullptr); }, "Scheme must exist"},
        {"no layer", [](TFlexPanel& p) { p.setActiveLayer(nullptr); }, "Layer must exist"},
    };
    for (const Case& c : cases) {
        // A new document per case undoes the previous setup.
        panel.NewDocument();
        c.setup(panel);
        // The count is taken after setup, so only what create might add is compared. Scheme(0)
        // still exists even when no frame is active.
        const int before = panel.Schemes()->Scheme(0)->Count();
        try {
            create();
            // Reached only if create did not throw.
            ADD_FAILURE() << c.name;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), c.message) << c.name;
        }
        // A refused create must leave nothing behind in the frame.
        EXPECT_EQ(panel.Schemes()->Scheme(0)->Count(), before) << c.name;
    }
}

TEST_F(PanelTest, GridSnapsTheNewRectangle)
{
    // With Snap on, the fixture's grid moves the corner 14000,26000 to 10000,30000 and keeps the
    // size.
    panel.Grid()->Snap = true;
    TFlexControl* c = panel.CreateControl("TFlexControl", 14000, 26000, 30000, 30000);
    EXPECT_EQ(c->BoundsRect(), QRect(10000, 30000, 30000, 30000));
    // The trailing false skips snapping, so the requested corner is kept.
    TFlexControl* free = panel.CreateControl("TFlexControl", 14000, 26000, 30000, 30000, nullptr, nullptr, false);
    EXPECT_EQ(free->BoundsRect().topLeft(), QPoint(14000, 26000));
}

// -------------------------------------------------- layers and selection

TEST_F(PanelTest, LayerFlagsMakePropertiesReadOnly)
{
    // read-only locks every checked property. Not moveable locks only Left, and not resizable
    // locks only Width.
    TFlexControl* c = create();
    struct Case {
        const char* name;
        std::function<void(TFlexLayer*)> setup;
        bool leftReadOnly, widthReadOnly, hintReadOnly;
    };
    const Case cases[] = {
        {"free", [](TFlexLayer*) {}, false, false, false},
        {"read-only", [](TFlexLayer* l) { l->setReadOnly(true); }, true, true, true},
        {"not moveable", [](TFlexLayer* l) { l->setMoveable(false); }, true, false, false},
        {"not resizable", [](TFlexLayer* l) { l->setResizable(false); }, false, true, false},
    };
    for (const Case& k : cases) {
        // All three flags are reset before each case, so only the case's own flag is active.
        c->Layer()->setReadOnly(false);
        c->Layer()->setMoveable(true);
        c->Layer()->setResizable(true);
        k.setup(c->Layer());
        TPropList* props = c->Props();
        EXPECT_EQ(props->IsReadOnly(props->ByName("Left")), k.leftReadOnly) << k.name;
        EXPECT_EQ(props->IsReadOnly(props->ByName("Width")), k.widthReadOnly) << k.name;
        EXPECT_EQ(props->IsReadOnly(props->ByName("Hint")), k.hintReadOnly) << k.name;
    }
    // The last case leaves the layer not resizable, yet moving still works. Once the layer is not
    // moveable, setLeft is ignored.
    const qint32 left = c->Left();
    c->setLeft(left + 1000);
    EXPECT_EQ(c->Left(), left + 1000);  // not resizable, still moveable
    c->Layer()->setMoveable(false);
    c->setLeft(left + 2000);
    EXPECT_EQ(c->Left(), left + 1000);
}

// The selection keeps the order of selecting whichever way a control leaves
// it, and a control is selected exactly while it is in that list.
TEST_F(PanelTest, TheSelectionKeepsItsOrderWhicheverWayAControlLeavesIt)
{
    // leave takes one or more controls out of the selection by some route; left is the names still
    // selected, in selecting order.
    struct Case {
        const char* name;
        std::function<void(TFlexControl* a, TFlexControl* b, TFlexControl* c)> leave;
        const char* left;
    };
    const std::vector<Case> cases = {
        {"the first unselected", [&](TFlexControl* a, TFlexControl*, TFlexControl*) { panel.Unselect(a); }, "BC"},
        {"the middle one unselected", [&](TFlexControl*, TFlexControl* b, TFlexControl*) { panel.Unselect(b); }, "AC"},
        {"the last unselected", [&](TFlexControl*, TFlexControl*, TFlexControl* c) { panel.Unselect(c); }, "AB"},
        {"the middle one deleted", [&](TFlexControl*, TFlexControl* b, TFlexControl*) { b->Free(); }, "AC"},
        {"the last deleted", [&](TFlexControl*, TFlexControl*, TFlexControl* c) { c->Free(); }, "AB"},
        {"the first made unselectable",
         [&](TFlexControl* a, TFlexControl*, TFlexControl*) { a->setSelectable(false); }, "BC"},
        {"all unselected", [&](TFlexControl*, TFlexControl*, TFlexControl*) { panel.UnselectAll(); }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with an empty selection and three new controls named A, B and C,
        // selected in that order.
        panel.UnselectAll();
        std::vector<TFlexControl*> made;
        for (const char* name : {"A", "B", "C"}) {
            made.push_back(create());
            made.back()->setName(QLatin1String(name));
            ASSERT_TRUE(panel.Select(made.back()));
        }
        c.leave(made[0], made[1], made[2]);
        QString left;
        for (TFlexControl* s : panel.SelectedControls())
            left += s->Name();
        EXPECT_EQ(left, QLatin1String(c.left));
        // The controls still there are selected exactly when listed; those
        // that left can be selected again, at the end.
        for (int i = 0; i < 3; ++i) {
            TFlexControl* m = made[size_t(i)];
            // A control freed by the case is no longer a child of the frame and is skipped.
            if (frame()->IndexOf(m) < 0)
                continue;
            // Index 0, 1 and 2 stand for the letters A, B and C.
            const bool listed = left.contains(QLatin1Char(char('A' + i)));
            EXPECT_EQ(m->IsSelected(), listed);
            // A control selected again goes to the end of the list, not back to its old place.
            if (!listed && m->IsSelectable()) {
                EXPECT_TRUE(panel.Select(m));
                EXPECT_EQ(panel.Selected(panel.SelectedCount() - 1), m);
            }
        }
    }
}

// A control is selectable only while its layer and every ancestor are. Making the layer
// unselectable also drops its controls from the selection. Making a selected control unselectable
// removes it, and freeing it afterwards leaves the count at zero.
TEST_F(PanelTest, SelectabilityFollowsLayerAndAncestors)
{
    TFlexControl* group = create("TFlexGroup");
    TFlexControl* child = TFlexControl::Create<TFlexControl>(&panel, group);
    TFlexControl* plain = create();
    EXPECT_TRUE(panel.Select(plain));
    EXPECT_TRUE(child->IsSelectable());
    group->setSelectable(false);
    EXPECT_FALSE(child->IsSelectable());
    group->setSelectable(true);
    layer()->setSelectable(false);
    EXPECT_FALSE(plain->IsSelected());  // unselected with its layer
    EXPECT_FALSE(panel.Select(plain));
    layer()->setSelectable(true);
    EXPECT_TRUE(panel.Select(plain));
    plain->setSelectable(false);
    EXPECT_EQ(panel.SelectedCount(), 0);
    plain->Free();
    EXPECT_EQ(panel.SelectedCount(), 0);
}

// The Layer property shows the layer's current name and follows a rename. Freeing the layer leaves
// the control with no layer.
TEST_F(PanelTest, DeletingALayerDetachesItsControls)
{
    TFlexControl* c = create();
    TFlexLayer* second = TFlexControl::Create<TFlexLayer>(&panel, panel.Layers());
    c->setLayer(second);
    EXPECT_EQ(c->Props()->ByName("Layer")->GetPropValue({}).asString(), "Layer2");
    second->setName("Top");
    EXPECT_EQ(c->Props()->ByName("Layer")->GetPropValue({}).asString(), "Top");
    second->Free();
    EXPECT_EQ(c->Layer(), nullptr);
}

// ------------------------------------------------------------------ frames

TEST_F(PanelTest, ExactlyOneFrameIsTheDefault)
{
    // The first frame is the default and cannot stop being it while it is the only default. Making
    // another frame the default takes the role from it.
    TFlexScheme* first = frame();
    EXPECT_TRUE(first->Default());
    first->setDefault(false);
    EXPECT_TRUE(first->Default());
    TFlexScheme* second = addFrame();
    EXPECT_FALSE(second->Default());
    second->setDefault(true);
    EXPECT_FALSE(first->Default());
    EXPECT_EQ(panel.DefaultScheme(), second);
}

// A reference object set on the default frame is copied to every frame. Clearing it on another
// frame stays local. Clearing it on the default frame clears it everywhere.
TEST_F(PanelTest, DefaultFrameRefObjectGoesToEveryFrame)
{
    TFlexScheme* second = addFrame();
    TFlexControl* list = TFlexControl::Create<TFlexObjectList>(&panel, frame(), layer());
    frame()->setRefObject(list);
    EXPECT_EQ(second->RefObject(), list);
    EXPECT_TRUE(second->UsesDefaultBackground());
    second->setRefObject(nullptr);  // not the default frame: no propagation
    EXPECT_EQ(frame()->RefObject(), list);
    frame()->setRefObject(nullptr);
    EXPECT_EQ(second->RefObject(), nullptr);
}

TEST_F(PanelTest, ChildOrderOperations)
{
    // Order a, b, c; ToFront gives b, c, a; BackOne gives b, a, c; ToBack of c gives c, b, a;
    // ForwardOne of b gives c, a, b.
    TFlexControl* a = create();
    TFlexControl* b = create();
    TFlexControl* c = create();
    a->ToFront();
    EXPECT_EQ(frame()->IndexOf(a), 2);
    a->BackOne();
    EXPECT_EQ(frame()->IndexOf(a), 1);
    c->ToBack();
    EXPECT_EQ(frame()->IndexOf(c), 0);
    b->ForwardOne();
    EXPECT_EQ(frame()->IndexOf(b), 2);
    EXPECT_EQ(frame()->Add(b), 2);  // already a child: keeps its place
    EXPECT_EQ(panel.FindControlByID(b->ID()), b);
    // a and b may share a default name, in which case FindControl returns the same control for
    // both names.
    EXPECT_EQ(panel.FindControl(b->Name()), a->Name() == b->Name() ? panel.FindControl(a->Name()) : b);
    // Adding the frame below its own child would make a cycle, so it is refused with -1.
    EXPECT_EQ(b->Add(frame()), -1);  // no cycles
}

// ---------------------------------------------------- frame user header

class FrameHeaderTest : public DataModuleTest {
protected:
    // The project file sits in P, so frame user headers are looked up as P/__<name>.h. The frame
    // starts as Main.
    void SetUp() override
    {
        DataModuleTest::SetUp();
        RegisterTestControls();
        Tdm().InitProject(&tree);
        Tdm().Project()->setProjectFileName(workPath("P/P.hxp"));
        panel.NewDocument();
        frame = static_cast<TFlexScheme*>(panel.ActiveScheme());
        frame->setName("Main");
    }
    QString header(const QString& name) const { return workPath("P/__" + name + ".h"); }
    TMemoryTreeView tree;
    TFlexPanel panel;
    TFlexScheme* frame = nullptr;
};

// The header moves from its spelling on disk (any letter case) to the one
// the generated frame code includes.
TEST_F(FrameHeaderTest, RenamingAFrameMovesItsUserHeader)
{
    // For each letter case of the old header on disk, renaming Main to Start leaves only
    // __start.h, with the old content, and asks no question.
    for (const char* onDisk : {"__main.h", "__Main.h", "__MAIN.h"}) {
        SCOPED_TRACE(onDisk);
        frame->setName("Main");
        WriteTestFile(workPath(QStringLiteral("P/") + onDisk), "main");
        frame->setName("Start");
        EXPECT_EQ(QDir(workPath("P")).entryList({"__*.h"}), QStringList{"__start.h"});
        EXPECT_EQ(ReadTestFile(header("start")), "main");
        EXPECT_TRUE(dialogs.calls.empty());
        // Removed so the next spelling starts with no header.
        QFile::remove(header("start"));
    }
}

// Both the old header and the target exist, so the rename asks once. No keeps the target's "other"
// text and the old file. Yes overwrites the target with "main" and removes the old one.
TEST_F(FrameHeaderTest, ExistingTargetIsReplacedOnlyOnYes)
{
    struct Case {
        TDialogAnswer answer;
        QByteArray target;
        bool oldKept;
    };
    const Case cases[] = {{TDialogAnswer::No, "other", true}, {TDialogAnswer::Yes, "main", false}};
    for (const Case& c : cases) {
        frame->setName("Main");
        WriteTestFile(header("main"), "main");
        WriteTestFile(header("start"), "other");
        dialogs.calls.clear();
        // One queued answer for the one question.
        dialogs.answers = {c.answer};
        frame->setName("Start");
        EXPECT_EQ(dialogs.texts("question"), QStringList{"Delete (overwrite) the existing file? __start.h"});
        EXPECT_EQ(ReadTestFile(header("start")), c.target);
        EXPECT_EQ(QFile::exists(header("main")), c.oldKept);
        // Both files go, so the next case writes them afresh.
        QFile::remove(header("main"));
        QFile::remove(header("start"));
    }
}

} // namespace
