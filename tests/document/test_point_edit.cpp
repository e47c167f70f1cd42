// Point editing of curves and connectors with the mouse: selecting, dragging
// and snapping points, dragging segments, inserting and deleting points,
// Bezier segments, continuing a curve by clicks, connectors linked by the
// mouse, and the guide. The view is at 100 %: one screen pixel is 1000
// document units. Every operation is one undo step that restores the exact
// points, point types and rectangle.
#include "DocumentTestClasses.h"
#include "document/uFlexBox.h"
#include "document/uFlexConnector.h"
#include "document/uFlexCurve.h"
#include "document/uFlexHistory.h"
#include "document/uFlexPanelMouse.h"
#include "document/uFlexPointEdit.h"

namespace {

// Converts pixels to document units at the test's 100 % scale: px(50) is 50000.
constexpr qint32 px(int v) { return v * 1000; }

// Points given in pixels with their types.
struct TPx {
    int x;
    int y;
    // The type defaults to ptNode, so the tables name only control, end and closing points.
    TPointType type = ptNode;
};

// Builds the parallel Points and Types arrays, converting each coordinate with px. The caller
// gives every type, including the end type of each figure.
TCurvePoints Points(std::initializer_list<TPx> list)
{
    TCurvePoints p;
    for (const TPx& q : list) {
        p.Points.emplace_back(px(q.x), px(q.y));
        p.Types.push_back(q.type);
    }
    return p;
}

// An open polyline in pixels.
TCurvePoints Line(std::initializer_list<QPoint> list)
{
    TCurvePoints p;
    for (const QPoint& q : list) {
        p.Points.emplace_back(px(q.x()), px(q.y()));
        p.Types.push_back(ptNode);
    }
    // Only the last point ends the figure, so the polyline is one open figure. The list must not
    // be empty, or back() has no element.
    p.Types.back() = ptEndNode;
    return p;
}

} // namespace

// Points in failure messages: pixels with their types.
void PrintTo(const TCurvePoints& p, std::ostream* os)
{
    // Prints one letter per point, picked by the low two bits of its type. The loop stops at the
    // shorter array, so mismatched sizes still print.
    static const char types[] = "NEXC";
    for (size_t i = 0; i < p.Points.size() && i < p.Types.size(); ++i)
        *os << "(" << p.Points[i].x() / 1000.0 << "," << p.Points[i].y() / 1000.0 << types[p.Types[i] & 3] << ") ";
}

