// The mouse state machine of a frame editor.
#include "document/uFlexPanelMouse.h"

#include "document/uFlexConnector.h"
#include "document/uFlexEditor.h"
#include "document/uFlexHistory.h"
#include "document/uFlexPanel.h"
#include "document/uFlexPointEdit.h"
#include "document/uFlexScheme.h"
#include "document/uFlexView.h"

#include <algorithm>
#include <cmath>

// The document and view are fetched once here and used by every handler.
TFlexPanelMouse::TFlexPanelMouse(TFlexEditor* AEditor)
    : FEditor(AEditor), FDocument(AEditor->Document()), FView(AEditor->View())
{
}

void TFlexPanelMouse::setToolMode(TFlexToolMode Value)
{
    // OnToolMode fires only on a real change, so hovering over the same area repeats nothing.
    if (Value == FToolMode)
        return;
    FToolMode = Value;
    if (OnToolMode)
        OnToolMode(Value);
}

QPoint TFlexPanelMouse::docPoint(const QPoint& Point) const
{
    return FView->UnTransformPoint(Point.x(), Point.y());
}

QRect TFlexPanelMouse::MarqueeRect() const
{
    // The far edges get +1 so that the rectangle covers both the anchor and the mouse point; a
    // click that does not move gives a 1x1 rectangle.
    return RectFromEdges(std::min(FAnchor.x(), FMouse.x()), std::min(FAnchor.y(), FMouse.y()),
                         qint64(std::max(FAnchor.x(), FMouse.x())) + 1, qint64(std::max(FAnchor.y(), FMouse.y())) + 1);
}

void TFlexPanelMouse::beginStep(const THistoryActionClass* Class)
{
    FStepClass = Class;
    // BeginPanelGroup may open nothing. FStepOpen records whether it did, so endStep and
    // cancelStep close only a step that exists and close it at most once.
    FStepOpen = FDocument->PanelHistory()->BeginPanelGroup(Class) != nullptr;
}

void TFlexPanelMouse::endStep()
{
    if (FStepOpen)
        FDocument->PanelHistory()->EndPanelGroup(FStepClass);
    FStepOpen = false;
}

void TFlexPanelMouse::cancelStep()
{
    if (FStepOpen)
        FDocument->PanelHistory()->CancelAction();
    FStepOpen = false;
}

void TFlexPanelMouse::MouseDown(const QPoint& Point, Qt::KeyboardModifiers Modifiers)
{
    // Each press resets the drag, anchor and continue state. Zoom and pan only change mode here;
    // their work is done on move and release.
    FPressScreen = FLastScreen = Point;
    FDragBegun = false;
    FAnchor = FMouse = docPoint(Point);
    FContinueEnded = false;
    switch (FToolMode) {
    case ftmSelect:
    case ftmMove:
    case ftmResize:
    case ftmPointEdit:
        pressSelect(Point, Modifiers);
        break;
    case ftmCurveContinue:
        continueClick(Point);
        break;
    case ftmZoom:
        setToolMode(ftmZooming);
        break;
    case ftmPan:
        setToolMode(ftmPanning);
        break;
    default:
        break;
    }
}

