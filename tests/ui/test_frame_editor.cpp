// The frame editor as a user edits a frame with the mouse, the keys and the
// commands: every edit is one undo step that undo and redo take back and
// forth exactly.
#include "FrameEditorFixture.h"
#include "document/uFlexComplexProps.h"
#include "document/uFlexCurve.h"
#include "document/uFlexGrid.h"
#include "document/uFlexGroup.h"
#include "document/uFlexPointEdit.h"
#include "document/uFlexProps.h"
#include "ui/uToolbox.h"

#include <QWheelEvent>
#include <QScrollBar>

namespace {

// What the drawing area has painted since it was last cleared.
class TPaintRecorder : public QObject {
public:
    // Holds the union of every paint region the area has received. The tests make a fresh recorder
    // for each case.
    QRegion Painted;

protected:
    // Only records the region and returns the base result, which is false, so the paint still
    // reaches the area.
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        if (Event->type() == QEvent::Paint)
            Painted += static_cast<QPaintEvent*>(Event)->region();
        return QObject::eventFilter(Watched, Event);
    }
};

// Creating with each tool of the toolbox: a drag from (50, 50) to (150, 120)
// px makes one control of the tool's class, sized by the drag with the grid
// (right and bottom edges at 150 and 120) unless the class has a fixed size;
// a line runs from the press to the release. The tool goes back to the arrow.
TEST_F(FrameEditorTest, EveryToolCreatesItsControlByDragging)
{
    // Tool names as the toolbox knows them. ClassOfTool turns each one into the class the created
    // control must have.
    const QStringList tools = {"Rectangle", "Ellipse", "Text", "Picture", "Line", "TextPushButton", "Slider",
                               "BitButton", "HotSpot", "CheckBox", "Label", "RadioButton", "Timer", "PaintBox",
                               "ObjectList"};
    for (const QString& tool : tools) {
        SCOPED_TRACE(tool.toStdString());
        // A fresh editor per tool, so each created control is the frame's only one and each undo
        // check starts from an empty frame.
        form = openEditor();
        int toolDone = 0;
        form->OnToolDone = [&toolDone] { ++toolDone; };
        const QString cls = TToolbox::ClassOfTool(tool);
        form->setCreatingClass(cls);
        const QByteArray before = text();
        // The text and history position before the drag, which expectOneUndoStep compares against
        // after undo and redo.
        const int steps = doc()->History()->ActionIndex();
        drag(at(50, 50), at(150, 120));

        ASSERT_EQ(frame()->Count(), 1);
        TFlexControl* made = frame()->Control(0);
        EXPECT_EQ(made->ClassName(), cls);
        ASSERT_EQ(doc()->SelectedCount(), 1);
        EXPECT_EQ(doc()->Selected(0), made);
        // A line is checked by its end points, (50, 50) and (150, 120). Other controls are checked
        // by their rectangle, 100 x 70 from the drag, unless their Width is read-only.
        if (auto* line = dynamic_cast<TFlexCurve*>(made)) {
            EXPECT_EQ(line->DocPoint(0), QPoint(px(50), px(50)));
            EXPECT_EQ(line->DocPoint(line->PointCount() - 1), QPoint(px(150), px(120)));
        } else if (!made->Props()->ByName(QStringLiteral("Width"))->IsReadOnly()) {
            EXPECT_EQ(made->DocRect(), pxRect(50, 50, 100, 70));
        }
        // After creating, the tool returns to the arrow: OnToolDone fires once and the creating
        // class is empty.
        EXPECT_EQ(toolDone, 1);
        EXPECT_TRUE(form->CreatingClass().isEmpty());
        expectOneUndoStep(before, steps);
    }
}