namespace {

// Short names for the point types used in the tables below.
constexpr TPointType N = ptNode, E = ptEndNode, C = ptControl, X = ptEndNodeClose;

class PointEditTest : public PanelTest {
protected:
    void SetUp() override
    {
        // History is off before the base setup, so creating the test's controls records nothing.
        // Tests that check undo steps turn it on with startHistory.
        panel.PanelHistory()->setActive(false);
        PanelTest::SetUp();
        view.ClientSize = QSize(400, 300);
    }
    TFlexCurve* curve(const TCurvePoints& docPoints)
    {
        // The curve is made with an empty rectangle; SetDocPoints then gives it its shape.
        auto* c = static_cast<TFlexCurve*>(panel.CreateControl("TFlexCurve", 0, 0, 0, 0));
        c->SetDocPoints(docPoints);
        return c;
    }
    TFlexBox* box(QRect pixels)
    {
        auto* b = static_cast<TFlexBox*>(panel.CreateControl("TFlexBox", 0, 0, 0, 0));
        // Converts the pixel rectangle to document units, so QRect(10, 10, 20, 20) becomes 10000,
        // 10000, 20000, 20000.
        b->SetDocRect(QRect(px(pixels.x()), px(pixels.y()), px(pixels.width()), px(pixels.height())));
        return b;
    }
    // A connector from A's right middle (30, 20) to B's left middle (100, 70), routed.
    TFlexConnector* connector(TFlexControl* a, TFlexControl* b)
    {
        auto* link = static_cast<TFlexConnector*>(panel.CreateControl("TFlexConnector", 0, 0, 0, 0));
        link->SetDocPoints(Line({{30, 20}, {100, 70}}));
        link->setLinkA(a);
        link->setLinkB(b);
        return link;
    }
    TFlexPointEdit* edit() const { return editor.PointEdit(); }
    void startHistory() { panel.PanelHistory()->setActive(true); }
    std::vector<int> selectedPoints() const
    {
        std::vector<int> list;
        // The list is empty when no control is being edited; Control() is tested on every pass.
        for (int i = 0; edit()->Control() && i < edit()->Control()->PointCount(); ++i)
            if (edit()->IsPointSelected(i))
                list.push_back(i);
        return list;
    }
    void selectPoints(std::initializer_list<int> indexes)
    {
        // Clearing first makes the given indexes exactly the selection. An index given twice
        // toggles back off.
        edit()->UnselectAllPoints();
        for (int i : indexes)
            edit()->TogglePoint(i);
    }
    // Change must be one undo step with Caption; undo restores the document
    // and the control's points exactly, redo the changed ones.
    void expectOneStep(const QString& Caption, const std::function<void()>& Change, TFlexCurve* Control = nullptr)
    {
        SCOPED_TRACE(Caption.toStdString());
        THistory* history = panel.History();
        // ActionIndex is the index of the current action, so adding one counts the steps done so
        // far. The new step must land at index steps.
        const int steps = history->ActionIndex() + 1;
        const QByteArray before = SaveBytes(panel);
        const TCurvePoints pointsBefore = Control ? Control->DocPoints() : TCurvePoints();
        Change();
        const QByteArray after = SaveBytes(panel);
        const TCurvePoints pointsAfter = Control ? Control->DocPoints() : TCurvePoints();
        // Exactly one step must be added. The ASSERT stops the check here, so Action(steps) is
        // read only when it exists.
        ASSERT_EQ(history->ActionIndex() + 1, steps + 1);
        EXPECT_EQ(history->Action(steps)->Caption(), Caption);
        // The change must alter the saved document, so a step that does nothing also fails.
        EXPECT_NE(before, after);
        // Undo must restore the saved bytes and, when Control is given, its exact points and
        // types. Redo must bring back the changed ones.
        ASSERT_TRUE(history->Undo());
        EXPECT_EQ(SaveBytes(panel), before);
        if (Control) {
            EXPECT_EQ(Control->DocPoints(), pointsBefore);
        }
        ASSERT_TRUE(history->Redo());
        EXPECT_EQ(SaveBytes(panel), after);
        if (Control) {
            EXPECT_EQ(Control->DocPoints(), pointsAfter);
        }
    }
    void expectPointsStep(TFlexCurve* Control, const std::function<void()>& Change)
    {
        expectOneStep("Change control(s) points", Change, Control);
    }
    void expectNoStep(const std::function<void()>& Change)
    {
        // Uses the action count, so any added action fails. The saved document must also stay byte
        // for byte the same.
        const int steps = panel.History()->ActionCount();
        const QByteArray before = SaveBytes(panel);
        Change();
        EXPECT_EQ(panel.History()->ActionCount(), steps);
        EXPECT_EQ(SaveBytes(panel), before);
    }
    void drag(QPoint from, QPoint to, Qt::KeyboardModifiers mods = {})
    {
        // One move between press and release, so the tool sees a single jump from from to to. A
        // click is a drag with no movement.
        mouse.MouseDown(from, mods);
        mouse.MouseMove(to, mods);
        mouse.MouseUp(to, mods);
    }
    void click(QPoint at, Qt::KeyboardModifiers mods = {}) { drag(at, at, mods); }
    // As the window reports a double click: press, release, double click, release.
    void doubleClick(QPoint at)
    {
        // A full click comes first, as the window sends it, so the first press and release reach
        // the tool before the double click.
        click(at);
        mouse.MouseDoubleClick(at, {});
        mouse.MouseUp(at, {});
    }
    // The last point, in document units.
    QPoint end(const TFlexCurve* c) const { return c->DocPoint(c->PointCount() - 1); }

