// The geometry of editing a frame document: grid snapping, resize handles,
// resizing and mapping rectangles.
#include "document/uFlexPanelEdit.h"

#include <algorithm>
#include <cmath>

namespace {

// Which side of each axis a handle moves: -1 the low edge, 1 the high edge, 0 none.
struct THandleSides {
    int x;
    int y;
};

THandleSides handleSides(TResizeCursor Cursor)
{
    // The table is indexed by the TResizeCursor value, so its entries follow the enum from
    // rcrNone, which moves no edge, to rcrBottomRight, which moves the right and bottom edges.
    static const THandleSides sides[] = {{0, 0},  {-1, -1}, {0, -1}, {1, -1}, {-1, 0},
                                         {1, 0},  {-1, 1},  {0, 1},  {1, 1}};
    return sides[Cursor];
}

// The candidates of one axis for the snapping rule.
struct TSnapAxis {
    // The axis's low and far edges before the displacement, kept in 64 bits so that adding delta
    // cannot overflow.
    qint64 lo;
    qint64 hi;
    qint32 delta;
    // The grid origin and spacing handed to NearestGridLine; a step below 1 turns snapping off for
    // the axis.
    qint64 offset;
    qint64 step;
    int side;  // moving: 2 (both edges); resizing: the handle's side
    // A candidate edge counts only when it is enabled and also moves, so resizing by the right
    // handle never snaps the left edge.
    bool loOn;
    bool hiOn;
    bool centreOn;
};

// Each enabled candidate gives the shift to its nearest grid line and the smallest shift wins. For
// example, lo 0, hi 105, delta 13 and step 10 while moving: lo 13 gives -3, hi 118 gives +2,
// centre 65 gives -5, so 13 + 2 = 15 is returned.
qint32 snapAxis(const TSnapAxis& A)
{
    // Side 0 means the handle leaves this axis alone (rcrTop on x), so the delta passes unchanged;
    // the step test also keeps NearestGridLine from dividing by zero.
    if (A.side == 0 || A.step < 1)
        return A.delta;
    const bool moveLo = A.side == 2 || A.side == -1;
    const bool moveHi = A.side == 2 || A.side == 1;
    const qint64 lo = moveLo ? A.lo + A.delta : A.lo;
    const qint64 hi = moveHi ? A.hi + A.delta : A.hi;
    const qint64 centre = lo + (hi - lo) / 2;
    // When one edge moves, the centre moves half as far, so the centre's correction is doubled to
    // turn it into an edge displacement.
    const qint64 centreFactor = A.side == 2 ? 1 : 2;
    std::vector<qint64> corrections;
    if (A.loOn && moveLo)
        corrections.push_back(NearestGridLine(lo, A.offset, A.step) - lo);
    if (A.hiOn && moveHi)
        corrections.push_back(NearestGridLine(hi, A.offset, A.step) - hi);
    if (A.centreOn)
        corrections.push_back((NearestGridLine(centre, A.offset, A.step) - centre) * centreFactor);
    if (corrections.empty())
        return A.delta;
    // min_element keeps the first of equal distances, so on a tie the low edge wins over the far
    // edge, and both win over the centre.
    const qint64 best = *std::min_element(corrections.begin(), corrections.end(),
                                          [](qint64 a, qint64 b) { return std::abs(a) < std::abs(b); });
    return qint32(A.delta + best);
}

// The new position of one axis resized by a handle side.
std::pair<qint64, qint64> resizeAxis(qint64 Lo, qint64 Hi, int Side, qint64 Delta)
{
    // A negative side moves the low edge and a positive side the far edge; the edges may cross,
    // and RectFromEdges later flips them.
    if (Side < 0)
        return {Lo + Delta, Hi};
    if (Side > 0)
        return {Lo, Hi + Delta};
    return {Lo, Hi};
}

// One axis scaled by Factor, anchored at the edge that the handle does not move.
std::pair<qint64, qint64> scaleAxis(qint64 Lo, qint64 Hi, int Side, double Factor)
{
    // A negative factor gives a negative length, mirroring the axis past its anchor. Side 0
    // anchors at Lo, so an edge handle scales the other axis from its top or left.
    const qint64 len = qint64(std::llround(double(Hi - Lo) * Factor));
    return Side < 0 ? std::pair<qint64, qint64>(Hi - len, Hi) : std::pair<qint64, qint64>(Lo, Lo + len);
}

qint64 mapCoord(qint64 C, qint64 FromLo, qint64 FromLen, qint64 ToLo, qint64 ToLen)
{
    // An empty source axis cannot be scaled, so the coordinate is only translated.
    if (FromLen == 0)
        return ToLo + (C - FromLo);
    // For example, C 150 with From 100 and length 100, mapped onto To 0 and length 50, gives 0 +
    // 50 * 50 / 100 = 25.
    return ToLo + qint64(std::llround(double(C - FromLo) * double(ToLen) / double(FromLen)));
}

} // namespace