TEST_F(FrameEditorTest, ClickWithoutDragMakesTheDefaultSizeAndATinyDragNothing)
{
    form->setCreatingClass(QStringLiteral("TFlexBox"));
    // A click with no movement still makes a box, with its top-left corner at the click point.
    QTest::mouseClick(area(), Qt::LeftButton, {}, at(40, 40));
    ASSERT_EQ(frame()->Count(), 1);
    EXPECT_EQ(frame()->Control(0)->DocRect().topLeft(), QPoint(px(40), px(40)));

    form->setCreatingClass(QStringLiteral("TFlexBox"));
    const QByteArray before = text();
    // A one-pixel drag creates nothing and leaves the text unchanged, so the frame keeps its
    // single box.
    drag(at(200, 200), at(201, 200));
    EXPECT_EQ(frame()->Count(), 1);
    EXPECT_EQ(text(), before);
}

class FrameEditingTest : public FrameEditorTest {
public:
    // A spans x 20..60, y 20..40; B spans 100..160, 60..90; C spans 203..243, 150..190. C's left
    // edge at 203 is off the 10 px grid, which lets the snap-line cases tell a neighbour snap from
    // a grid snap.
    void threeBoxes()
    {
        add("A", pxRect(20, 20, 40, 20));
        add("B", pxRect(100, 60, 60, 30));
        add("C", pxRect(203, 150, 40, 40));
    }
    // Looks the control up by name each time, so checks see its current geometry after undo and
    // redo.
    QRect rectOf(const char* name) const { return named(QLatin1String(name))->DocRect(); }
    void key(int k, Qt::KeyboardModifiers mods = {}) { QTest::keyClick(area(), Qt::Key(k), mods); }
    void run(TFrameCommand c) { form->RunCommand(c); }
    void setSnapLines(bool on) { form->setSnapLines(on); }
    using FrameEditorTest::area;
    using FrameEditorTest::at;
    using FrameEditorTest::drag;
    using FrameEditorTest::handle;
    using FrameEditorTest::order;
    using FrameEditorTest::select;
    using FrameEditorTest::frame;
    using FrameEditorTest::doc;
    using FrameEditorTest::form;
};

// One edit of three boxes A (20, 20, 40 x 20), B (100, 60, 60 x 30) and
// C (203, 150, 40 x 40) px, with the grid of 10 px snapping.
struct TEditCase {
    const char* Name;
    std::function<void(FrameEditingTest&)> Edit;
    std::function<void(FrameEditingTest&)> Check;
};