    // Mouse handling bound to the fixture's editor; every click, drag and key goes through it.
    TFlexPanelMouse mouse{&editor};
};

// ----------------------------------------------------------- starting, ending

TEST_F(PointEditTest, PointEditingIsForOneCurveAndEndsWhenItLosesTheSelection)
{
    TFlexBox* other = box(QRect(200, 200, 20, 20));
    TFlexCurve* c = curve(Line({{10, 10}, {50, 30}}));
    // Point editing refuses a box, and nothing is being edited afterwards.
    EXPECT_FALSE(editor.EditPoints(other));
    EXPECT_EQ(edit()->Control(), nullptr);

    // A double click on the curve starts it; the curve is the selection.
    doubleClick({30, 20});
    // (30, 20) lies on the segment from (10, 10) to (50, 30), so the double click hits the curve.
    EXPECT_EQ(edit()->Control(), c);
    ASSERT_EQ(panel.SelectedCount(), 1);
    EXPECT_EQ(panel.Selected(0), c);

    struct Case { const char* what; std::function<void()> end; };
    const std::vector<Case> cases = {
        {"selecting another control", [&] { panel.Select(other); }},
        {"clicking another control", [&] { click({201, 210}); }},
        {"unselecting the curve", [&] { panel.UnselectAll(); }},
        {"Escape", [&] { EXPECT_TRUE(mouse.KeyDown(Qt::Key_Escape, {})); }},
    };
    // Editing is restarted before each way out, so every case begins with the curve being edited.
    for (const Case& k : cases) {
        ASSERT_TRUE(editor.EditPoints(c)) << k.what;
        k.end();
        EXPECT_EQ(edit()->Control(), nullptr) << k.what;
    }
    ASSERT_TRUE(editor.EditPoints(c));
    // Freeing the edited curve also ends editing, so Control() is null afterwards.
    c->Free();
    EXPECT_EQ(edit()->Control(), nullptr);
    // A read-only layer keeps its curves as they are.
    TFlexCurve* locked = curve(Line({{10, 100}, {50, 100}}));
    // The layer holding the new curve becomes read-only, and EditPoints refuses the curve.
    layer()->setReadOnly(true);
    EXPECT_FALSE(editor.EditPoints(locked));
}

TEST_F(PointEditTest, PointsAreSelectedByClicksShiftAndMarquee)
{
    TFlexCurve* c = curve(Line({{10, 10}, {50, 10}, {50, 50}, {90, 50}}));
    ASSERT_TRUE(editor.EditPoints(c));
    // Hovering over a point shows the point-edit mode; over empty space the mode goes back to
    // select.
    mouse.MouseMove({50, 10}, {});
    EXPECT_EQ(mouse.ToolMode(), ftmPointEdit);
    mouse.MouseMove({200, 200}, {});
    EXPECT_EQ(mouse.ToolMode(), ftmSelect);

    // A click one pixel off point 1 at (50, 10) still hits it.
    click({51, 11});
    EXPECT_EQ(selectedPoints(), std::vector<int>({1}));
    // Shift adds a point to the selection, and Shift on a selected point takes it away.
    click({50, 50}, Qt::ShiftModifier);
    EXPECT_EQ(selectedPoints(), std::vector<int>({1, 2}));
    click({50, 10}, Qt::ShiftModifier);
    EXPECT_EQ(selectedPoints(), std::vector<int>({2}));

    // A marquee on empty space selects the points inside it ...
    mouse.MouseDown({40, 0}, {});
    mouse.MouseMove({95, 45}, {});
    EXPECT_EQ(mouse.ToolMode(), ftmPointSelecting);
    // The marquee from (40, 0) to (95, 45) holds only (50, 10), which becomes the whole selection.
    mouse.MouseUp({95, 45}, {});
    EXPECT_EQ(selectedPoints(), std::vector<int>({1}));
    // ... and with Shift toggles them.
    drag({45, 5}, {95, 55}, Qt::ShiftModifier);
    // The box (45, 5)-(95, 55) holds points 1, 2 and 3. Toggling drops 1 and adds 2 and 3.
    EXPECT_EQ(selectedPoints(), std::vector<int>({2, 3}));
    // Shift on a segment also starts a marquee, and editing goes on.
    drag({30, 10}, {5, 5}, Qt::ShiftModifier);
    // The backwards drag from (30, 10) to (5, 5) covers only (10, 10), so it adds point 0.
    EXPECT_EQ(selectedPoints(), std::vector<int>({0, 2, 3}));
    EXPECT_EQ(edit()->Control(), c);
    // Selecting never moves a point.
    EXPECT_EQ(c->DocPoints(), Line({{10, 10}, {50, 10}, {50, 50}, {90, 50}}));
}

// ------------------------------------------------------------------ dragging

TEST_F(PointEditTest, DraggedPointsSnapToTheGridAndCtrlHoldsAnAxis)
{
    panel.Grid()->Snap = true;  // 10 px, left and top
    // Each case drags from a selected point by a pixel offset and gives the expected line.
    struct Case { const char* what; std::vector<int> selected; QPoint from, to; Qt::KeyboardModifiers mods; TCurvePoints result; };
    const std::vector<Case> cases = {
        {"the dragged point lands on the grid", {1}, {40, 23}, {44, 26}, {}, Line({{3, 3}, {40, 30}, {80, 3}})},
        {"Ctrl held while dragging keeps the axis that moved less", {1}, {40, 23}, {52, 25}, Qt::ControlModifier, Line({{3, 3}, {50, 23}, {80, 3}})},
        {"the selected points move together", {0, 2}, {80, 3}, {86, 9}, {}, Line({{13, 10}, {40, 23}, {90, 10}})},
    };
    startHistory();
    // In the first case, (40, 23) dragged to (44, 26) snaps to (40, 30). With Ctrl, the move (12,
    // 2) keeps y at 23, and x 52 snaps to 50. In the last case, (80, 3) dragged to (86, 9) snaps
    // to (90, 10). That shift of (10, 7) also moves point 0 from (3, 3) to (13, 10).
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // Each case gets a fresh curve, so all start from the same points.
        TFlexCurve* c = curve(Line({{3, 3}, {40, 23}, {80, 3}}));
        ASSERT_TRUE(editor.EditPoints(c));
        selectPoints({});
        for (int i : k.selected)
            edit()->TogglePoint(i);
        expectPointsStep(c, [&] {
            mouse.MouseDown(k.from, {});
            // The modifiers are held only from the move on, not at the press.
            mouse.MouseMove(k.to, k.mods);
            EXPECT_EQ(mouse.ToolMode(), ftmPointEditing);
            mouse.MouseUp(k.to, k.mods);
        });
        EXPECT_EQ(c->DocPoints(), k.result);
    }
}

