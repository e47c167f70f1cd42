// Editing a frame document: selection and hit testing, moving and resizing
// with the grid, aligning, stacking order, grouping, cloning, duplicating,
// rotating, deleting, zooming and the mouse state machine. Every command is
// one undo step that restores the exact document text.
#include "DocumentTestClasses.h"
#include "document/uFlexHistory.h"
#include "document/uFlexPanelEdit.h"
#include "document/uFlexPanelMouse.h"

namespace {

// Pixels to document units, 1000 per pixel; the cast truncates, e.g. px(2.5) is 2500.
constexpr qint32 px(double v) { return qint32(v * 1000); }

// A plain box-like control with a default size of 50 x 30 pixels.
class TTestEditBox : public TFlexControl {
    FLEX_CONTROL_CLASS(TTestEditBox)
public:
    using TFlexControl::TFlexControl;

protected:
    void ControlCreate() override
    {
        // Base creation runs first so that the 50 x 30 px size set after it is the one kept.
        TFlexControl::ControlCreate();
        setWidth(px(50));
        setHeight(px(30));
    }
};

// An unfilled shape: only a band along its outline is hit.
class TTestOutline : public TTestEditBox {
    FLEX_CONTROL_CLASS(TTestOutline)
public:
    using TTestEditBox::TTestEditBox;
    bool IsPointInside(const QPoint& P, bool AsFilled, qint32 Band) const override
    {
        // The base test first rejects points outside the rectangle; unless AsFilled, only points
        // within Band of an edge then count. With a 40 px box at x 200 px and a 3 px band, x 201
        // px hits and x 220 px misses.
        if (!TFlexControl::IsPointInside(P, AsFilled, Band))
            return false;
        const QRect r = DocRect();
        return AsFilled || P.x() < r.left() + Band || P.y() < r.top() + Band
               || P.x() >= r.left() + r.width() - Band || P.y() >= r.top() + r.height() - Band;
    }
};

class TTestConnector : public TTestEditBox {
    FLEX_CONTROL_CLASS(TTestConnector)
public:
    using TTestEditBox::TTestEditBox;
    // Marks the control as a connector, which Group leaves out of groups.
    bool IsConnectorControl() const override { return true; }
};

class PanelEditTest : public PanelTest {
protected:
    void SetUp() override
    {
        // History is off through setup and until startHistory, so only the command under test adds
        // steps.
        panel.PanelHistory()->setActive(false);
        PanelTest::SetUp();
        RegisterFlexControl<TTestEditBox>(QStringLiteral("TTestEditBox"));
        RegisterFlexControl<TTestOutline>(QStringLiteral("TTestOutline"));
        RegisterFlexControl<TTestConnector>(QStringLiteral("TTestConnector"));
        // The 400 x 300 px window is what zooming and panning fit and centre against.
        view.ClientSize = QSize(400, 300);
    }
    template <class T = TTestEditBox>
    TFlexControl* box(const char* name, QRect r)
    {
        // Each box goes to the active frame and layer after the existing children, so child order
        // is creation order.
        auto* c = TFlexControl::Create<T>(&panel, frame(), layer());
        c->setName(QString::fromLatin1(name));
        c->SetDocRect(r);
        return c;
    }
    // Boxes A, B, C at pixel rectangles, in that child order.
    void threeBoxes()
    {
        a = box("A", QRect(px(10), px(10), px(20), px(10)));
        b = box("B", QRect(px(50), px(40), px(30), px(20)));
        c = box("C", QRect(px(100), px(70), px(40), px(30)));
    }
    void startHistory() { panel.PanelHistory()->setActive(true); }
    void select(std::initializer_list<TFlexControl*> controls)
    {
        panel.UnselectAll();
        for (TFlexControl* x : controls)
            panel.Select(x);
    }
    QString order() const
    {
        // Concatenates child names from index 0, the back, to the front.
        QString names;
        for (int i = 0; i < frame()->Count(); ++i)
            names += frame()->Control(i)->Name();
        return names;
    }
    QString selection() const
    {
        QString names;
        for (int i = 0; i < panel.SelectedCount(); ++i)
            names += panel.Selected(i)->Name();
        return names;
    }
    // Change must be one undo step with Caption; undo gives the text before, redo the text after.
    void expectOneStep(const QString& Caption, const std::function<void()>& Change)
    {
        SCOPED_TRACE(Caption.toStdString());
        THistory* history = panel.History();
        // Actions up to and including the current one; the new step must land at this index.
        const int steps = history->ActionIndex() + 1;
        const QByteArray before = SaveBytes(panel);
        Change();
        const QByteArray after = SaveBytes(panel);
        // The change must add exactly one step, and undo and redo must reproduce the saved text
        // byte for byte.
        ASSERT_EQ(history->ActionIndex() + 1, steps + 1);
        EXPECT_EQ(history->Action(steps)->Caption(), Caption);
        EXPECT_NE(before, after);
        ASSERT_TRUE(history->Undo());
        EXPECT_EQ(SaveBytes(panel), before);
        ASSERT_TRUE(history->Redo());
        EXPECT_EQ(SaveBytes(panel), after);
    }
    void drag(TFlexPanelMouse& mouse, QPoint from, QPoint to, Qt::KeyboardModifiers mods = {})
    {
        // Down, one move, up: the single move carries the whole displacement.
        mouse.MouseDown(from, mods);
        mouse.MouseMove(to, mods);
        mouse.MouseUp(to, mods);
    }