TEST_F(FrameEditingTest, EachEditIsOneUndoStep)
{
    // Each case runs on a fresh editor with the three boxes and nothing selected. Edit acts, Check
    // tests the outcome, and one undo and redo must then restore the text before and after. In the
    // first case, a drag of 33, 4 px from inside A moves its left edge to 53, which rounds to 50,
    // and its top to 24, which rounds to 20.
    const std::vector<TEditCase> cases = {
        {"MoveSnapsToTheGrid", [](FrameEditingTest& f) { f.drag(f.at(21, 30), f.at(54, 34)); },
         [](FrameEditingTest& f) { EXPECT_EQ(f.rectOf("A"), pxRect(50, 20, 40, 20)); }},
        {"ResizeByTheRightHandleSnapsToTheGrid",
         [](FrameEditingTest& f) {
             // B's right edge is at 160. Dragging its handle 27 px right gives 187, which the grid
             // rounds to 190, a width of 90.
             f.select({"B"});
             const QPoint h = f.handle(rcrRight);
             f.drag(h, h + QPoint(27, 0));
         },
         [](FrameEditingTest& f) { EXPECT_EQ(f.rectOf("B"), pxRect(100, 60, 90, 30)); }},
        {"ResizeSnapsToTheNeighboursEdge",
         [](FrameEditingTest& f) {
             // 41 px to the right takes B's edge from 160 to 201. The snap lines appear during the
             // move and are cleared on release.
             f.setSnapLines(true);
             f.select({"B"});
             const QPoint h = f.handle(rcrRight);
             QTest::mousePress(f.area(), Qt::LeftButton, {}, h);
             QTest::mouseMove(f.area(), h + QPoint(41, 0));
             EXPECT_FALSE(f.form->Mouse()->SnapLines().empty());
             QTest::mouseRelease(f.area(), Qt::LeftButton, {}, h + QPoint(41, 0));
             EXPECT_TRUE(f.form->Mouse()->SnapLines().empty());
         },
         // The grid alone would give 200; the snap line to C's left edge gives 203.
         [](FrameEditingTest& f) { EXPECT_EQ(f.rectOf("B"), pxRect(100, 60, 103, 30)); }},
        {"MoveSnapsToTheNeighboursEdge",
         [](FrameEditingTest& f) {
             // Pressing inside A and dragging 181 px right puts its left edge at 201, which snaps
             // to C's left edge at 203.
             f.setSnapLines(true);
             f.drag(f.at(21, 30), f.at(202, 30));
         },
         [](FrameEditingTest& f) { EXPECT_EQ(f.rectOf("A"), pxRect(203, 20, 40, 20)); }},
        {"RotateCCWKeepsTheCentre", [](FrameEditingTest& f) { f.select({"B"}); f.run(fcRotateCCW); },
         [](FrameEditingTest& f) { EXPECT_EQ(f.rectOf("B"), pxRect(115, 45, 30, 60)); }},
        {"RotateCWKeepsTheCentre", [](FrameEditingTest& f) { f.select({"B"}); f.run(fcRotateCW); },
         [](FrameEditingTest& f) { EXPECT_EQ(f.rectOf("B"), pxRect(115, 45, 30, 60)); }},
        {"FlipVerticalMirrorsAboutTheSelection",
         [](FrameEditingTest& f) { f.select({"A", "B"}); f.run(fcFlipVertical); },
         [](FrameEditingTest& f) {
             // A and B together span y 20..90, so each is mirrored as new top = 20 + 90 - bottom.
             // A's bottom 40 gives 70, and B's bottom 90 gives 20.
             EXPECT_EQ(f.rectOf("A"), pxRect(20, 70, 40, 20));
             EXPECT_EQ(f.rectOf("B"), pxRect(100, 20, 60, 30));
         }},
        {"FlipHorizontalMirrorsAboutTheSelection",
         [](FrameEditingTest& f) { f.select({"A", "B"}); f.run(fcFlipHorizontal); },
         [](FrameEditingTest& f) {
             // The span is x 20..160. A's right edge 60 gives 20 + 160 - 60 = 120, and B's right
             // edge 160 gives 20.
             EXPECT_EQ(f.rectOf("A"), pxRect(120, 20, 40, 20));
             EXPECT_EQ(f.rectOf("B"), pxRect(20, 60, 60, 30));
         }},
        {"AlignLeftToTheLastSelected",
         [](FrameEditingTest& f) { f.select({"A", "B", "C"}); f.run(fcAlignLeft); },
         [](FrameEditingTest& f) {
             // C, selected last, keeps its place, and the others take its left edge of 203.
             EXPECT_EQ(f.rectOf("A").left(), px(203));
             EXPECT_EQ(f.rectOf("B").left(), px(203));
             EXPECT_EQ(f.rectOf("C"), pxRect(203, 150, 40, 40));
         }},
        {"AlignBottom", [](FrameEditingTest& f) { f.select({"A", "B"}); f.run(fcAlignBottom); },
         [](FrameEditingTest& f) { EXPECT_EQ(f.rectOf("A"), pxRect(20, 70, 40, 20)); }},
        {"GroupTakesTheSelection", [](FrameEditingTest& f) { f.select({"A", "B"}); f.run(fcGroup); },
         [](FrameEditingTest& f) {
             // The group replaces A and B as the selection and spans their bounds, x 20..160 by y
             // 20..90, which is 140 x 70. A's own rectangle stays where it was.
             ASSERT_EQ(f.doc()->SelectedCount(), 1);
             auto* group = dynamic_cast<TFlexGroup*>(f.doc()->Selected(0));
             ASSERT_NE(group, nullptr);
             EXPECT_EQ(group->Count(), 2);
             EXPECT_EQ(group->DocRect(), pxRect(20, 20, 140, 70));
             EXPECT_EQ(f.rectOf("A"), pxRect(20, 20, 40, 20));
         }},
        {"DuplicateShiftsTheCopy", [](FrameEditingTest& f) { f.select({"A"}); f.run(fcDuplicate); },
         [](FrameEditingTest& f) {
             // The copy is shifted by 10, 10 px and becomes the only selection, while the source
             // stays put.
             EXPECT_EQ(f.frame()->Count(), 4);
             ASSERT_EQ(f.doc()->SelectedCount(), 1);
             EXPECT_EQ(f.doc()->Selected(0)->DocRect(), pxRect(30, 30, 40, 20));
             EXPECT_EQ(f.rectOf("A"), pxRect(20, 20, 40, 20));
         }},
        {"CloneShowsItsSourceShifted", [](FrameEditingTest& f) { f.select({"A"}); f.run(fcClone); },
         [](FrameEditingTest& f) {
             // The clone refers to A, gets the same 10, 10 px shift, and sits right after A in the
             // stacking order.
             ASSERT_EQ(f.doc()->SelectedCount(), 1);
             auto* clone = dynamic_cast<TFlexClone*>(f.doc()->Selected(0));
             ASSERT_NE(clone, nullptr);
             EXPECT_EQ(clone->Source(), f.doc()->FindControl(QStringLiteral("A")));
             EXPECT_EQ(clone->DocRect(), pxRect(30, 30, 40, 20));
             EXPECT_EQ(f.order(), "A," + clone->Name() + ",B,C");
         }},
        {"DeleteRemovesTheSelection", [](FrameEditingTest& f) { f.select({"B"}); f.run(fcDelete); },
         [](FrameEditingTest& f) { EXPECT_EQ(f.order(), "A,C"); }},
        {"ToBack", [](FrameEditingTest& f) { f.select({"C"}); f.run(fcToBack); },
         [](FrameEditingTest& f) { EXPECT_EQ(f.order(), "C,A,B"); }},
        {"ForwardOne", [](FrameEditingTest& f) { f.select({"A"}); f.run(fcForwardOne); },
         [](FrameEditingTest& f) { EXPECT_EQ(f.order(), "B,A,C"); }},
        {"NudgeRightByAPixel", [](FrameEditingTest& f) { f.select({"A"}); f.key(Qt::Key_Right); },
         [](FrameEditingTest& f) { EXPECT_EQ(f.rectOf("A"), pxRect(21, 20, 40, 20)); }},
        {"ShiftNudgesByAGridStep",
         [](FrameEditingTest& f) { f.select({"A", "B"}); f.key(Qt::Key_Up, Qt::ShiftModifier); },
         [](FrameEditingTest& f) {
             // Shift+Up moves both selected boxes up one 10 px grid step, while a plain arrow key
             // moves one pixel.
             EXPECT_EQ(f.rectOf("A"), pxRect(20, 10, 40, 20));
             EXPECT_EQ(f.rectOf("B"), pxRect(100, 50, 60, 30));
         }},
        {"CutRemovesTheSelection", [](FrameEditingTest& f) { f.select({"A", "C"}); f.run(fcCut); },
         [](FrameEditingTest& f) { EXPECT_EQ(f.order(), "B"); }},
        {"MarqueeThenMoveMovesEveryBoxInside",
         [](FrameEditingTest& f) {
             // The marquee from (10, 10) to (170, 100) encloses A and B but not C. The second
             // drag, pressed inside B, moves both down 20 px.
             f.drag(f.at(10, 10), f.at(170, 100));  // a marquee: not one step
             EXPECT_EQ(f.doc()->SelectedCount(), 2);
             f.drag(f.at(101, 75), f.at(101, 95));
         },
         [](FrameEditingTest& f) {
             EXPECT_EQ(f.rectOf("A"), pxRect(20, 40, 40, 20));
             EXPECT_EQ(f.rectOf("B"), pxRect(100, 80, 60, 30));
             EXPECT_EQ(f.rectOf("C"), pxRect(203, 150, 40, 40));
         }},
    };
    // Each case gets its own editor, so cases share neither boxes nor history.
    for (const TEditCase& c : cases) {
        SCOPED_TRACE(c.Name);
        form = openEditor();
        threeBoxes();
        // Clears the selection so each case starts with nothing selected.
        doc()->UnselectAll();
        const QByteArray before = text();
        const int steps = doc()->History()->ActionIndex();
        c.Edit(*this);
        c.Check(*this);
        expectOneUndoStep(before, steps);
    }
}