TEST_F(PointEditTest, AMovedNodeTakesItsControlPointsAndASegmentMovesItsTwoNodes)
{
    // Control points 1 and 2 shape the Bezier segment between nodes 0 and 3.
    TFlexCurve* c = curve(Points({{10, 10}, {10, 50, C}, {50, 50, C}, {50, 10}, {90, 10, E}}));
    ASSERT_TRUE(editor.EditPoints(c));
    startHistory();
    // Dragging node 3 by (10, 5) takes its own control point 2 from (50, 50) to (60, 55). Control
    // point 1, on node 0's side, stays where it is.
    expectPointsStep(c, [&] { drag({50, 10}, {60, 15}); });
    EXPECT_EQ(c->DocPoints(), Points({{10, 10}, {10, 50, C}, {60, 55, C}, {60, 15}, {90, 10, E}}));
    EXPECT_EQ(selectedPoints(), std::vector<int>({3}));

    // Pressing the straight segment drags both of its nodes.
    expectPointsStep(c, [&] {
        // (75, 12) lies on the straight segment from (60, 15) to (90, 10).
        mouse.MouseDown({75, 12}, {});
        EXPECT_EQ(mouse.ToolMode(), ftmCurveMoving);
        mouse.MouseMove({75, 32}, {});
        mouse.MouseUp({75, 32}, {});
    });
    // Moving by (0, 20) shifts both nodes of that segment and node 3's control point, but not node
    // 0's.
    EXPECT_EQ(c->DocPoints(), Points({{10, 10}, {10, 50, C}, {60, 75, C}, {60, 35}, {90, 30, E}}));

    // A press that does not move leaves no step.
    expectNoStep([&] { click({60, 35}); });
}

// ------------------------------------------------------- inserting, deleting

TEST_F(PointEditTest, DoubleClickOnASegmentInsertsAPointOfTheSameShape)
{
    // Each case gives the curve, the double-click pixel, the expected points and the index of the
    // new point.
    struct Case { const char* what; TCurvePoints points; QPoint at; TCurvePoints result; int index; };
    const std::vector<Case> cases = {
        {"on a line, on the line", Line({{10, 10}, {50, 10}, {50, 50}}), {30, 11},
         Line({{10, 10}, {30, 10}, {50, 10}, {50, 50}}), 1},
        {"on the closing segment, ending the figure", Points({{10, 10}, {50, 10}, {10, 50, X}}), {11, 30},
         Points({{10, 10}, {50, 10}, {10, 50}, {10, 30, X}}), 3},
        {"on a Bezier segment, split in two", Points({{10, 10}, {10, 50, C}, {50, 50, C}, {50, 10, E}}), {30, 40},
         Points({{10, 10}, {10, 30, C}, {20, 40, C}, {30, 40}, {40, 40, C}, {50, 30, C}, {50, 10, E}}), 3},
    };
    startHistory();
    // A double click at (30, 11) lands on the line at (30, 10). On the closing segment from (10,
    // 50) back to (10, 10), the new point is added at the end and takes the closing type. The
    // Bezier is split at its middle: (10, 10), (10, 50), (50, 50), (50, 10) give midpoints (10,
    // 30), (30, 50), (50, 30), then (20, 40), (40, 40), then the new node (30, 40).
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        TFlexCurve* c = curve(k.points);
        ASSERT_TRUE(editor.EditPoints(c));
        expectPointsStep(c, [&] { doubleClick(k.at); });
        EXPECT_EQ(c->DocPoints(), k.result);
        // Only the inserted point is selected.
        EXPECT_EQ(selectedPoints(), std::vector<int>({k.index}));
    }
}