void TFlexPanelMouse::pressSelect(const QPoint& Point, Qt::KeyboardModifiers Modifiers)
{
    const bool shift = Modifiers.testFlag(Qt::ShiftModifier);
    const bool ctrl = Modifiers.testFlag(Qt::ControlModifier);
    // The order of these tests decides what a press does: creating a control, then point editing,
    // then a resize handle, then the control under the press, then a marquee.
    if (!CreatingControlClass.isEmpty() && FDocument->ActiveScheme() && FDocument->ActiveLayer()) {
        startCreating();
        return;
    }
    if (FEditor->PointEdit()->Control() && pressPointEdit(Point, Modifiers))
        return;
    // Point editing shows no resize handles.
    FResizeCursor = FDocument->SelectedCount() && !shift && !ctrl && !FEditor->PointEdit()->Control()
                        ? ResizeCursorAt(FView->TransformRect(FEditor->SelRect()), Point)
                        : rcrNone;
    if (FResizeCursor != rcrNone) {
        startResizing();
        return;
    }
    // Ctrl skips the hit test, so a Ctrl press always draws a marquee.
    TFlexControl* hit = ctrl ? nullptr : FEditor->FindControlAtPoint(Point.x(), Point.y());
    // Shift toggles one control and starts no drag.
    if (shift && hit) {
        if (FDocument->IsSelected(hit))
            FDocument->Unselect(hit);
        else
            FDocument->Select(hit);
        return;
    }
    if (hit && !shift) {
        // Pressing a selected control keeps the whole selection, so all of it moves; pressing an
        // unselected one replaces the selection.
        if (!FDocument->IsSelected(hit)) {
            FDocument->UnselectAll();
            FDocument->Select(hit);
        }
        // The history step opens before moving, so every move of this drag lands in one undo step.
        beginStep(&TPanelSizeMoveHistoryGroupClass);
        startMoving();
        return;
    }
    if (!shift)
        FDocument->UnselectAll();
    setToolMode(ftmSelecting);
}

void TFlexPanelMouse::startCreating()
{
    beginStep(&TPanelCreateControlsHistoryGroupClass);
    FDocument->UnselectAll();
    // CreateControl throws when the scheme or layer cannot take a control; the open step is
    // cancelled first so no empty step is left, then the exception goes on.
    try {
        FCreated = FDocument->CreateControl(CreatingControlClass, FAnchor.x(), FAnchor.y(), 0, 0, nullptr, nullptr, true);
    } catch (...) {
        if (FStepOpen)
            FDocument->PanelHistory()->CancelAction();
        FStepOpen = false;
        throw;
    }
    FDocument->Select(FCreated);
    FCreatedSized = false;
    // A curve gets its first point at the press, and later moves set its last point; a connector's
    // first end is linked to whatever lies under the press.
    if (auto* curve = dynamic_cast<TFlexCurve*>(FCreated)) {
        // Lines are drawn from their first point; the last follows the mouse.
        if (auto* connector = dynamic_cast<TFlexConnector*>(curve))
            LinkConnectorEnd(*FView, connector, 0, FPressScreen);
        setToolMode(ftmCreating);
        return;
    }
    const TCustomProp* width = FCreated->Props()->ByName(QStringLiteral("Width"));
    const TCustomProp* height = FCreated->Props()->ByName(QStringLiteral("Height"));
    // A control whose width and height are both read-only cannot be sized, so the drag moves it
    // instead within the creation step.
    if (width->IsReadOnly() && height->IsReadOnly()) {
        startMoving();
        return;
    }
    // A zero-size rectangle at the new control's corner, resized by the bottom-right handle, makes
    // the drag span from the press point to the mouse.
    FResizeRect = QRect(FCreated->DocRect().topLeft(), QSize(0, 0));
    FSaved.clear();
    FResizeCursor = rcrBottomRight;
    setToolMode(ftmCreating);
}

void TFlexPanelMouse::startMoving()
{
    // FMoveStart stays fixed for the Ctrl axis lock, while FLastMoved follows each applied move.
    FMoveStart = FLastMoved = FAnchor;
    setToolMode(ftmMoving);
}

void TFlexPanelMouse::startResizing()
{
    beginStep(&TPanelSizeMoveHistoryGroupClass);
    // The rectangle and saved selection are taken once, so every move resizes from the original
    // state rather than building on rounded results.
    FResizeRect = FEditor->SelRect();
    FSaved = FEditor->SavedSelection();
    setToolMode(ftmResizing);
}

void TFlexPanelMouse::MouseMove(const QPoint& Point, Qt::KeyboardModifiers Modifiers)
{
    const QPoint previous = FLastScreen;
    FLastScreen = Point;
    FMouse = docPoint(Point);
    // Panning uses the screen distance since the last event. Idle modes only update the hover
    // mode, and every other mode drags.
    if (FToolMode == ftmPanning)
        FView->Pan(Point - previous);
    else if (FToolMode == ftmSelect || FToolMode == ftmMove || FToolMode == ftmResize || FToolMode == ftmPointEdit)
        hover(Point);
    else
        dragTo(FMouse, Modifiers);
}