// A double click on a line starts point editing; dragging its end point is one step.
TEST_F(FrameEditorTest, PointEditingMovesANodeOfALine)
{
    // Draws a straight line from (20, 200) to (120, 200), then double clicks its middle to start
    // point editing on it.
    form->setCreatingClass(QStringLiteral("TFlexCurve"));
    drag(at(20, 200), at(120, 200));
    auto* line = dynamic_cast<TFlexCurve*>(frame()->Control(0));
    ASSERT_NE(line, nullptr);
    doc()->UnselectAll();
    QTest::mouseDClick(area(), Qt::LeftButton, {}, at(70, 200));
    ASSERT_EQ(form->Editor()->PointEdit()->Control(), line);

    const QByteArray before = text();
    const int steps = doc()->History()->ActionIndex();
    // Dragging the end point to (118, 248) lands it at (120, 250), the nearest grid point.
    drag(at(120, 200), at(118, 248));
    EXPECT_EQ(line->DocPoint(line->PointCount() - 1), QPoint(px(120), px(250)));
    expectOneUndoStep(before, steps);

    // Escape ends point editing first, then hands the tool back.
    QTest::keyClick(area(), Qt::Key_Escape);
    EXPECT_EQ(form->Editor()->PointEdit()->Control(), nullptr);
}

