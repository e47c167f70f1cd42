#pragma once
// The geometry of editing a frame document, in document coordinates: the
// tool modes, alignments, resize handles, grid snapping and resizing.
#include "document/uFlexGrid.h"

#include <QPoint>
#include <QRect>
#include <vector>

enum TFlexToolMode {
    ftmSelect, ftmSelecting, ftmZoom, ftmZooming, ftmMove, ftmMoving, ftmResize, ftmResizing, ftmCreating,
    ftmPointEdit, ftmPointSelecting, ftmPointEditing, ftmCurveMoving, ftmCurveContinue, ftmPan, ftmPanning,
    ftmUser
};

enum TFlexAlign { faLeft, faHCenter, faRight, faTop, faVCenter, faBottom, faCenter };

enum TResizeCursor {
    rcrNone, rcrTopLeft, rcrTop, rcrTopRight, rcrLeft, rcrRight, rcrBottomLeft, rcrBottom, rcrBottomRight
};

// The far edges of a rectangle without overflow (QRect's right() is one less).
qint64 RightOf(const QRect& R);
qint64 BottomOf(const QRect& R);
// The normalised rectangle between two edges on each axis.
QRect RectFromEdges(qint64 L, qint64 T, qint64 R, qint64 B);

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

// One component of a random duplicate shift: round(R * 2 * Shift) - Shift for R in [0, 1).
qint32 RandomDuplicateShift(qint32 Shift, double R);