// ------------------------------------------------------------ free helpers

qint64 RightOf(const QRect& R) { return qint64(R.left()) + R.width(); }

qint64 BottomOf(const QRect& R) { return qint64(R.top()) + R.height(); }

QRect RectFromEdges(qint64 L, qint64 T, qint64 R, qint64 B)
{
    // The edges may come in either order: the smaller is the left or top and the distance is the
    // size, so a handle dragged past the opposite edge flips the rectangle.
    return QRect(int(std::min(L, R)), int(std::min(T, B)), int(std::abs(R - L)), int(std::abs(B - T)));
}

qint64 NearestGridLine(qint64 C, qint64 O, qint64 S)
{
    const qint64 d = C - O;
    qint64 q = d / S;
    qint64 r = d % S;
    // C++ division truncates toward zero, so a negative remainder is moved into [0, S) to make q
    // the floor. For C -7 with S 10, q becomes -1 and r becomes 3.
    if (r < 0) {
        r += S;
        --q;
    }
    // An exact half rounds q to even: C 15 goes to 20 (q 1 is odd) and C 25 goes to 20 (q 2 is
    // even).
    if (2 * r > S || (2 * r == S && (q % 2 != 0)))
        ++q;
    return O + q * S;
}

QPoint DoCustomSnap(const QRect& Rect, const QPoint& Delta, TFlexSnaps Snaps, TResizeCursor Cursor,
                    const QPoint& Offset, const QPoint& Step)
{
    bool left = Snaps.testFlag(snLeft), right = Snaps.testFlag(snRight);
    bool top = Snaps.testFlag(snTop), bottom = Snaps.testFlag(snBottom);
    bool centre = Snaps.testFlag(snCenter);
    // Moving uses side 2 on both axes, so both edges and the centre move with the delta.
    const THandleSides sides = Cursor == rcrNone ? THandleSides{2, 2} : handleSides(Cursor);
    // While resizing, any edge flag enables all four edges; snapAxis then keeps only the edges
    // that the handle moves.
    if (Cursor != rcrNone && (left || right || top || bottom))
        left = right = top = bottom = true;
    if (Snaps.testFlag(snAll))
        left = right = top = bottom = centre = true;
    const TSnapAxis h{Rect.left(), RightOf(Rect), Delta.x(), Offset.x(), Step.x(), sides.x, left, right, centre};
    const TSnapAxis v{Rect.top(), BottomOf(Rect), Delta.y(), Offset.y(), Step.y(), sides.y, top, bottom, centre};
    return QPoint(snapAxis(h), snapAxis(v));
}

std::vector<QRect> ResizeHandles(const QRect& SelScreenRect)
{
    // Handles sit on a rectangle grown by 8 pixels each way, so they stay off a small selection.
    // Each is a 6-pixel square around its centre.
    const QRect g = SelScreenRect.adjusted(-8, -8, 8, 8);
    const int l = g.left(), t = g.top(), r = int(RightOf(g)), b = int(BottomOf(g));
    const int cx = l + (r - l) / 2, cy = t + (b - t) / 2;
    // The order matches TResizeCursor from rcrTopLeft to rcrBottomRight, which ResizeCursorAt and
    // callers rely on.
    const QPoint centres[] = {{l, t}, {cx, t}, {r, t}, {l, cy}, {r, cy}, {l, b}, {cx, b}, {r, b}};
    std::vector<QRect> handles;
    for (const QPoint& c : centres)
        handles.emplace_back(c.x() - 3, c.y() - 3, 6, 6);
    return handles;
}