TEST_F(FrameEditorTest, EscapeGoesBackToTheArrow)
{
    int toolDone = 0;
    form->OnToolDone = [&toolDone] { ++toolDone; };
    form->setCreatingClass(QStringLiteral("TFlexEllipse"));
    // Escape goes to the focused area. With no point editing active, it drops the tool and fires
    // OnToolDone once, so the later drag creates nothing.
    area()->setFocus();
    QTest::keyClick(area(), Qt::Key_Escape);
    EXPECT_TRUE(form->CreatingClass().isEmpty());
    EXPECT_EQ(toolDone, 1);
    drag(at(50, 50), at(100, 100));
    EXPECT_EQ(frame()->Count(), 0);
}

// The pointer's shape tells what a press there would do.
TEST_F(FrameEditorTest, CursorTellsWhatADragWillDo)
{
    // B's handles exist only while B is selected. Empty space shows the arrow unless a creating
    // tool is set, which gives the cross.
    add(QStringLiteral("B"), pxRect(100, 60, 60, 30));
    select({"B"});
    struct TCase {
        const char* Where;
        QPoint Point;
        QString Tool;
        Qt::CursorShape Shape;
    };
    const std::vector<TCase> cases = {
        {"RightHandle", handle(rcrRight), QString(), Qt::SizeHorCursor},
        {"BottomHandle", handle(rcrBottom), QString(), Qt::SizeVerCursor},
        {"TopLeftHandle", handle(rcrTopLeft), QString(), Qt::SizeFDiagCursor},
        {"BottomLeftHandle", handle(rcrBottomLeft), QString(), Qt::SizeBDiagCursor},
        {"OnTheSelection", at(100, 75), QString(), Qt::SizeAllCursor},
        {"EmptySpace", at(300, 250), QString(), Qt::ArrowCursor},
        {"CreationTool", at(300, 250), QStringLiteral("TFlexEllipse"), Qt::CrossCursor},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Where);
        // An empty class puts the editor back to the arrow for the cases that expect it.
        form->setCreatingClass(c.Tool);
        QTest::mouseMove(area(), c.Point);
        EXPECT_EQ(area()->cursor().shape(), c.Shape);
    }
}