TEST_F(PointEditTest, DeletingPointsJoinsSegmentsAndKeepsTwoPoints)
{
    struct Case { const char* what; TCurvePoints points; std::vector<int> selected; TCurvePoints result; };
    // Two Bezier segments meeting at node 3, (30, 50).
    const TCurvePoints twoBeziers = Points({{10, 50}, {10, 10, C}, {30, 10, C}, {30, 50}, {30, 90, C}, {50, 90, C}, {50, 50, E}});
    const TCurvePoints bezierThenLine = Points({{10, 50}, {10, 10, C}, {30, 10, C}, {30, 50}, {60, 50, E}});
    const std::vector<Case> cases = {
        {"a node between lines", Line({{10, 10}, {50, 10}, {50, 50}, {90, 50}}), {1}, Line({{10, 10}, {50, 50}, {90, 50}})},
        {"the first node", Line({{10, 10}, {50, 10}, {50, 50}}), {0}, Line({{50, 10}, {50, 50}})},
        {"a node between Bezier segments keeps their outer control points", twoBeziers, {3},
         Points({{10, 50}, {10, 10, C}, {50, 90, C}, {50, 50, E}})},
        {"a node between a Bezier segment and a line", bezierThenLine, {3}, Line({{10, 50}, {60, 50}})},
        {"a control point straightens its segment", bezierThenLine, {1}, Line({{10, 50}, {30, 50}, {60, 50}})},
        {"a figure left with one point goes", Points({{10, 10}, {20, 10, E}, {10, 30}, {20, 30}, {30, 30, E}}), {0},
         Line({{10, 30}, {20, 30}, {30, 30}})},
        {"closed figures stay closed", Points({{10, 10}, {50, 10}, {50, 50}, {10, 50, X}}), {2},
         Points({{10, 10}, {50, 10}, {10, 50, X}})},
    };
    startHistory();
    // Removing a node between Bezier segments keeps the first segment's first control point and
    // the second's last. Next to a line, the joined segment is straight and its control points go.
    // Deleting one control point straightens its whole segment. A figure left with one point is
    // removed with it.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        TFlexCurve* c = curve(k.points);
        ASSERT_TRUE(editor.EditPoints(c));
        selectPoints({});
        for (int i : k.selected)
            edit()->TogglePoint(i);
        // Delete is handled by the point editor, and the selection is empty afterwards.
        expectPointsStep(c, [&] { EXPECT_TRUE(mouse.KeyDown(Qt::Key_Delete, {})); });
        EXPECT_EQ(c->DocPoints(), k.result);
        EXPECT_EQ(selectedPoints(), std::vector<int>());
    }

    // Fewer than two points would be left: nothing is deleted, and the key
    // does not reach the window (which would delete the whole curve).
    TFlexCurve* c = curve(Line({{10, 10}, {50, 10}}));
    ASSERT_TRUE(editor.EditPoints(c));
    selectPoints({0});
    expectNoStep([&] { EXPECT_TRUE(mouse.KeyDown(Qt::Key_Delete, {})); });
    EXPECT_EQ(c->PointCount(), 2);
    // Editing goes on after the refused delete.
    EXPECT_EQ(edit()->Control(), c);
}

TEST_F(PointEditTest, SegmentsAtSelectedPointsBecomeBezierOrStraight)
{
    TFlexCurve* c = curve(Line({{10, 10}, {40, 10}, {40, 40}}));
    ASSERT_TRUE(editor.EditPoints(c));
    selectPoints({1});
    startHistory();
    // Selecting node 1 converts both segments that meet at it. New control points sit at thirds,
    // so (10, 10)-(40, 10) gains (20, 10) and (30, 10).
    expectPointsStep(c, [&] { EXPECT_TRUE(edit()->SetSelectedSegmentsBezier(true)); });
    EXPECT_EQ(c->DocPoints(), Points({{10, 10}, {20, 10, C}, {30, 10, C}, {40, 10}, {40, 20, C}, {40, 30, C}, {40, 40, E}}));
    // The selection follows node (40, 10), now at index 3.
    EXPECT_EQ(selectedPoints(), std::vector<int>({3}));
    // Converting segments that are already Bezier changes nothing and returns false.
    EXPECT_FALSE(edit()->SetSelectedSegmentsBezier(true));
    expectPointsStep(c, [&] { EXPECT_TRUE(edit()->SetSelectedSegmentsBezier(false)); });
    // Straightening removes the control points and gives back the original line.
    EXPECT_EQ(c->DocPoints(), Line({{10, 10}, {40, 10}, {40, 40}}));
}

// ------------------------------------------------------- continuing curves