    TFlexControl* a = nullptr;
    TFlexControl* b = nullptr;
    TFlexControl* c = nullptr;
};

// ------------------------------------------------------------------ snapping

TEST(GridSnap, NearestLineRoundsHalvesToTheEvenMultiple)
{
    // Exact halves go to the even multiple: 5000 gives 0, 15000 and 25000 give 20000, -15000 gives
    // -20000. With offset 2000 the lines are 2000 + 10000k, so 8000 goes to 12000; a step of 1
    // leaves any value as it is.
    struct Case { qint64 c, offset, step, line; };
    const std::vector<Case> cases = {
        {7000, 0, 10000, 10000},   {3000, 0, 10000, 0},       {5000, 0, 10000, 0},
        {15000, 0, 10000, 20000},  {25000, 0, 10000, 20000},  {-5000, 0, 10000, 0},
        {-15000, 0, 10000, -20000}, {-16000, 0, 10000, -20000}, {8000, 2000, 10000, 12000},
        {4500, 0, 1, 4500},
    };
    for (const Case& k : cases)
        EXPECT_EQ(NearestGridLine(k.c, k.offset, k.step), k.line) << k.c << " " << k.offset << " " << k.step;
}

TEST(GridSnap, CorrectsTheDisplacementByTheNearestEnabledEdge)
{
    // Grid lines every 10000 units, that is 10 px.
    const QPoint step(10000, 10000);
    struct Case { const char* what; QRect rect; QPoint delta; TFlexSnaps snaps; TResizeCursor cursor; QPoint result; };
    // Traces: left 3000 + 4000 = 7000 snaps to 10000, so x becomes 7000. Right edge 38500 + 1000 =
    // 39500 is 500 from 40000, nearer than the left edge's 1000 from 0. With only snLeft, y keeps
    // its 4000. Centre 15000 + 1000 snaps to 20000, giving 5000. Resizing from the right moves the
    // centre by half the delta, so centre 11000 reaches 10000 with -2000. With snAll and a bottom
    // handle only the bottom, 19500, snaps, to 20000.
    const std::vector<Case> cases = {
        {"left and top, moving", QRect(3000, 10000, 40000, 20000), {4000, 0}, snLeft | snTop, rcrNone, {7000, 0}},
        {"right edge is nearer", QRect(0, 0, 38500, 20000), {1000, 0}, snLeft | snRight, rcrNone, {1500, 0}},
        {"no edge of an axis", QRect(3000, 3000, 40000, 20000), {0, 4000}, TFlexSnaps(snLeft), rcrNone, {-3000, 4000}},
        {"centre only", QRect(0, 0, 30000, 30000), {1000, 0}, TFlexSnaps(snCenter), rcrNone, {5000, 5000}},
        {"resizing snaps the moved edge", QRect(0, 0, 33000, 20000), {1000, 5000}, TFlexSnaps(snLeft), rcrRight, {-3000, 5000}},
        {"resizing counts the centre twice", QRect(0, 0, 22000, 20000), {0, 0}, TFlexSnaps(snCenter), rcrRight, {-2000, 0}},
        {"snAll: the top edge of a bottom handle is fixed", QRect(3000, 3000, 10000, 16500), {0, 0}, TFlexSnaps(snAll), rcrBottom, {0, 500}},
    };
    for (const Case& k : cases)
        EXPECT_EQ(DoCustomSnap(k.rect, k.delta, k.snaps, k.cursor, QPoint(), step), k.result) << k.what;
}

// ------------------------------------------------------- hit testing, selection

TEST_F(PanelEditTest, FindControlAtPointTakesTheTopmostSelectableAndOutlinesOnlyOnTheirBand)
{
    threeBoxes();
    // Over sits on top of B and is later in child order, so it wins at (60, 50) until it becomes
    // unselectable.
    TFlexControl* over = box("Over", QRect(px(55), px(45), px(10), px(10)));
    TFlexControl* ring = box<TTestOutline>("Ring", QRect(px(200), px(100), px(40), px(40)));
    EXPECT_EQ(editor.FindControlAtPoint(60, 50), over);
    over->setSelectable(false);
    EXPECT_EQ(editor.FindControlAtPoint(60, 50), b);
    // (5, 5) is outside every box.
    EXPECT_EQ(editor.FindControlAtPoint(5, 5), nullptr);
    EXPECT_EQ(editor.FindControlAtPoint(201, 120), ring);  // on the band
    EXPECT_EQ(editor.FindControlAtPoint(220, 120), nullptr);
    editor.SelectAsFilled = true;
    EXPECT_EQ(editor.FindControlAtPoint(220, 120), ring);
    // The band is 3 screen pixels at every zoom.
    editor.SelectAsFilled = false;
    // At 200 % the ring's left edge is at 400 screen px: 402 is within the 3 px band, 404 is not.
    view.setScale(200);
    EXPECT_EQ(editor.FindControlAtPoint(402, 240), ring);
    EXPECT_EQ(editor.FindControlAtPoint(404, 240), nullptr);
}

TEST_F(PanelEditTest, ClicksSelectByTheRulesOfTheModifiers)
{
    threeBoxes();
    struct Case { const char* what; std::vector<TFlexControl*> before; QPoint at; Qt::KeyboardModifiers mods; const char* after; TFlexToolMode mode; };
    // Selection before, click point, modifiers, expected selection and the tool mode the press
    // starts: ftmMoving for a drag of controls, ftmSelecting for a marquee, ftmSelect when Shift
    // only toggles.
    const std::vector<Case> cases = {
        {"plain on a control selects it alone", {a, c}, {60, 50}, {}, "B", ftmMoving},
        {"plain on a selected control keeps the selection", {a, b}, {60, 50}, {}, "AB", ftmMoving},
        {"plain on empty space clears", {a, b}, {300, 250}, {}, "", ftmSelecting},
        {"Shift adds", {a}, {60, 50}, Qt::ShiftModifier, "AB", ftmSelect},
        {"Shift removes", {a, b}, {60, 50}, Qt::ShiftModifier, "A", ftmSelect},
        {"Shift on empty space keeps and starts a marquee", {a}, {300, 250}, Qt::ShiftModifier, "A", ftmSelecting},
        {"Ctrl clears and starts a marquee even on a control", {a}, {60, 50}, Qt::ControlModifier, "", ftmSelecting},
        {"Ctrl with Shift keeps", {a}, {60, 50}, Qt::ControlModifier | Qt::ShiftModifier, "A", ftmSelecting},
    };
    for (const Case& k : cases) {
        // Each case starts from its own selection and a fresh mouse state machine.
        select({});
        for (TFlexControl* x : k.before)
            panel.Select(x);
        TFlexPanelMouse mouse(&editor);
        mouse.MouseDown(k.at, k.mods);
        EXPECT_EQ(selection(), QString::fromLatin1(k.after)) << k.what;
        EXPECT_EQ(mouse.ToolMode(), k.mode) << k.what;
    }
}

TEST_F(PanelEditTest, MarqueeTogglesControlsWhollyInsideOrOverlappingWithPartialOverlap)
{
    threeBoxes();
    for (bool partial : {false, true}) {
        editor.SelectPartialOverlapped = partial;
        select({a});
        TFlexPanelMouse mouse(&editor);
        // From (5, 5) to (120, 80): A and B lie inside, C overlaps.
        drag(mouse, {5, 5}, {120, 80}, Qt::ShiftModifier);
        // With Shift the marquee toggles: A was selected and lies inside, so it drops out; B
        // joins; C joins only when partial overlap counts.
        EXPECT_EQ(selection(), partial ? QStringLiteral("BC") : QStringLiteral("B")) << partial;
        EXPECT_EQ(mouse.ToolMode(), ftmSelect);
    }
}

TEST_F(PanelEditTest, SelectNextAndPrevWrapAroundTheSelectableChildren)
{
    threeBoxes();
    // B is skipped, so stepping cycles between A and C and wraps at either end.
    b->setSelectable(false);
    select({c});
    editor.SelectNext();
    EXPECT_EQ(selection(), "A");
    editor.SelectNext();
    EXPECT_EQ(selection(), "C");
    editor.SelectPrev();
    EXPECT_EQ(selection(), "A");
    editor.SelectPrev();
    EXPECT_EQ(selection(), "C");
}

// ------------------------------------------------------------ moving, resizing

TEST_F(PanelEditTest, DraggingOnTheGridPutsTheBoxOnTheNearestLine)
{
    // Left edge at 3 px; dragging 4 px right puts it at 7 px, and the grid moves it to the nearest
    // line at 10 px.
    TFlexControl* boxAt = box("Box", QRect(px(3), px(10), px(40), px(20)));
    panel.Grid()->Snap = true;
    startHistory();
    TFlexPanelMouse mouse(&editor);
    expectOneStep("Size/move control(s)", [&] { drag(mouse, {20, 20}, {24, 20}); });
    EXPECT_EQ(boxAt->DocRect(), QRect(px(10), px(10), px(40), px(20)));
}

TEST_F(PanelEditTest, CtrlHoldsTheAxisWithTheSmallerTotalMove)
{
    threeBoxes();
    TFlexPanelMouse mouse(&editor);
    // Pressing inside A, at (10, 10) 20 x 10 px, then moving (30, 4) px moves A to (40, 14).
    mouse.MouseDown({15, 15}, {});
    mouse.MouseMove({45, 19}, {});
    EXPECT_EQ(a->DocRect().topLeft(), QPoint(px(40), px(14)));
    // Pressing Ctrl mid-drag reapplies the move at once: y has the smaller total, so it is held
    // and A returns to y 10.
    mouse.ModifiersChanged(Qt::ControlModifier);
    EXPECT_EQ(a->DocRect().topLeft(), QPoint(px(40), px(10)));
    // The total is now (1, 25) px, so x is held and y follows: A goes to (10, 35).
    mouse.MouseMove({16, 40}, Qt::ControlModifier);
    EXPECT_EQ(a->DocRect().topLeft(), QPoint(px(10), px(35)));
    mouse.MouseUp({16, 40}, Qt::ControlModifier);
}

TEST_F(PanelEditTest, HandlesMapToTheThirdsOfTheSelection)
{
    // Selection 60 x 30 px at (100, 100); handles sit 8 px outside it, at the corners and the
    // middle of each side.
    const QRect sel(100, 100, 60, 30);
    struct Case { QPoint at; TResizeCursor cursor; };
    // (130, 115) is inside the selection and (100, 92) is on the top handle row but at no handle,
    // so both give rcrNone.
    const std::vector<Case> cases = {
        {{92, 92}, rcrTopLeft}, {{130, 92}, rcrTop}, {{168, 92}, rcrTopRight}, {{92, 115}, rcrLeft},
        {{168, 115}, rcrRight}, {{92, 138}, rcrBottomLeft}, {{130, 138}, rcrBottom},
        {{168, 138}, rcrBottomRight}, {{130, 115}, rcrNone}, {{100, 92}, rcrNone},
    };
    for (const Case& k : cases)
        EXPECT_EQ(ResizeCursorAt(sel, k.at), k.cursor) << k.at.x() << "," << k.at.y();
}

TEST_F(PanelEditTest, ResizingFromAHandleIncludesThePixelUnderTheMouseAndScalesTheSelection)
{
    threeBoxes();
    select({a, b});  // selection (10,10)-(80,60) px
    startHistory();
    TFlexPanelMouse mouse(&editor);
    // The bottom-right handle lies 8 px out; dragging it 69 px right and down.
    expectOneStep("Size/move control(s)", [&] { drag(mouse, {88, 68}, {157, 88}); });
    // +69 px +1 px makes the selection 140 px wide; +20 px +1 px makes it 71 px high.
    EXPECT_EQ(editor.SelRect(), QRect(px(10), px(10), px(140), px(71)));
    // Widths double with the selection, 70 to 140 px, so A goes from 20 to 40 px; heights scale by
    // 71/50, so A's 10 px becomes 14.2 px, 14200 units.
    EXPECT_EQ(a->DocRect().size(), QSize(px(40), qRound(px(10) * 71.0 / 50)));
}

TEST_F(PanelEditTest, ResizeSelectedByHandlesProportionsAndGrid)
{
    struct Case { const char* what; TResizeCursor cursor; QPoint delta; bool grid; bool proportional; QRect result; };
    // A 40 x 20 px box at (10, 10) px. Proportional: the width factor 80/40 = 2 is applied to the
    // height too, giving 40 instead of 22. Grid: the right edge 50 + 13 = 63 px snaps to 60. Flip:
    // the right edge moves to 0, past the left edge at 10, so the box spans 0 to 10 px.
    const std::vector<Case> cases = {
        {"right changes only the width", rcrRight, {px(10), px(99)}, false, false, QRect(px(10), px(10), px(50), px(20))},
        {"top changes only the height", rcrTop, {px(99), px(-5)}, false, false, QRect(px(10), px(5), px(40), px(25))},
        {"top-left moves both edges", rcrTopLeft, {px(-5), px(-5)}, false, false, QRect(px(5), px(5), px(45), px(25))},
        {"proportional keeps the ratio", rcrBottomRight, {px(40), px(2)}, false, true, QRect(px(10), px(10), px(80), px(40))},
        {"the grid snaps the moved edge", rcrRight, {px(13), 0}, true, false, QRect(px(10), px(10), px(50), px(20))},
        {"dragging past the opposite edge flips", rcrRight, {px(-50), 0}, false, false, QRect(0, px(10), px(10), px(20))},
    };
    for (const Case& k : cases) {
        panel.Grid()->Snap = k.grid;
        TFlexControl* x = box("X", QRect(px(10), px(10), px(40), px(20)));
        select({x});
        editor.ResizeSelected(k.delta.x(), k.delta.y(), true, true, k.cursor, true, k.proportional);
        EXPECT_EQ(x->DocRect(), k.result) << k.what;
        // Each case frees its box so the next starts alone on the frame.
        x->Free();
    }
}

// ------------------------------------------------------------- align, order

TEST_F(PanelEditTest, AlignMovesEveryOtherControlToTheLastSelected)
{
    struct Case { TFlexAlign align; QPoint aPos; QPoint bPos; };
    // C is (100,70) 40 x 30; A is 20 x 10, B 30 x 20.
    const std::vector<Case> cases = {
        {faLeft, {100, 10}, {100, 40}},  {faHCenter, {110, 10}, {105, 40}}, {faRight, {120, 10}, {110, 40}},
        {faTop, {10, 70}, {50, 70}},     {faVCenter, {10, 80}, {50, 75}},   {faBottom, {10, 90}, {50, 80}},
        {faCenter, {110, 80}, {105, 75}},
    };
    // C, selected last, is the reference and never moves: faHCenter puts centres on C's x 120, so
    // A goes to 110 and B to 105; faVCenter uses C's y 85, so A goes to 80 and B to 75.
    threeBoxes();
    startHistory();
    for (const Case& k : cases) {
        select({a, b, c});
        expectOneStep("Align control(s)", [&] { editor.AlignSelected(k.align); });
        EXPECT_EQ(a->DocRect(), QRect(QPoint(px(k.aPos.x()), px(k.aPos.y())), QSize(px(20), px(10)))) << k.align;
        EXPECT_EQ(b->DocRect(), QRect(QPoint(px(k.bPos.x()), px(k.bPos.y())), QSize(px(30), px(20)))) << k.align;
        EXPECT_EQ(c->DocRect(), QRect(px(100), px(70), px(40), px(30)));
        // Undo after each case so every alignment starts from the original positions.
        panel.History()->Undo();
    }
    select({a});
    const int steps = panel.History()->ActionCount();
    editor.AlignSelected(faLeft);
    // With one control selected there is nothing to align and no step is recorded.
    EXPECT_EQ(panel.History()->ActionCount(), steps);
}

TEST_F(PanelEditTest, StackingOrderMovesSelectedRunsTogether)
{
    struct Case { const char* what; std::function<void()> op; std::vector<int> selected; const char* order; };
    // Indices into A..E pick the selection. BackOne of D and B moves each back one place: BADCE.
    // ToFront of D and A moves both to the front keeping child order, A before D: BCEAD.
    // ForwardOne of D and E changes nothing, since E is already in front.
    const std::vector<Case> cases = {
        {"ForwardOne", [this] { editor.ForwardOne(); }, {1}, "ACBDE"},
        {"ForwardOne of a run", [this] { editor.ForwardOne(); }, {1, 2}, "ADBCE"},
        {"ForwardOne of the last", [this] { editor.ForwardOne(); }, {3, 4}, "ABCDE"},
        {"BackOne", [this] { editor.BackOne(); }, {3, 1}, "BADCE"},
        {"ToFront keeps their order", [this] { editor.ToFront(); }, {3, 0}, "BCEAD"},
        {"ToBack keeps their order", [this] { editor.ToBack(); }, {4, 2}, "CEABD"},
    };
    for (const Case& k : cases) {
        panel.NewDocument();
        std::vector<TFlexControl*> boxes;
        for (const char* name : {"A", "B", "C", "D", "E"})
            boxes.push_back(box(name, QRect(0, 0, px(10), px(10))));
        startHistory();
        select({});
        for (int i : k.selected)
            panel.Select(boxes[size_t(i)]);
        // An unchanged order records no step, so it is checked without expectOneStep.
        if (QString::fromLatin1(k.order) == "ABCDE") {
            k.op();
            EXPECT_EQ(order(), "ABCDE") << k.what;
        } else {
            expectOneStep("Change control(s) order", k.op);
            EXPECT_EQ(order(), QString::fromLatin1(k.order)) << k.what;
        }
        // History goes off again so the next case's boxes are made without recording steps.
        panel.PanelHistory()->setActive(false);
    }
}

// ---------------------------------------------- group, clone, duplicate, delete

TEST_F(PanelEditTest, GroupingLeavesConnectorsOutAndNeedsTwoControls)
{
    threeBoxes();
    TFlexControl* link = box<TTestConnector>("Link", QRect(0, 0, px(5), px(5)));
    select({a, link});
    // With the connector left out only A remains, and one control makes no group; the selection is
    // left alone.
    EXPECT_EQ(editor.Group(), nullptr);
    EXPECT_EQ(selection(), "ALink");
    select({a, link, b});
    TFlexGroup* group = editor.Group();
    ASSERT_NE(group, nullptr);
    // A and B go into the group, while the connector stays on the frame.
    EXPECT_EQ(group->Count(), 2);
    EXPECT_EQ(link->Parent(), frame());
    // Controls of different layers are not grouped.
    auto* other = TFlexControl::Create<TFlexLayer>(&panel, panel.Layers());
    c->setLayer(other);
    select({group, c});
    EXPECT_EQ(editor.Group(), nullptr);
}

TEST_F(PanelEditTest, UngroupRestoresTheChildrenDocumentPositionsExactly)
{
    // Odd document coordinates show that grouping and ungrouping lose no units to rounding.
    a = box("A", QRect(10001, 20003, 30007, 10009));
    b = box("B", QRect(55555, 7777, 1234, 98765));
    select({a, b});
    ASSERT_NE(editor.Group(), nullptr);
    startHistory();
    expectOneStep("Ungroup control(s)", [&] { EXPECT_TRUE(editor.Ungroup()); });
    EXPECT_EQ(a->DocRect(), QRect(10001, 20003, 30007, 10009));
    EXPECT_EQ(b->DocRect(), QRect(55555, 7777, 1234, 98765));
    EXPECT_EQ(selection(), "AB");
}

TEST_F(PanelEditTest, CloneLinksToTheOriginalSourceInFrontOfEachControl)
{
    threeBoxes();
    select({a, c});
    startHistory();
    // Undo and redo recreate the controls: the results are checked before.
    expectOneStep("Clone control(s)", [&] {
        // Offset (10, 10) px; the returned control is the clone of A, the first selected.
        TFlexControl* first = editor.CloneSelected(px(10), px(10));
        ASSERT_EQ(panel.SelectedCount(), 2);
        auto* cloneA = dynamic_cast<TFlexClone*>(panel.Selected(0));
        ASSERT_NE(cloneA, nullptr);
        EXPECT_EQ(cloneA, first);
        EXPECT_EQ(cloneA->Source(), a);
        // Each clone goes directly in front of its source in child order.
        EXPECT_EQ(frame()->IndexOf(cloneA), frame()->IndexOf(a) + 1);
        EXPECT_EQ(cloneA->DocRect(), QRect(px(20), px(20), px(20), px(10)));
    });
    // Undo and redo recreated the clones, so A's clone is found by position, just after A.
    select({frame()->Control(frame()->IndexOf(a) + 1)});
    auto* cloneOfClone = dynamic_cast<TFlexClone*>(editor.CloneSelected(0, 0));
    ASSERT_NE(cloneOfClone, nullptr);
    // Cloning a clone links to its source, A, not to the clone itself.
    EXPECT_EQ(cloneOfClone->Source(), a);
}

TEST_F(PanelEditTest, DuplicateSelectsShiftedCopies)
{
    threeBoxes();
    select({a, b});
    startHistory();
    expectOneStep("Duplicate control(s)", [&] {
        // Copies of A and B replace them in the selection, in the same order, shifted by (10, 10)
        // px.
        editor.Duplicate(px(10), px(10));
        ASSERT_EQ(panel.SelectedCount(), 2);
        EXPECT_EQ(frame()->Count(), 5);
        EXPECT_FALSE(a->IsSelected());
        EXPECT_EQ(panel.Selected(0)->DocRect(), a->DocRect().translated(px(10), px(10)));
        EXPECT_EQ(panel.Selected(1)->DocRect(), b->DocRect().translated(px(10), px(10)));
    });
}

TEST(DuplicateShift, RandomShiftSpansMinusToPlusTheShift)
{
    // Linear in the fraction: 0 gives -Shift, 0.5 gives 0, 0.25 gives -Shift/2.
    EXPECT_EQ(RandomDuplicateShift(10000, 0.0), -10000);
    EXPECT_EQ(RandomDuplicateShift(10000, 0.5), 0);
    EXPECT_EQ(RandomDuplicateShift(10000, 0.25), -5000);
}

TEST_F(PanelEditTest, DeleteRemovesEverySelectedControl)
{
    threeBoxes();
    // Selected in reverse child order; both still go, leaving B and an empty selection.
    select({c, a});
    startHistory();
    expectOneStep("Delete control(s)", [&] { editor.DeleteSelected(); });
    EXPECT_EQ(order(), "B");
    EXPECT_EQ(panel.SelectedCount(), 0);
}

// ------------------------------------------------------------ rotate and flip

TEST_F(PanelEditTest, RotatingQuarterTurnsKeepsTheCentre)
{
    TFlexControl* x = box("X", QRect(px(100), px(100), px(40), px(20)));
    select({x});
    startHistory();
    expectOneStep("Size/move control(s)", [&] { editor.Rotate(90, false); });
    // 40 x 20 px at (100, 100) has its centre at (120, 110); a quarter turn makes it 20 x 40 px
    // around the same centre, at (110, 90).
    EXPECT_EQ(x->DocRect(), QRect(px(110), px(90), px(20), px(40)));
    editor.Rotate(-89, false);  // rounds to -90
    EXPECT_EQ(x->DocRect(), QRect(px(100), px(100), px(40), px(20)));
    // Half a turn plus a vertical flip brings a rectangle back onto its own box.
    editor.Rotate(180, true);  // flip vertical
    EXPECT_EQ(x->DocRect(), QRect(px(100), px(100), px(40), px(20)));
}

TEST_F(PanelEditTest, FlippingMirrorsTheSelectionAboutItsCentre)
{
    threeBoxes();
    select({a, c});  // selection (10,10)-(140,100) px, centre x 75
    editor.Rotate(0, true);
    // Mirrored about x 75: A's 10..30 px becomes 120..140 and C's 100..140 becomes 10..50;
    // unselected B stays.
    EXPECT_EQ(a->DocRect(), QRect(px(120), px(10), px(20), px(10)));
    EXPECT_EQ(c->DocRect(), QRect(px(10), px(70), px(40), px(30)));
    EXPECT_EQ(b->DocRect(), QRect(px(50), px(40), px(30), px(20)));
    // Groups turn their children with them.
    select({a, c});
    TFlexGroup* group = editor.Group();
    ASSERT_NE(group, nullptr);
    editor.Rotate(-90, false);
    // The group's 130 x 90 px box turns to 90 x 130, and A inside turns from 20 x 10 to 10 x 20.
    EXPECT_EQ(editor.SelRect().size(), QSize(px(90), px(130)));
    EXPECT_EQ(a->DocRect().size(), QSize(px(10), px(20)));
}

// ------------------------------------------------------------------ creating

TEST_F(PanelEditTest, CreatingByToolUsesTheDefaultSizeOrTheDraggedRectangle)
{
    startHistory();
    TFlexPanelMouse mouse(&editor);
    mouse.CreatingControlClass = QStringLiteral("TTestEditBox");
    expectOneStep("Create control(s)", [&] {
        // A click without movement creates the class's default 50 x 30 px at the click point and
        // returns to ftmSelect.
        drag(mouse, {20, 30}, {20, 30});
        ASSERT_EQ(panel.SelectedCount(), 1);
        EXPECT_EQ(panel.Selected(0)->DocRect(), QRect(px(20), px(30), px(50), px(30)));
        EXPECT_EQ(mouse.ToolMode(), ftmSelect);
    });
    expectOneStep("Create control(s)", [&] {
        // Dragging to (159, 119) includes the pixel under the mouse: 59 + 1 = 60 px wide, 19 + 1 =
        // 20 px high.
        drag(mouse, {100, 100}, {159, 119});
        ASSERT_EQ(panel.SelectedCount(), 1);
        EXPECT_EQ(panel.Selected(0)->DocRect(), QRect(px(100), px(100), px(60), px(20)));
    });

    const QByteArray before = SaveBytes(panel);
    const int steps = panel.History()->ActionCount();
    // A one-pixel drag creates nothing and records no step, leaving the two controls made above.
    drag(mouse, {200, 200}, {201, 201});
    EXPECT_EQ(SaveBytes(panel), before);
    EXPECT_EQ(panel.History()->ActionCount(), steps);
    EXPECT_EQ(frame()->Count(), 2);
}

// ------------------------------------------------------------- zoom and pan

TEST(ZoomArithmetic, CommandsAndTheZoomTool)
{
    // Zoom in doubles up to a ceiling of 50000; zoom out halves rounding down, never below 1.
    EXPECT_EQ(ZoomInScale(100), 200);
    EXPECT_EQ(ZoomInScale(40000), 50000);
    EXPECT_EQ(ZoomOutScale(75), 37);
    EXPECT_EQ(ZoomOutScale(1), 1);
    // A 100 x 50 px marquee in a 400 x 300 window: the width decides.
    EXPECT_EQ(ZoomToMarqueeScale(100, QSize(400, 300), QSize(100, 50)), 400);
    // With zero width only the height counts: 300 / 600 halves 100 to 50.
    EXPECT_EQ(ZoomToMarqueeScale(100, QSize(400, 300), QSize(0, 600)), 50);
}

TEST_F(PanelEditTest, ZoomCentresTheRectangleAndPanScrollsOnlyWhereTheViewCan)
{
    const QRect target(px(100), px(100), px(40), px(20));
    // Zooming onto the rectangle centres it: its middle (120, 110) px lands at the window centre
    // (200, 150).
    view.Zoom(200, &target);
    EXPECT_EQ(view.Scale(), 200);
    EXPECT_EQ(view.TransformPoint(px(120), px(110)), QPoint(200, 150));
    // Without a rectangle the document point at the window's centre stays there.
    view.Zoom(400);
    EXPECT_EQ(view.TransformPoint(px(120), px(110)), QPoint(200, 150));
    // At 400 % the document is 960 x 1280 px; the origin stays within its range.
    view.setScrollOrigin(QPoint(0, 0));
    view.Pan(QPoint(-30, 10));
    // Pan moves the origin opposite the drag and clamps it at 0: (-30, 10) gives (30, -10), then
    // (30, 0).
    EXPECT_EQ(view.ScrollOrigin(), QPoint(30, 0));
    view.Pan(QPoint(-1000, -2000));
    // A large pan stops where the document's far edges meet the window's.
    EXPECT_EQ(view.ScrollOrigin(), QPoint(960 - 400, 1280 - 300));
    view.setScale(100);
    view.setScrollOrigin(QPoint(0, 0));
    view.Pan(QPoint(-30, -30));  // 240 px wide fits: only the height scrolls
    // At 100 % the document is 240 x 320 px: x cannot scroll, and y stops at 320 - 300 = 20.
    EXPECT_EQ(view.ScrollOrigin(), QPoint(0, 20));
}

TEST_F(PanelEditTest, ZoomToolDoublesOnAClickAndFillsTheWindowWithAMarquee)
{
    TFlexPanelMouse mouse(&editor);
    mouse.DefaultToolMode = ftmZoom;
    mouse.setToolMode(ftmZoom);
    // A 2 x 1 px drag counts as a click and doubles the scale; the tool stays in zoom mode, its
    // default.
    drag(mouse, {100, 100}, {102, 101});
    EXPECT_EQ(view.Scale(), 200);
    EXPECT_EQ(mouse.ToolMode(), ftmZoom);
    view.setScale(100);
    view.setScrollOrigin(QPoint());
    // A 100 x 50 px marquee in the 400 x 300 window fits 4 times in width, so the scale becomes
    // 400.
    drag(mouse, {50, 50}, {150, 100});
    EXPECT_EQ(view.Scale(), 400);
    mouse.ZoomIn = false;
    // With ZoomIn off even an 80 x 80 px marquee halves the scale, 400 to 200.
    drag(mouse, {10, 10}, {90, 90});
    EXPECT_EQ(view.Scale(), 200);
}

} // namespace