void TFlexPanelMouse::ModifiersChanged(Qt::KeyboardModifiers Modifiers)
{
    // The drag is redone at the same mouse point, so pressing or releasing Ctrl updates a move or
    // resize at once.
    dragTo(FMouse, Modifiers);
}

void TFlexPanelMouse::hover(const QPoint& Point)
{
    if (FEditor->PointEdit()->Control()) {
        setToolMode(FEditor->PointEdit()->IsOver(Point) ? ftmPointEdit : ftmSelect);
        return;
    }
    if (FDocument->SelectedCount() == 0) {
        setToolMode(ftmSelect);
        return;
    }
    // A resize handle takes precedence over the control beneath it, because the control is
    // searched only when no handle is hit.
    FResizeCursor = ResizeCursorAt(FView->TransformRect(FEditor->SelRect()), Point);
    TFlexControl* hit = FResizeCursor == rcrNone ? FEditor->FindControlAtPoint(Point.x(), Point.y()) : nullptr;
    setToolMode(FResizeCursor != rcrNone ? ftmResize : (hit && hit->IsSelected() ? ftmMove : ftmSelect));
}

// A press whose mouse has not left its place (by more than a shaking hand
// does) moves and resizes nothing: clicking a control that lies off the grid
// selects it without snapping it to the grid.
bool TFlexPanelMouse::dragBegun()
{
    // Once the slop is exceeded, the flag stays set for the rest of the press, so moving back near
    // the start still drags.
    if (!FDragBegun) {
        const QPoint d = FLastScreen - FPressScreen;
        FDragBegun = std::abs(d.x()) > ClickSlop || std::abs(d.y()) > ClickSlop;
    }
    return FDragBegun;
}

void TFlexPanelMouse::dragTo(const QPoint& Doc, Qt::KeyboardModifiers Modifiers)
{
    // Only moving and resizing wait for the slop. Creating, point dragging and continuing react to
    // the first move.
    if ((FToolMode == ftmMoving || FToolMode == ftmResizing) && !dragBegun())
        return;
    if (FToolMode == ftmMoving)
        moveTo(Doc, Modifiers);
    else if (FToolMode == ftmCreating && dynamic_cast<TFlexCurve*>(FCreated))
        createdCurveTo(Doc);
    else if (FToolMode == ftmResizing || FToolMode == ftmCreating)
        resizeTo(Doc, Modifiers);
    else if (FToolMode == ftmPointEditing || FToolMode == ftmCurveMoving)
        pointsTo(Doc, Modifiers);
    else if (FToolMode == ftmCurveContinue && stillContinuing())
        FEditor->PointEdit()->MoveRubber(snapPoint(Doc));
}

QPoint TFlexPanelMouse::dragTarget(const QPoint& Doc, Qt::KeyboardModifiers Modifiers, const QRect& Moved,
                                   bool ToControls)
{
    // The grid snaps only the step since the last applied position, using the selection rectangle
    // as it is now.
    QPoint target = FLastMoved + FEditor->DoSnapToGrid(Moved, Doc - FLastMoved);
    if (ToControls)
        target = moveToControls(Moved, Doc, target);
    if (Modifiers.testFlag(Qt::ControlModifier)) {
        const QPoint total = Doc - FMoveStart;
        // Ctrl holds the axis with less total travel: a total of (30, -100) holds x at its start.
        const bool holdX = std::abs(total.x()) < std::abs(total.y());
        if (holdX)
            target.setX(FMoveStart.x());
        else
            target.setY(FMoveStart.y());
        // A held axis shows no lines.
        std::erase_if(FSnapLines, [holdX](const TSnapLine& l) { return l.Vertical == holdX; });
    }
    return target;
}