TEST_F(PointEditTest, ALineToolClickStartsAPolylineThatClicksContinue)
{
    panel.Grid()->Snap = true;  // the points snap as they are placed
    startHistory();
    // With a class to create set, a click on empty space makes a curve of that class.
    mouse.CreatingControlClass = "TFlexCurve";
    TFlexCurve* c = nullptr;
    // All the clicks that place the polyline's points make one step.
    expectOneStep("Create control(s)", [&] {
        // (11, 9) snaps to (10, 10), the first point, and the tool stays in curve-continue mode.
        click({11, 9});
        EXPECT_EQ(mouse.ToolMode(), ftmCurveContinue);
        ASSERT_EQ(panel.SelectedCount(), 1);
        c = dynamic_cast<TFlexCurve*>(panel.Selected(0));
        ASSERT_TRUE(c);
        mouse.MouseMove({48, 12}, {});
        EXPECT_EQ(end(c), QPoint(px(50), px(10)));  // the rubber point follows
        // (48, 12) snaps to (50, 10), and (52, 58) snaps to (50, 60).
        click({48, 12});
        click({52, 58});
        mouse.MouseMove({90, 90}, {});
        // A click on the last placed point ends.
        click({51, 61});
        // (51, 61) snaps to (50, 60), the last placed point. That ends the polyline and drops the
        // rubber point.
        EXPECT_NE(mouse.ToolMode(), ftmCurveContinue);
        EXPECT_EQ(c->DocPoints(), Line({{10, 10}, {50, 10}, {50, 60}}));
    });
    // A double click on that point that ended does not start again.
    mouse.MouseDoubleClick({51, 61}, {});
    EXPECT_NE(mouse.ToolMode(), ftmCurveContinue);

    // Clicking twice on the same place makes nothing.
    expectNoStep([&] {
        // The second click lands on the first, so the curve would have one point and nothing is
        // kept.
        click({200, 200});
        click({200, 200});
        EXPECT_EQ(mouse.ToolMode(), ftmSelect);
    });
    // Only the polyline is left in the frame.
    EXPECT_EQ(frame()->Count(), 1);
}

TEST_F(PointEditTest, ADoubleClickOnTheLastPointContinuesUntilEscapeOrADoubleClick)
{
    TFlexCurve* c = curve(Line({{10, 10}, {50, 10}}));
    ASSERT_TRUE(editor.EditPoints(c));
    startHistory();
    for (bool escape : {true, false}) {
        SCOPED_TRACE(escape);
        // The curve's last point in pixels: (50, 10) on the first pass and (50, 50) on the second.
        const QPoint last(c->DocPoint(c->PointCount() - 1) / 1000);
        expectPointsStep(c, [&] {
            doubleClick(last);
            EXPECT_EQ(mouse.ToolMode(), ftmCurveContinue);
            // The click adds a point 40 pixels below the last one.
            click(last + QPoint(0, 40));
            if (escape) {
                // Moving first puts a rubber point at (300, 200). Escape ends without keeping it.
                mouse.MouseMove({300, 200}, {});
                EXPECT_TRUE(mouse.KeyDown(Qt::Key_Escape, {}));
            } else {
                // The double click adds (80, 90) and ends there.
                doubleClick(last + QPoint(30, 40));
            }
            EXPECT_NE(mouse.ToolMode(), ftmCurveContinue);
        });
    }
    EXPECT_EQ(c->DocPoints(), Line({{10, 10}, {50, 10}, {50, 50}, {50, 90}, {80, 90}}));

    // Continuing that adds nothing is no step; closed figures are not continued.
    expectNoStep([&] {
        // Starting again at (80, 90) and leaving with Escape adds no point, so no step is left.
        doubleClick({80, 90});
        mouse.MouseMove({120, 120}, {});
        EXPECT_TRUE(mouse.KeyDown(Qt::Key_Escape, {}));
    });
    TFlexCurve* closed = curve(Points({{10, 100}, {50, 100}, {50, 140, X}}));
    ASSERT_TRUE(editor.EditPoints(closed));
    // (50, 140) is the closing point of a closed figure, and the double click does not start
    // continuing.
    doubleClick({50, 140});
    EXPECT_NE(mouse.ToolMode(), ftmCurveContinue);
}

// ------------------------------------------------------------------ connectors