TResizeCursor ResizeCursorAt(const QRect& SelScreenRect, const QPoint& Point)
{
    const std::vector<QRect> handles = ResizeHandles(SelScreenRect);
    // Only a point inside a handle square counts; a point on the selection's body gives rcrNone.
    if (std::none_of(handles.begin(), handles.end(), [&](const QRect& h) { return h.contains(Point); }))
        return rcrNone;
    static const TResizeCursor thirds[3][3] = {{rcrTopLeft, rcrTop, rcrTopRight},
                                               {rcrLeft, rcrNone, rcrRight},
                                               {rcrBottomLeft, rcrBottom, rcrBottomRight}};
    const QRect g = SelScreenRect.adjusted(-6, -6, 6, 6);
    // The handle is chosen by which third of the 6-pixel-grown rectangle the point falls in.
    // Handles reach 11 pixels out, so the result is clamped. For a 100-pixel square at 0, the
    // point (108, -8) gives col 3, clamped to 2, and row 0, which is rcrTopRight. The max keeps a
    // zero size from dividing by zero.
    const int col = std::clamp(int(qint64(Point.x() - g.left()) * 3 / std::max(1, g.width())), 0, 2);
    const int row = std::clamp(int(qint64(Point.y() - g.top()) * 3 / std::max(1, g.height())), 0, 2);
    return thirds[row][col];
}

QRect ResizedRect(const QRect& Rect, TResizeCursor Cursor, qint32 DeltaX, qint32 DeltaY, bool Proportional,
                  bool ProportionalToMax)
{
    const THandleSides sides = handleSides(Cursor);
    auto [l, r] = resizeAxis(Rect.left(), RightOf(Rect), sides.x, DeltaX);
    auto [t, b] = resizeAxis(Rect.top(), BottomOf(Rect), sides.y, DeltaY);
    // A zero size has no ratio to keep, so such a rectangle resizes freely.
    if (Proportional && Rect.width() > 0 && Rect.height() > 0) {
        const double fx = sides.x ? double(r - l) / Rect.width() : 0;
        const double fy = sides.y ? double(b - t) / Rect.height() : 0;
        // A corner handle takes the ratio with the larger magnitude when ProportionalToMax is set,
        // and the smaller otherwise. For example, 100x50 dragged by rcrBottomRight by (50, 5)
        // gives 1.5 and 1.1; by the larger it becomes 150x75.
        double f = sides.x && sides.y ? ((std::abs(fx) > std::abs(fy)) == ProportionalToMax ? fx : fy)
                                      : (sides.x ? fx : fy);
        std::tie(l, r) = scaleAxis(Rect.left(), RightOf(Rect), sides.x, f);
        std::tie(t, b) = scaleAxis(Rect.top(), BottomOf(Rect), sides.y, f);
    }
    return RectFromEdges(l, t, r, b);
}

QRect MapRect(const QRect& R, const QRect& From, const QRect& To)
{
    const qint64 l = mapCoord(R.left(), From.left(), From.width(), To.left(), To.width());
    const qint64 r = mapCoord(RightOf(R), From.left(), From.width(), To.left(), To.width());
    const qint64 t = mapCoord(R.top(), From.top(), From.height(), To.top(), To.height());
    const qint64 b = mapCoord(BottomOf(R), From.top(), From.height(), To.top(), To.height());
    return RectFromEdges(l, t, r, b);
}

qint32 RandomDuplicateShift(qint32 Shift, double R)
{
    // R in [0, 1) spreads the result over -Shift to Shift: Shift 10 and R 0.26 give round(5.2) -
    // 10 = -5.
    return qint32(std::llround(R * 2 * Shift) - Shift);
}
