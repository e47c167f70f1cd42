#pragma once
// The mouse state machine of a frame editor that the editor window forwards
// its events to: the tool modes, selecting, moving, resizing, creating,
// zooming, panning and point editing with the mouse.
#include "document/uFlexPanelEdit.h"
#include "document/uSnapLines.h"

#include <QPoint>
#include <QRect>
#include <QString>
#include <functional>
#include <utility>
#include <vector>

class TFlexControl;
class TFlexEditor;
class TFlexPanel;
class TFlexView;
struct THistoryActionClass;

// The mouse handling of a frame editor. Points are screen pixels of the
// editor's view; every finished drag is one undo step of the document.
//
// Point editing (see TFlexPointEdit) starts with a double click on a curve or
// connector, or with TFlexEditor::EditPoints. Then a press on a point selects
// it (Shift toggles it) and drags the selected points (ftmPointEditing), a
// press on a segment drags its two nodes (ftmCurveMoving), a press elsewhere
// draws a marquee over points (ftmPointSelecting); a press on another control
// selects it as usual, which ends point editing. A double click on a segment
// inserts a point; a double click on the last point of an open curve continues
// it (ftmCurveContinue): every click adds a point, a click on the last point,
// a double click or Escape ends. Clicking with the line tool without dragging
// continues the new line the same way.
class TFlexPanelMouse {
public:
    explicit TFlexPanelMouse(TFlexEditor* AEditor);

    TFlexToolMode ToolMode() const { return FToolMode; }
    void setToolMode(TFlexToolMode Value);
    TFlexToolMode DefaultToolMode = ftmSelect;
    // The creation tool (a registered class name); empty without one.
    QString CreatingControlClass;
    // The zoom tool zooms in (else out).
    bool ZoomIn = true;
    std::function<void(TFlexToolMode)> OnToolMode;
    // Snap lines: moving, resizing and sizing a new control draw the dragged
    // edges and centres to those of the frame's other visible controls within
    // SnapLinesReach screen pixels, before the grid, on the axes where one is
    // found. The lines met are kept for the window until the drag ends.
    bool SnapToControls = false;
    int SnapLinesReach = 5;
    const std::vector<TSnapLine>& SnapLines() const { return FSnapLines; }

    void MouseDown(const QPoint& Point, Qt::KeyboardModifiers Modifiers);
    void MouseMove(const QPoint& Point, Qt::KeyboardModifiers Modifiers);
    void MouseUp(const QPoint& Point, Qt::KeyboardModifiers Modifiers);
    void MouseDoubleClick(const QPoint& Point, Qt::KeyboardModifiers Modifiers);
    // Shift, Ctrl or Alt changed: the drag is re-evaluated at the last point.
    void ModifiersChanged(Qt::KeyboardModifiers Modifiers);
    // Escape ends continuing a curve, else point editing; Delete deletes the
    // selected points in point editing. True when the key was used.
    bool KeyDown(int Key, Qt::KeyboardModifiers Modifiers);

    // The marquee while selecting or zooming (document units).
    QRect MarqueeRect() const;
    TResizeCursor ResizeCursor() const { return FResizeCursor; }

private:
    QPoint docPoint(const QPoint& Point) const;
    void pressSelect(const QPoint& Point, Qt::KeyboardModifiers Modifiers);
    void startCreating();
    void startMoving();
    void startResizing();
    void hover(const QPoint& Point);
    void dragTo(const QPoint& Point, Qt::KeyboardModifiers Modifiers);
    bool dragBegun();
    void moveTo(const QPoint& Doc, Qt::KeyboardModifiers Modifiers);
    // Where a drag of Moved (document units) reaches for the mouse at Doc:
    // snapped to the grid, with Ctrl on one axis.
    QPoint dragTarget(const QPoint& Doc, Qt::KeyboardModifiers Modifiers, const QRect& Moved, bool ToControls = false);
    // The snap lines of a dragged rectangle against the frame's other controls.
    TSnapResult snapToControls(const QRect& Moved, TResizeCursor Cursor) const;
    QPoint moveToControls(const QRect& Moved, const QPoint& Doc, QPoint Target);
    QRect resizeToControls(const QPoint& Delta, const QRect& GridTarget);
    QPoint snapPoint(const QPoint& Doc) const;
    bool pressPointEdit(const QPoint& Point, Qt::KeyboardModifiers Modifiers);
    void startPointDrag(TFlexToolMode Mode);
    void pointsTo(const QPoint& Doc, Qt::KeyboardModifiers Modifiers);
    void createdCurveTo(const QPoint& Doc);
    void finishCreatedCurve(const QPoint& Point);
    void startContinue(bool LastIsRubber);
    bool stillContinuing();
    void continueClick(const QPoint& Point);
    void finishContinue();
    void resizeTo(const QPoint& Doc, Qt::KeyboardModifiers Modifiers);
    void finishZoom(const QPoint& Point);
    void finishCreating(const QPoint& Point);
    // The new control and its step vanish.
    void dropCreated();
    void beginStep(const THistoryActionClass* Class);
    void endStep();
    void cancelStep();

    TFlexEditor* FEditor;
    TFlexPanel* FDocument;
    TFlexView* FView;
    TFlexToolMode FToolMode = ftmSelect;
    TResizeCursor FResizeCursor = rcrNone;
    QPoint FPressScreen;
    QPoint FLastScreen;
    QPoint FAnchor;      // press point (document)
    QPoint FMouse;       // last mouse point (document)
    QPoint FMoveStart;   // where the move began (document)
    QPoint FLastMoved;   // the position reached by the move so far
    QRect FResizeRect;   // selection rectangle at the press
    std::vector<std::pair<TFlexControl*, QRect>> FSaved;
    TFlexControl* FCreated = nullptr;
    bool FCreatedSized = false;
    bool FContinueCreated = false;  // continuing a curve just created: one step
    bool FContinueEnded = false;    // the last press ended continuing
    const THistoryActionClass* FStepClass = nullptr;
    bool FStepOpen = false;
    bool FDragBegun = false;  // the mouse left the press point since the press
    // How far (screen pixels, each axis) the mouse may shake during a click.
    static constexpr int ClickSlop = 2;
    std::vector<TSnapLine> FSnapLines;
};