// A double click on a widget opens the editor registered for its main
// property (in a SoftPLC frame its tag); on a plain shape nothing happens.
TEST_F(FrameEditorTest, DoubleClickOnAWidgetEditsItsMainProperty)
{
    QStringList edited;
    // The registered editor records the property's name and returns false, which the test expects
    // to leave no history step.
    RegisterPropEditor(QStringLiteral("TTagNameProp"), [&edited](TCustomProp* prop) {
        edited << prop->Name();
        return false;
    });
    // In the ladder style, the button's main property is TagName. The plain box has no such
    // editor, so its double click records nothing.
    static_cast<TFlexScheme*>(frame())->setProgramStyle(ps_Ladder);
    add(QStringLiteral("Start"), pxRect(50, 50, 80, 40), QStringLiteral("TFlexTextPushButton"));
    add(QStringLiteral("Plain"), pxRect(200, 50, 40, 40));
    const int steps = doc()->History()->ActionCount();
    QTest::mouseDClick(area(), Qt::LeftButton, {}, at(51, 70));
    QTest::mouseDClick(area(), Qt::LeftButton, {}, at(201, 70));
    // Unregistered before the checks, so a failed expectation cannot leave the editor registered
    // for later tests.
    UnregisterPropEditor(QStringLiteral("TTagNameProp"));
    EXPECT_EQ(edited, QStringList{"TagName"});
    EXPECT_EQ(doc()->History()->ActionCount(), steps);  // a cancelled editor leaves no step
}

// Ctrl+wheel zooms keeping the document point under the pointer; Shift+wheel scrolls sideways.
TEST_F(FrameEditorTest, WheelZoomsAroundThePointerAndScrolls)
{
    TFlexCanvas* canvas = form->Canvas();
    const QPoint pointer = at(150, 120);
    // The document point under the pointer before zooming. After zooming it is compared again,
    // with a tolerance of one pixel in document units.
    const QPoint docPoint = canvas->View().UnTransformPoint(pointer.x(), pointer.y());
    QWheelEvent zoom(pointer, area()->mapToGlobal(pointer), {}, {0, 120}, Qt::NoButton, Qt::ControlModifier,
                     Qt::NoScrollPhase, false);
    QApplication::sendEvent(area(), &zoom);
    // One positive notch with Ctrl gives a scale of 200.
    EXPECT_EQ(canvas->Scale(), 200);
    const QPoint after = canvas->View().UnTransformPoint(pointer.x(), pointer.y());
    EXPECT_LE(std::abs(after.x() - docPoint.x()), px(1));
    EXPECT_LE(std::abs(after.y() - docPoint.y()), px(1));

    const int h = canvas->horizontalScrollBar()->value();
    // A negative notch with Shift must raise the horizontal scroll bar's value.
    QWheelEvent sideways(pointer, area()->mapToGlobal(pointer), {}, {0, -120}, Qt::NoButton, Qt::ShiftModifier,
                         Qt::NoScrollPhase, false);
    QApplication::sendEvent(area(), &sideways);
    EXPECT_GT(canvas->horizontalScrollBar()->value(), h);
}

