#pragma once
// Snap lines: while controls are dragged, the moving edges and centres of
// the dragged rectangle are drawn to the edges and centres of the other
// controls near them, and the lines where they meet are shown. Pure
// geometry in document units.
#include "document/uFlexPanelEdit.h"

#include <QPoint>
#include <QRect>
#include <vector>

// One line where an edge or centre of the dragged rectangle meets one of
// another control: vertical (at x = Pos, from From to To in y) or
// horizontal (at y = Pos, from From to To in x).
struct TSnapLine {
    bool Vertical = true;
    qint32 Pos = 0;
    qint32 From = 0;
    qint32 To = 0;
    bool operator==(const TSnapLine&) const = default;
};

struct TSnapResult {
    // The correction to add to the dragged rectangle's displacement; zero on
    // an axis that found nothing within reach.
    QPoint Correction;
    bool SnappedX = false;
    bool SnappedY = false;
    // Where the corrected rectangle meets the others.
    std::vector<TSnapLine> Lines;
};

// Moving (Cursor rcrNone) the left edge, centre and right edge of Moved
// count on the horizontal axis, top, centre and bottom on the vertical one;
// resizing by a handle only the edges that the handle moves. Each is drawn
// to the nearest left edge, centre or right edge (top, centre, bottom) of
// Others at most Reach away; per axis the smallest correction wins (the
// first found among equals).
TSnapResult SnapToRects(const QRect& Moved, const std::vector<QRect>& Others, qint32 Reach,
                        TResizeCursor Cursor = rcrNone);
