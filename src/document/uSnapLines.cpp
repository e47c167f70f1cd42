// Snap lines between a dragged rectangle and the other controls.
#include "document/uSnapLines.h"

#include <algorithm>
#include <cstdlib>

namespace {

// The three stops of a rectangle on one axis: low edge, centre, high edge.
struct TStops {
    // Index 0 is the low edge, 1 the centre and 2 the high edge. The values are 64-bit, so sums
    // and differences of extreme coordinates do not overflow.
    qint64 Value[3];
};

// The centre rounds toward zero: left 10 and width 5 give 10 + 5 / 2 = 12.
TStops stopsX(const QRect& R) { return {{R.left(), R.left() + qint64(R.width()) / 2, RightOf(R)}}; }
TStops stopsY(const QRect& R) { return {{R.top(), R.top() + qint64(R.height()) / 2, BottomOf(R)}}; }

// Which stops of the dragged rectangle move: all three while moving, the
// handle's edge while resizing.
void movingStops(TResizeCursor Cursor, bool Moving[3], bool Horizontal)
{
    const bool lowX = Cursor == rcrTopLeft || Cursor == rcrLeft || Cursor == rcrBottomLeft;
    const bool highX = Cursor == rcrTopRight || Cursor == rcrRight || Cursor == rcrBottomRight;
    const bool lowY = Cursor == rcrTopLeft || Cursor == rcrTop || Cursor == rcrTopRight;
    const bool highY = Cursor == rcrBottomLeft || Cursor == rcrBottom || Cursor == rcrBottomRight;
    const bool whole = Cursor == rcrNone;
    // Resizing never moves the centre. A corner handle such as rcrTopLeft moves the low stop on
    // both axes, and a side handle moves one stop on one axis only.
    Moving[0] = whole || (Horizontal ? lowX : lowY);
    Moving[1] = whole;
    Moving[2] = whole || (Horizontal ? highX : highY);
}

struct TAxisSnap {
    bool Found = false;
    qint64 Correction = 0;
};

// Tries every moving stop against all three stops of every other rectangle and keeps the
// correction of least magnitude within Reach. A tie keeps the earlier one because the comparison
// is strict. For example, with Reach 5, a moved left edge at 100 and other stops at 103 then 97,
// +3 is found first; -3 is not smaller, so +3 stays.
TAxisSnap snapAxis(const TStops& Moved, const std::vector<TStops>& Others, const bool Moving[3], qint64 Reach)
{
    TAxisSnap best;
    for (const TStops& other : Others)
        for (int m = 0; m < 3; ++m) {
            if (!Moving[m])
                continue;
            for (qint64 target : other.Value) {
                const qint64 correction = target - Moved.Value[m];
                if (std::llabs(correction) <= Reach && (!best.Found || std::llabs(correction) < std::llabs(best.Correction)))
                    best = {true, correction};
            }
        }
    return best;
}

// The lines of one axis where a moving stop of the corrected rectangle
// equals a stop of another rectangle, each spanning both rectangles across.
void addLines(std::vector<TSnapLine>& Lines, bool Vertical, const QRect& Moved, const std::vector<QRect>& Others,
              const bool Moving[3])
{
    // Vertical lines compare x stops and span the union of the rectangles in y; horizontal lines
    // compare y stops and span the union in x.
    const TStops mine = Vertical ? stopsX(Moved) : stopsY(Moved);
    for (const QRect& other : Others) {
        const TStops theirs = Vertical ? stopsX(other) : stopsY(other);
        const qint64 from = Vertical ? std::min(Moved.top(), other.top()) : std::min(Moved.left(), other.left());
        const qint64 to = Vertical ? std::max(BottomOf(Moved), BottomOf(other)) : std::max(RightOf(Moved), RightOf(other));
        for (int m = 0; m < 3; ++m) {
            // Only exact equality after the correction makes a line. A stop that was within reach
            // but lost to a smaller correction gives none.
            if (!Moving[m] || std::find(std::begin(theirs.Value), std::end(theirs.Value), mine.Value[m]) == std::end(theirs.Value))
                continue;
            const TSnapLine line{Vertical, qint32(mine.Value[m]), qint32(from), qint32(to)};
            auto same = std::find_if(Lines.begin(), Lines.end(), [&](const TSnapLine& l) {
                return l.Vertical == Vertical && l.Pos == line.Pos;
            });
            // Lines of the same direction and position merge into one spanning both: 0..50 and
            // 30..80 at the same x become 0..80.
            if (same == Lines.end())
                Lines.push_back(line);
            else
                *same = {Vertical, line.Pos, std::min(same->From, line.From), std::max(same->To, line.To)};
        }
    }
}

} // namespace

TSnapResult SnapToRects(const QRect& Moved, const std::vector<QRect>& Others, qint32 Reach, TResizeCursor Cursor)
{
    bool movingX[3], movingY[3];
    movingStops(Cursor, movingX, true);
    movingStops(Cursor, movingY, false);
    std::vector<TStops> othersX, othersY;
    for (const QRect& r : Others) {
        othersX.push_back(stopsX(r));
        othersY.push_back(stopsY(r));
    }
    const TAxisSnap x = snapAxis(stopsX(Moved), othersX, movingX, Reach);
    const TAxisSnap y = snapAxis(stopsY(Moved), othersY, movingY, Reach);
    TSnapResult result;
    result.SnappedX = x.Found;
    result.SnappedY = y.Found;
    // The corrections are narrowed to int to fit QPoint.
    result.Correction = QPoint(int(x.Correction), int(y.Correction));
    // The corrected rectangle: a moved one shifts, a resized one moves only its edges.
    QRect corrected = Moved;
    // Moving shifts the whole rectangle. Resizing adds the correction only to the edges the handle
    // moves, so the opposite edge stays where it was.
    if (Cursor == rcrNone)
        corrected.translate(result.Correction);
    else
        corrected = RectFromEdges(Moved.left() + (movingX[0] ? x.Correction : 0), Moved.top() + (movingY[0] ? y.Correction : 0),
                                  RightOf(Moved) + (movingX[2] ? x.Correction : 0), BottomOf(Moved) + (movingY[2] ? y.Correction : 0));
    // An axis with nothing within reach adds no lines. A stop already exactly on another is found
    // with correction 0 and does add its line.
    if (x.Found)
        addLines(result.Lines, true, corrected, Others, movingX);
    if (y.Found)
        addLines(result.Lines, false, corrected, Others, movingY);
    return result;
}