TSnapResult TFlexPanelMouse::snapToControls(const QRect& Moved, TResizeCursor Cursor) const
{
    std::vector<QRect> others;
    // Only the visible, unselected direct children of the active frame are candidates, so a
    // selection never snaps to itself.
    if (TFlexControl* frame = FDocument->ActiveScheme())
        for (int i = 0; i < frame->Count(); ++i) {
            TFlexControl* c = frame->Control(i);
            if (c->Visible() && !FDocument->IsSelected(c))
                others.push_back(c->DocRect());
        }
    // The reach in screen pixels becomes document units, growing as Scale falls. SnapLinesReach 5
    // at Scale 50000 gives 5 * 100000 / 50000 = 10. The max keeps a zero scale from dividing.
    const qint32 reach = qint32(qint64(SnapLinesReach) * 100000 / std::max(1, FView->Scale()));
    return SnapToRects(Moved, others, reach, Cursor);
}

QPoint TFlexPanelMouse::moveToControls(const QRect& Moved, const QPoint& Doc, QPoint Target)
{
    FSnapLines.clear();
    if (!SnapToControls)
        return Target;
    const QPoint raw = Doc - FLastMoved;
    // The rectangle is tested at the raw mouse position rather than the grid-snapped one. An axis
    // that snaps to a control replaces the grid result on that axis only.
    const TSnapResult snap = snapToControls(Moved.translated(raw), rcrNone);
    if (snap.SnappedX)
        Target.setX(Doc.x() + snap.Correction.x());
    if (snap.SnappedY)
        Target.setY(Doc.y() + snap.Correction.y());
    FSnapLines = snap.Lines;
    return Target;
}

QRect TFlexPanelMouse::resizeToControls(const QPoint& Delta, const QRect& GridTarget)
{
    FSnapLines.clear();
    if (!SnapToControls)
        return GridTarget;
    const QRect raw = FEditor->ResizeTarget(FResizeRect, Delta, FResizeCursor, false, true, false, true);
    const TSnapResult snap = snapToControls(raw, FResizeCursor);
    // With no control in reach, the grid result stands unchanged.
    if (!snap.SnappedX && !snap.SnappedY)
        return GridTarget;
    const QRect to = FEditor->ResizeTarget(FResizeRect, Delta + snap.Correction, FResizeCursor, false, true, false, true);
    FSnapLines = snap.Lines;
    const QRect& x = snap.SnappedX ? to : GridTarget;
    const QRect& y = snap.SnappedY ? to : GridTarget;
    // Each axis takes its edges from the control-snapped target if it snapped, otherwise from the
    // grid target.
    return RectFromEdges(x.left(), y.top(), RightOf(x), BottomOf(y));
}

// A point snaps as an empty rectangle: every enabled edge is the point.
QPoint TFlexPanelMouse::snapPoint(const QPoint& Doc) const
{
    return Doc + FEditor->DoSnapToGrid(QRect(Doc, QSize(0, 0)), QPoint());
}

void TFlexPanelMouse::moveTo(const QPoint& Doc, Qt::KeyboardModifiers Modifiers)
{
    // The target is the selection's new reference point, and MoveSelected gets only the step from
    // the last one. FLastMoved then accumulates, so snapping does not drift.
    const QPoint target = dragTarget(Doc, Modifiers, FEditor->SelRect(), true);
    const QPoint shift = target - FLastMoved;
    FEditor->MoveSelected(shift.x(), shift.y());
    FLastMoved = target;
}

void TFlexPanelMouse::resizeTo(const QPoint& Doc, Qt::KeyboardModifiers Modifiers)
{
    // A click that has not moved keeps a new control's default size.
    if (FToolMode == ftmCreating && !FCreatedSized && Doc == FAnchor)
        return;
    QPoint delta = Doc - FAnchor;
    if (delta.x() > 0)
        delta.rx() += 1000;
    if (delta.y() > 0)
        delta.ry() += 1000;
    // Ctrl resizes proportionally, and a proportional resize skips snapping to controls.
    const bool proportional = Modifiers.testFlag(Qt::ControlModifier);
    QRect to = FEditor->ResizeTarget(FResizeRect, delta, FResizeCursor, true, true, proportional, true);
    if (!proportional)
        to = resizeToControls(delta, to);
    // A new control is sized directly and its rectangle recorded for undo. A selection is instead
    // remapped from the saved state onto the target.
    if (FToolMode == ftmCreating) {
        RecordDocRect(FCreated);
        FCreated->SetDocRect(to);
        FCreatedSized = true;
    } else {
        FEditor->ResizeFrom(FSaved, FResizeRect, to);
    }
}