TEST_F(PointEditTest, TheConnectorToolLinksBothEndsToTheLinkPointsUnderTheMouse)
{
    TFlexBox* a = box(QRect(10, 10, 20, 20));  // right middle (30, 20)
    TFlexBox* b = box(QRect(100, 60, 20, 20)); // left middle (100, 70)
    startHistory();
    mouse.CreatingControlClass = "TFlexConnector";
    quint32 id = 0;
    expectOneStep("Create control(s)", [&] {
        // (33, 22) is within reach of A's right middle link point (30, 20), so the press links end
        // A there.
        mouse.MouseDown({33, 22}, {});
        // The press creates the connector and selects it at once.
        auto* link = dynamic_cast<TFlexConnector*>(panel.Selected(0));
        ASSERT_TRUE(link);
        // The ID finds the connector again after undo and redo.
        id = link->ID();
        EXPECT_EQ(link->LinkedA(), a);
        mouse.MouseMove({70, 100}, {});
        EXPECT_EQ(end(link), QPoint(px(70), px(100)));  // the end follows the mouse
        // Released near B's left middle (100, 70), end B links and snaps there.
        mouse.MouseMove({98, 68}, {});
        mouse.MouseUp({98, 68}, {});
        EXPECT_EQ(link->LinkedB(), b);
        EXPECT_EQ(link->DocPoint(0), QPoint(px(30), px(20)));
        EXPECT_EQ(end(link), QPoint(px(100), px(70)));
    });
    // Redone, it is the same connector, linked the same way.
    auto* link = dynamic_cast<TFlexConnector*>(panel.FindControlByID(id));
    ASSERT_TRUE(link);
    EXPECT_EQ(link->LinkedA(), a);
    // B moved to (150, 100) with size 20 has its left middle at (150, 110), and the linked end
    // follows.
    b->SetDocRect(QRect(px(150), px(100), px(20), px(20)));
    EXPECT_EQ(end(link), QPoint(px(150), px(110)));

    // Away from link points the ends stay free; a click makes nothing.
    mouse.MouseDown({200, 200}, {});
    // Pressing far from any link point still creates a connector, with end A free.
    auto* free = dynamic_cast<TFlexConnector*>(panel.Selected(0));
    ASSERT_TRUE(free);
    mouse.MouseMove({260, 250}, {});
    mouse.MouseUp({260, 250}, {});
    EXPECT_EQ(free->LinkedA(), nullptr);
    EXPECT_EQ(free->LinkedB(), nullptr);
    EXPECT_EQ(end(free), QPoint(px(260), px(250)));
    // Press and release at (33, 22) with no movement create nothing.
    expectNoStep([&] { click({33, 22}); });
}

TEST_F(PointEditTest, DraggingAConnectorEndRelinksOrUnlinksIt)
{
    TFlexBox* a = box(QRect(10, 10, 20, 20));
    TFlexBox* b = box(QRect(100, 60, 20, 20));
    TFlexBox* c = box(QRect(100, 150, 20, 20));  // top middle (110, 150)
    TFlexConnector* link = connector(a, b);
    ASSERT_TRUE(editor.EditPoints(link));
    startHistory();
    // (111, 148) is nearest C's top middle (110, 150), so end B relinks to C and moves there. End
    // A stays on A.
    expectPointsStep(link, [&] { drag({100, 70}, {111, 148}); });
    EXPECT_EQ(link->LinkedB(), c);
    EXPECT_EQ(end(link), QPoint(px(110), px(150)));
    EXPECT_EQ(link->LinkedA(), a);

    // (200, 250) is near no link point, so the end unlinks and stays where it is dropped.
    expectPointsStep(link, [&] { drag({110, 150}, {200, 250}); });
    EXPECT_EQ(link->LinkedB(), nullptr);
    EXPECT_EQ(end(link), QPoint(px(200), px(250)));
    // Undo brings the link back with the exact path.
    ASSERT_TRUE(panel.History()->Undo());
    EXPECT_EQ(link->LinkedB(), c);
    EXPECT_EQ(end(link), QPoint(px(110), px(150)));
    // Dropped on the control at its other end, an end stays free.
    ASSERT_TRUE(editor.EditPoints(link));
    // After editing starts again, (31, 21) is next to A's right middle (30, 20), where end A is
    // already linked.
    drag({110, 150}, {31, 21});
    EXPECT_EQ(link->LinkedB(), nullptr);
}

