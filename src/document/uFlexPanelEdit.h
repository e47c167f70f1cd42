#pragma once
// Editing a frame document with the mouse, in document coordinates: the tool
// modes, resize handles, grid snapping, zoom arithmetic and the mouse state
// machine that the frame editor window forwards its events to.
#include "uFlexGrid.h"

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
    // Shift, Ctrl or Alt changed: the drag is re-evaluated at the last point.
    void ModifiersChanged(Qt::KeyboardModifiers Modifiers);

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
    void resizeTo(const QPoint& Doc, Qt::KeyboardModifiers Modifiers);
    void finishZoom(const QPoint& Point);
    void finishCreating();
    void beginStep(const THistoryActionClass* Class);
    void endStep();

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
    const THistoryActionClass* FStepClass = nullptr;
    bool FStepOpen = false;
};