void TFlexPanelMouse::MouseUp(const QPoint& Point, Qt::KeyboardModifiers Modifiers)
{
    // A final move is applied first, so the release point counts.
    MouseMove(Point, Modifiers);
    // Moving and resizing close their step in the default branch. Continuing a curve keeps its
    // step open across clicks.
    switch (FToolMode) {
    case ftmSelecting:
        FEditor->SelectInRect(MarqueeRect());
        break;
    case ftmPointSelecting:
        FEditor->PointEdit()->SelectPointsInRect(MarqueeRect());
        break;
    case ftmZooming:
        finishZoom(Point);
        break;
    case ftmCreating:
        finishCreating(Point);
        break;
    case ftmPointEditing:
    case ftmCurveMoving:
        FEditor->PointEdit()->EndDrag(Point);
        endStep();
        break;
    case ftmCurveContinue:
        break;
    default:
        endStep();
        break;
    }
    // The per-gesture state is cleared for every mode, so the next press starts fresh.
    FCreated = nullptr;
    FSaved.clear();
    FSnapLines.clear();
    FResizeCursor = rcrNone;
    // Continuing a curve goes on from click to click.
    if (FToolMode != ftmCurveContinue)
        setToolMode(DefaultToolMode);
}

void TFlexPanelMouse::finishZoom(const QPoint& Point)
{
    const QSize marquee(std::abs(Point.x() - FPressScreen.x()), std::abs(Point.y() - FPressScreen.y()));
    const int scale = FView->Scale();
    const QRect click(FAnchor, QSize(0, 0));
    // With ZoomIn off, any release zooms out. Otherwise a release within 3 pixels of the press
    // zooms in around the press, and a larger drag zooms to the marquee.
    if (!ZoomIn)
        FView->Zoom(ZoomOutScale(scale), &click);
    else if (marquee.width() < 3 && marquee.height() < 3)
        FView->Zoom(ZoomInScale(scale), &click);
    else {
        const QRect rect = MarqueeRect();
        FView->Zoom(ZoomToMarqueeScale(scale, FView->ClientSize, marquee), &rect);
    }
}

void TFlexPanelMouse::finishCreating(const QPoint& Point)
{
    if (dynamic_cast<TFlexCurve*>(FCreated)) {
        finishCreatedCurve(Point);
        return;
    }
    // A drag of two pixels or less is no drag, whatever the grid made of it.
    const QRect r = FView->TransformRect(FCreated->DocRect());
    const QPoint dragged = Point - FPressScreen;
    const bool tiny = std::abs(dragged.x()) <= 2 || std::abs(dragged.y()) <= 2;
    // A plain click keeps the default size. A sized control survives only if it is over 2 pixels
    // each way on screen and the drag moved over 2 pixels on both axes; a 40x2-pixel drag is
    // dropped.
    if (!FCreatedSized || (r.width() > 2 && r.height() > 2 && !tiny))
        endStep();
    else
        dropCreated();  // too small to be meant
}

void TFlexPanelMouse::dropCreated()
{
    {
        // The control is freed without recording, so the step being cancelled holds nothing of it.
        TNoRecording off(FDocument->History());
        FCreated->Free();
    }
    FCreated = nullptr;
    cancelStep();
}

// ------------------------------------------------ the mouse in point editing