TEST_F(PointEditTest, HandMovedConnectorPointsStayUnlessTheModeReroutes)
{
    struct Case { TRerouteMode mode; bool kept; };
    // rmNever keeps the hand-moved inner point when B moves; rmAlways routes the path anew.
    for (const Case& k : std::vector<Case>{{rmNever, true}, {rmAlways, false}}) {
        // A new document for each mode, so the two runs share no controls.
        panel.NewDocument();
        TFlexBox* a = box(QRect(10, 10, 20, 20));
        TFlexBox* b = box(QRect(100, 60, 20, 20));
        TFlexConnector* link = connector(a, b);
        link->setRerouteMode(k.mode);
        ASSERT_TRUE(editor.EditPoints(link));
        // The routed path must have inner points to move; index 2 is one of them.
        ASSERT_GE(link->PointCount(), 4);
        const QPoint inner = link->DocPoint(2) / 1000;
        drag(inner, inner + QPoint(10, 5));
        const QPoint moved = link->DocPoint(2);
        // The inner point lands exactly where it is dropped.
        EXPECT_EQ(moved, (inner + QPoint(10, 5)) * 1000);
        EXPECT_EQ(link->LinkedA(), a);
        // Selecting all and deleting leaves the two linked ends.
        selectPoints({0, 1, 2, 3});
        // Moving B down by 2 pixels is what may reroute the path.
        b->setTop(px(62));
        EXPECT_EQ(link->DocPoint(2) == moved, k.kept) << k.mode;
        EXPECT_TRUE(mouse.KeyDown(Qt::Key_Delete, {}));
        // Deleting every point leaves the two linked ends: A's right middle and the end still on
        // B.
        EXPECT_EQ(link->PointCount(), 2);
        EXPECT_EQ(link->DocPoint(0), QPoint(px(30), px(20)));
        EXPECT_EQ(link->LinkedB(), b);
    }
}

// ---------------------------------------------------------- undo and guide

TEST_F(PointEditTest, APointsActionRestoresPointsTypesAndRectangleByItself)
{
    TFlexCurve* c = curve(Points({{10, 10}, {10, 50, C}, {50, 50, C}, {50, 10, E}}));
    c->setName("Curve");
    // The points and the bounding rectangle, compared together.
    auto state = [c] { return std::make_pair(c->CurvePoints(), c->BoundsRect()); };
    startHistory();
    const auto before = state();
    // Records the curve's points before they change. TNoRecording below keeps SetDocPoints from
    // recording a step of its own, so this action alone must restore everything.
    panel.History()->RecordAction(&TPointsHistoryActionClass, c);
    {
        TNoRecording off(panel.History());
        c->SetDocPoints(Line({{0, 0}, {90, 5}, {3, 70}}));
    }
    const auto after = state();
    // The rectangle must change, so undo is shown to restore it as well.
    ASSERT_NE(after.second, before.second);
    // The caption holds the control's name.
    EXPECT_EQ(panel.History()->Action(panel.History()->ActionIndex())->Caption(), "Change Curve points");
    ASSERT_TRUE(panel.History()->Undo());
    EXPECT_EQ(state(), before);
    ASSERT_TRUE(panel.History()->Redo());
    EXPECT_EQ(state(), after);
}

TEST_F(PointEditTest, TheGuideHasAHandlePerPointAndLinesToControlPoints)
{
    // With no control edited, the guide has no handles.
    EXPECT_TRUE(edit()->Guide().Handles.empty());
    TFlexCurve* c = curve(Points({{10, 10}, {10, 50, C}, {50, 50, C}, {50, 10, E}}));
    ASSERT_TRUE(editor.EditPoints(c));
    selectPoints({3});
    // At scale 200 one pixel is two screen pixels, so point (10, 50) shows at (20, 100).
    view.setScale(200);
    const TEditPointGuide guide = edit()->Guide();
    // There is one handle per point, control points included.
    ASSERT_EQ(guide.Handles.size(), 4u);
    EXPECT_EQ(guide.Handles[1].Rect.center(), QPoint(20, 100));
    EXPECT_EQ(guide.Handles[1].Rect.size(), QSize(EditPointHandleSize, EditPointHandleSize));
    EXPECT_EQ(guide.Handles[1].Type, ptControl);
    EXPECT_FALSE(guide.Handles[1].Selected);
    EXPECT_TRUE(guide.Handles[3].Selected);
    // One line joins each node to its control point: (10, 10) to (10, 50), and (50, 50) to (50,
    // 10), at double scale.
    ASSERT_EQ(guide.ControlLines.size(), 2u);
    EXPECT_EQ(guide.ControlLines[0], QLine(QPoint(20, 20), QPoint(20, 100)));
    EXPECT_EQ(guide.ControlLines[1], QLine(QPoint(100, 100), QPoint(100, 20)));

    view.setScale(100);
    // A connector linked only at its A end, to a box whose right middle is (30, 110).
    TFlexConnector* link = connector(box(QRect(10, 100, 20, 20)), nullptr);
    ASSERT_TRUE(editor.EditPoints(link));
    const TEditPointGuide linked = edit()->Guide();
    // Only the handle of the linked end is marked linked.
    EXPECT_TRUE(linked.Handles.front().Linked);
    EXPECT_FALSE(linked.Handles.back().Linked);
}

} // namespace