// A drag step on a crowded frame repaints the moved control's areas, not the frame.
TEST_F(FrameEditorTest, ADragStepRepaintsOnlyWhatMoved)
{
    // 2000 boxes, 40 per row at a 5 px pitch, fill x 10..209 and y 10..259, all to the left of the
    // mover at x 300.
    for (int i = 0; i < 2000; ++i)
        add(QStringLiteral("B%1").arg(i), pxRect(10 + (i % 40) * 5, 10 + (i / 40) * 5, 4, 4));
    add(QStringLiteral("Mover"), pxRect(300, 100, 20, 20));
    // Lets the first full paint finish, so LastPaintedCount afterwards counts only the drag step.
    QTest::qWait(20);
    QApplication::processEvents();
    const QPoint from = at(301, 110);
    QTest::mousePress(area(), Qt::LeftButton, {}, from);
    QApplication::processEvents();
    QTest::mouseMove(area(), from + QPoint(20, 0));
    // Waits until the mover's left edge reaches 320. The step's paint must then cover at least one
    // and fewer than 50 controls, against 2001 on the frame.
    QTRY_COMPARE(named(QStringLiteral("Mover"))->Left(), px(320));
    QApplication::processEvents();
    EXPECT_GE(form->Canvas()->LastPaintedCount(), 1);
    EXPECT_LT(form->Canvas()->LastPaintedCount(), 50);
    QTest::mouseRelease(area(), Qt::LeftButton, {}, from + QPoint(20, 0));
}

// A moved control is repainted where it was and where it is, also when the
// frame got it by a change of its children as a whole (adding it, undoing
// its deletion) and it moved before the area was painted.
TEST_F(FrameEditorTest, AMoveRepaintsTheOldAndTheNewPlace)
{
    struct Case {
        const char* name;
        std::function<void()> prepare;  // with a paint after each step
    };
    // Runs pending events, so the area is painted after each step.
    const auto settle = [] { QApplication::processEvents(); };
    const std::vector<Case> cases = {
        {"added", [&] { add(QStringLiteral("Mover"), pxRect(50, 50, 20, 20)); }},
        {"added and moved before a paint",
         [&] {
             add(QStringLiteral("Mover"), pxRect(50, 50, 20, 20));
             select({"Mover"});
             form->Editor()->MoveSelected(px(0), px(40));
         }},
        {"brought back by undoing its deletion",
         [&] {
             add(QStringLiteral("Mover"), pxRect(50, 50, 20, 20));
             settle();
             select({"Mover"});
             form->RunCommand(fcDelete);
             settle();
             form->RunCommand(fcUndo);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        form = openEditor();
        // Other lies away from the mover's path, so only a whole-area repaint would touch it; the
        // last check tests for that.
        add(QStringLiteral("Other"), pxRect(300, 200, 20, 20));
        settle();
        c.prepare();
        settle();
        TFlexControl* mover = named(QStringLiteral("Mover"));
        ASSERT_TRUE(mover);
        // The mover's screen rectangle before and after the 150 px move; each must lie wholly
        // within the painted region.
        const QRect before = form->Canvas()->View().TransformRect(mover->DocRect());
        TPaintRecorder paints;
        area()->installEventFilter(&paints);
        select({"Mover"});
        form->Editor()->MoveSelected(px(150), px(0));
        settle();
        const QRect after = form->Canvas()->View().TransformRect(mover->DocRect());
        EXPECT_TRUE((QRegion(before) - paints.Painted).isEmpty()) << "old place not repainted";
        EXPECT_TRUE((QRegion(after) - paints.Painted).isEmpty()) << "new place not repainted";
        // QRegion::contains with a rectangle is true on any overlap, so no part of Other's place
        // may be repainted.
        EXPECT_FALSE(paints.Painted.contains(form->Canvas()->View().TransformRect(named(QStringLiteral("Other"))->DocRect())))
            << "the whole area was repainted";
    }
}

// The grid's dots lie on every grid step of the frame at the zoom's scale,
// with nothing between them, and vanish when they would be closer than four pixels.
TEST_F(FrameEditorTest, GridDotsLieOnTheGridSteps)
{
    struct Case {
        int zoom;
        bool dots;
    };
    const Case cases[] = {{100, true}, {200, true}, {50, true}, {30, false}};
    // A grid colour unlike the background, which is sampled at (205, 155), a point off every grid
    // step.
    doc()->Grid()->Color = 0x0000C0;
    const QColor dot = ColorToQColor(doc()->Grid()->Color);
    // At zoom 30 the 10 px grid step is 3 screen pixels, under the four-pixel limit, so grid
    // points show background. At 50 the step is 5 pixels and dots appear.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zoom);
        form->Canvas()->ZoomTo(c.zoom);
        const QImage shown = area()->grab().toImage();
        const QColor background = shown.pixelColor(at(205, 155));
        ASSERT_NE(background, dot);
        // Each point lies on multiples of 10 and must show a dot when dots are drawn. The point 5
        // px further on each axis lies between steps and must show background.
        for (const QPoint& p : {QPoint(150, 110), QPoint(200, 150), QPoint(210, 140), QPoint(250, 190)}) {
            SCOPED_TRACE(QStringLiteral("%1,%2").arg(p.x()).arg(p.y()).toStdString());
            const QPoint pixel = at(p.x(), p.y());
            ASSERT_TRUE(shown.rect().contains(pixel));
            EXPECT_EQ(shown.pixelColor(pixel), c.dots ? dot : background);
            EXPECT_EQ(shown.pixelColor(at(p.x() + 5, p.y() + 5)), background);
        }
    }
}

} // namespace