bool TFlexPanelMouse::pressPointEdit(const QPoint& Point, Qt::KeyboardModifiers Modifiers)
{
    TFlexPointEdit* edit = FEditor->PointEdit();
    const bool shift = Modifiers.testFlag(Qt::ShiftModifier);
    // Ctrl skips the point and segment tests and goes straight to a marquee over points.
    if (!Modifiers.testFlag(Qt::ControlModifier)) {
        const int index = edit->PointAt(Point);
        TCurveSegment segment;
        // Shift on a point toggles it without dragging.
        if (index >= 0 && shift) {
            edit->TogglePoint(index);
            return true;
        }
        if (index >= 0) {
            // Pressing a selected point keeps the point selection, so all of it drags together.
            if (!edit->IsPointSelected(index))
                edit->SelectOnlyPoint(index);
            edit->BeginPointDrag(index);
            startPointDrag(ftmPointEditing);
            return true;
        }
        if (!shift && edit->SegmentAt(Point, segment)) {
            edit->BeginSegmentDrag(segment);
            startPointDrag(ftmCurveMoving);
            return true;
        }
        // On a control the press selects and moves as usual (a plain press on
        // the edited control's area moves it); Shift on the edited control
        // draws a marquee over its points.
        const TFlexControl* hit = FEditor->FindControlAtPoint(Point.x(), Point.y());
        // Returning false hands the press back to pressSelect, which then selects or moves the
        // control.
        if (hit && !(shift && hit == edit->Control()))
            return false;
    }
    if (!shift)
        edit->UnselectAllPoints();
    setToolMode(ftmPointSelecting);
    return true;
}

void TFlexPanelMouse::startPointDrag(TFlexToolMode Mode)
{
    // One undo step covers the whole point drag.
    beginStep(&TPanelPointsHistoryGroupClass);
    FMoveStart = FLastMoved = FAnchor;
    setToolMode(Mode);
}

void TFlexPanelMouse::pointsTo(const QPoint& Doc, Qt::KeyboardModifiers Modifiers)
{
    TFlexPointEdit* edit = FEditor->PointEdit();
    // The dragged point, at its current place, snaps as an empty rectangle. DragBy gets the total
    // offset from the start, not the increment.
    const QRect anchor(edit->DragAnchor() + (FLastMoved - FMoveStart), QSize(0, 0));
    FLastMoved = dragTarget(Doc, Modifiers, anchor);
    edit->DragBy(FLastMoved - FMoveStart);
}

void TFlexPanelMouse::createdCurveTo(const QPoint& Doc)
{
    // A click that has not moved leaves the line to be continued by clicks.
    if (!FCreatedSized && Doc == FAnchor)
        return;
    // Index 1 is the curve's second point, the one that follows the mouse.
    static_cast<TFlexCurve*>(FCreated)->SetEndPoint(1, snapPoint(Doc));
    FCreatedSized = true;
}

void TFlexPanelMouse::finishCreatedCurve(const QPoint& Point)
{
    auto* curve = static_cast<TFlexCurve*>(FCreated);
    auto* connector = dynamic_cast<TFlexConnector*>(curve);
    // A plain line enters click-by-click continuing if point editing starts; a connector, or a
    // line that cannot be edited, is dropped with its step.
    if (!FCreatedSized) {
        // A click: a line goes on by clicks; a connector needs a drag.
        if (!connector && FEditor->EditPoints(curve)) {
            FContinueCreated = true;
            startContinue(true);
        } else {
            dropCreated();
        }
        return;
    }
    if (connector)
        LinkConnectorEnd(*FView, connector, 1, Point);
    const QPoint first = curve->DocPoint(0), last = curve->DocPoint(curve->PointCount() - 1);
    // The length is measured on screen, so the same curve can be kept at one zoom and dropped at
    // another.
    const QPoint length = FView->TransformPoint(last.x(), last.y()) - FView->TransformPoint(first.x(), first.y());
    if (std::abs(length.x()) > 2 || std::abs(length.y()) > 2)
        endStep();
    else
        dropCreated();  // too short to be meant
}

