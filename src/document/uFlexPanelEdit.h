#pragma once
// Editing a frame document with the mouse, in document coordinates: the tool
// modes, resize handles, grid snapping, zoom arithmetic and the mouse state
// machine that the frame editor window forwards its events to.
#include "document/uFlexGrid.h"

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <functional>
#include <vector>

class TFlexPanel;
class TFlexControl;
struct THistoryActionClass;

enum TFlexToolMode {
    ftmSelect, ftmSelecting, ftmZoom, ftmZooming, ftmMove, ftmMoving, ftmResize, ftmResizing, ftmCreating,
    ftmPointEdit, ftmPointSelecting, ftmPointEditing, ftmCurveMoving, ftmCurveContinue, ftmPan, ftmPanning,
    ftmUser
};

enum TFlexAlign { faLeft, faHCenter, faRight, faTop, faVCenter, faBottom, faCenter };

enum TResizeCursor {
    rcrNone, rcrTopLeft, rcrTop, rcrTopRight, rcrLeft, rcrRight, rcrBottomLeft, rcrBottom, rcrBottomRight
};

// One undo step of a panel command, open while it lives, inside one
// selection update; a command run inside another one's step joins it.
class TPanelStep {
public:
    TPanelStep(TFlexPanel* Panel, const THistoryActionClass* Class);
    ~TPanelStep();
    TPanelStep(const TPanelStep&) = delete;
    TPanelStep& operator=(const TPanelStep&) = delete;

private:
    TFlexPanel* FPanel;
    const THistoryActionClass* FClass;
    bool FOpen;
};

// The nearest grid line to C for offset O and step S (S >= 1), halves going
// to the even multiple of the step.
qint64 NearestGridLine(qint64 C, qint64 O, qint64 S);

// The displacement Delta of Rect corrected so that the nearest enabled edge
// lands on the grid. Resizing (Cursor not rcrNone) moves only the handle's
// edges, and the centre counts twice.
QPoint DoCustomSnap(const QRect& Rect, const QPoint& Delta, TFlexSnaps Snaps, TResizeCursor Cursor,
                    const QPoint& Offset, const QPoint& Step);

// The handle under a screen point for the selection rectangle in screen
// pixels; rcrNone when the point is on no handle.
TResizeCursor ResizeCursorAt(const QRect& SelScreenRect, const QPoint& Point);
// The eight handle squares (in TResizeCursor order from rcrTopLeft).
std::vector<QRect> ResizeHandles(const QRect& SelScreenRect);

// Rect resized by the handle Cursor by (DeltaX, DeltaY), normalised; with
// Proportional the proportions are kept (by the larger relative change with
// ProportionalToMax, else by the smaller).
QRect ResizedRect(const QRect& Rect, TResizeCursor Cursor, qint32 DeltaX, qint32 DeltaY, bool Proportional,
                  bool ProportionalToMax);
// The rectangle R scaled from the rectangle From onto To.
QRect MapRect(const QRect& R, const QRect& From, const QRect& To);

// Zoom arithmetic of the IDE commands and the zoom tool.
int ZoomInScale(int Scale);
int ZoomOutScale(int Scale);
// The scale at which a marquee of MarqueePx (screen pixels at Scale) fills the client area.
int ZoomToMarqueeScale(int Scale, const QSize& Client, const QSize& MarqueePx);
// One component of a random duplicate shift: round(R * 2 * Shift) - Shift for R in [0, 1).
qint32 RandomDuplicateShift(qint32 Shift, double R);

// The mouse handling of a panel. Points are screen pixels of the view; every
// finished drag is one undo step of the panel.
//
// Point editing (see TFlexPointEdit) starts with a double click on a curve or
// connector, or with TFlexPanel::EditPoints. Then a press on a point selects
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
    explicit TFlexPanelMouse(TFlexPanel* APanel) : FPanel(APanel) {}

    TFlexToolMode ToolMode() const { return FToolMode; }
    void setToolMode(TFlexToolMode Value);
    TFlexToolMode DefaultToolMode = ftmSelect;
    // The creation tool (a registered class name); empty without one.
    QString CreatingControlClass;
    // The zoom tool zooms in (else out).
    bool ZoomIn = true;
    std::function<void(TFlexToolMode)> OnToolMode;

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
    void moveTo(const QPoint& Doc, Qt::KeyboardModifiers Modifiers);
    // Where a drag of Moved (document units) reaches for the mouse at Doc:
    // snapped to the grid, with Ctrl on one axis.
    QPoint dragTarget(const QPoint& Doc, Qt::KeyboardModifiers Modifiers, const QRect& Moved) const;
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

    TFlexPanel* FPanel;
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
};