// Looking is no change: clicking controls, a marquee over nothing and a
// press released where it began leave the document unmodified, with no step.
TEST_F(FrameEditorTest, SelectingByClicksLeavesTheDocumentUnmodified)
{
    add(QStringLiteral("A"), pxRect(20, 20, 40, 20));
    add(QStringLiteral("B"), pxRect(100, 60, 60, 30));
    // OffGrid's corner at (203, 147) is off the grid, so any snap would move it.
    add(QStringLiteral("OffGrid"), pxRect(203, 147, 30, 30));
    // The modified flag and the history are cleared after adding, so what follows can be checked
    // against zero steps.
    doc()->setModified(false);
    doc()->History()->Clear();
    const QByteArray before = text();
    QTest::mouseClick(area(), Qt::LeftButton, {}, at(30, 30));
    QTest::mouseClick(area(), Qt::LeftButton, Qt::ShiftModifier, at(120, 70));
    QTest::mouseClick(area(), Qt::LeftButton, {}, at(300, 250));
    // A press released exactly where it began.
    QTest::mousePress(area(), Qt::LeftButton, {}, at(30, 30));
    QTest::mouseRelease(area(), Qt::LeftButton, {}, at(30, 30));
    // A hand that shakes: the mouse moves where it was pressed, and by less
    // than the grid takes.
    QTest::mousePress(area(), Qt::LeftButton, {}, at(30, 30));
    QTest::mouseMove(area(), at(30, 30));
    QTest::mouseMove(area(), at(31, 30));
    QTest::mouseRelease(area(), Qt::LeftButton, {}, at(31, 30));
    // Clicking a control that lies off the grid does not snap it there.
    for (const QPoint& release : {at(210, 160), at(212, 161)}) {
        // Pressing inside OffGrid and releasing there, or 2, 1 px away, must neither move it nor
        // snap its corner onto the grid.
        QTest::mousePress(area(), Qt::LeftButton, {}, at(210, 160));
        QTest::mouseMove(area(), release);
        QTest::mouseRelease(area(), Qt::LeftButton, {}, release);
    }
    EXPECT_EQ(named(QStringLiteral("OffGrid"))->DocRect(), pxRect(203, 147, 30, 30));
    // Neither the form nor the history shows a change, and the text matches the saved copy
    // exactly.
    EXPECT_FALSE(form->isModified());
    EXPECT_EQ(doc()->History()->ActionCount(), 0);
    EXPECT_EQ(text(), before);
}