void TFlexPanelMouse::startContinue(bool LastIsRubber)
{
    // A new curve continues within its creation step.
    if (!FContinueCreated)
        beginStep(&TPanelPointsHistoryGroupClass);
    if (!FEditor->PointEdit()->BeginContinue(LastIsRubber)) {
        // If continuing cannot start, the step is cancelled and the mode stays as it was.
        cancelStep();
        return;
    }
    setToolMode(ftmCurveContinue);
    // The rubber point jumps to the current mouse, so it does not wait for the next move.
    FEditor->PointEdit()->MoveRubber(snapPoint(FMouse));
}

// Point editing may have ended meanwhile (another control was selected):
// then so does continuing, keeping what was added.
bool TFlexPanelMouse::stillContinuing()
{
    if (FEditor->PointEdit()->IsContinuing())
        return true;
    // The added points are kept: the step is ended rather than cancelled.
    endStep();
    FContinueCreated = false;
    setToolMode(DefaultToolMode);
    return false;
}

void TFlexPanelMouse::continueClick(const QPoint& Point)
{
    if (!stillContinuing())
        return;
    // A click on the last fixed point ends continuing; FContinueEnded makes the double click that
    // follows it do nothing.
    if (FEditor->PointEdit()->IsOnLastFixedPoint(Point)) {
        finishContinue();
        FContinueEnded = true;
        return;
    }
    // The press point is snapped and fixed as a new point, and the rubber goes on from it.
    FEditor->PointEdit()->MoveRubber(snapPoint(FAnchor));
    FEditor->PointEdit()->FixRubber();
}

void TFlexPanelMouse::finishContinue()
{
    TFlexPointEdit* edit = FEditor->PointEdit();
    TFlexCurve* curve = edit->Control();
    const bool changed = edit->EndContinue();
    // A created curve left with fewer than two points is freed and its creation step cancelled.
    if (FContinueCreated && curve && curve->PointCount() < 2) {
        FCreated = curve;
        dropCreated();
    } else if (changed || FContinueCreated) {
        endStep();
    } else {
        cancelStep();  // nothing was added
    }
    FContinueCreated = false;
    setToolMode(DefaultToolMode);
}

void TFlexPanelMouse::MouseDoubleClick(const QPoint& Point, Qt::KeyboardModifiers Modifiers)
{
    (void)Modifiers;
    if (FToolMode == ftmCurveContinue) {
        if (stillContinuing())
            finishContinue();
        return;
    }
    // The press before this double click ended continuing.
    if (FContinueEnded || (FToolMode != DefaultToolMode && FToolMode != ftmPointEdit))
        return;
    TFlexPointEdit* edit = FEditor->PointEdit();
    // Without point editing, a double click starts it on the control under the point.
    if (!edit->Control()) {
        FEditor->EditPoints(FEditor->FindControlAtPoint(Point.x(), Point.y()));
        return;
    }
    FMouse = docPoint(Point);
    TCurveSegment segment;
    const int index = edit->PointAt(Point);
    // A double click on the last point continues from it, and one on a segment inserts a point
    // there; the first point gets nothing.
    if (index >= 0 && index == edit->Control()->PointCount() - 1)
        startContinue(false);
    else if (index < 0 && edit->SegmentAt(Point, segment))
        edit->InsertPoint(FMouse);
}

bool TFlexPanelMouse::KeyDown(int Key, Qt::KeyboardModifiers Modifiers)
{
    (void)Modifiers;
    TFlexPointEdit* edit = FEditor->PointEdit();
    // Escape while continuing finishes and keeps what was added; the key is used even when
    // continuing had already ended.
    if (Key == Qt::Key_Escape && FToolMode == ftmCurveContinue) {
        if (stillContinuing())
            finishContinue();
        return true;
    }
    const bool idle = FToolMode == DefaultToolMode || FToolMode == ftmPointEdit;
    // Other keys are handled only while editing points and idle; false lets the editor handle the
    // key.
    if (!edit->Control() || !idle)
        return false;
    if (Key == Qt::Key_Escape) {
        edit->End();
        return true;
    }
    if (Key == Qt::Key_Delete && edit->SelectedCount() > 0) {
        // Deleting too much deletes nothing; the control stays either way.
        edit->DeleteSelectedPoints();
        return true;
    }
    return false;
}
