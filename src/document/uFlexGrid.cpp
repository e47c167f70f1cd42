// The document grid.
#include "document/uFlexGrid.h"

namespace {

// Returns the signed distance from value to the nearest grid line offset + k*step. down is rel
// rounded toward minus infinity to a multiple of step, and a remainder of at least half a step
// rounds up. With step 10000 and offset 0, 14999 gives -4999 and 15000 gives +5000. With step 10,
// -3 gives down -10 and remainder 7, so the result is +3.
qint32 snapDelta(qint64 value, qint32 step, qint32 offset)
{
    // A zero or negative step would divide by zero or flip the rounding, so it yields no movement.
    if (step <= 0)
        return 0;
    qint64 rel = value - offset;
    qint64 down = rel >= 0 ? rel / step * step : -((-rel + step - 1) / step) * step;
    // The threshold step / 2 + step % 2 is the ceiling of half a step, so for an odd step 7 a
    // remainder of 4 rounds up and 3 rounds down.
    qint64 nearest = rel - down >= step / 2 + step % 2 ? down + step : down;
    return qint32(nearest - rel);
}

} // namespace

void TFlexGrid::CreateProperties()
{
    TFlexServiceControl::CreateProperties();
    FIdProp->setStyle(TPropStyle(FIdProp->Style()) << psReadOnly);
}

void TFlexGrid::ControlCreate()
{
    TFlexServiceControl::ControlCreate();
    setName(QStringLiteral("Grid"));
}

QPoint TFlexGrid::SnapDelta(const QRect& Rect) const
{
    if (!Snap)
        return QPoint();
    // The right and bottom edges are summed in 64 bits so that a rectangle near the qint32 limits
    // does not overflow.
    const qint64 right = qint64(Rect.left()) + Rect.width();
    const qint64 bottom = qint64(Rect.top()) + Rect.height();
    auto pick = [&](TFlexSnapItem first, qint64 a, TFlexSnapItem second, qint64 b, qint64 center, qint32 step,
                    qint32 offset) {
        // On each axis, snAll counts as the first edge (left or top) and wins over the opposite
        // edge, which wins over the centre. Each axis is snapped independently.
        if (SnapTo & (TFlexSnaps(first) | snAll))
            return snapDelta(a, step, offset);
        if (SnapTo & second)
            return snapDelta(b, step, offset);
        if (SnapTo & snCenter)
            return snapDelta(center, step, offset);
        return 0;
    };
    return QPoint(pick(snLeft, Rect.left(), snRight, right, (Rect.left() + right) / 2, HSize, HOffset),
                  pick(snTop, Rect.top(), snBottom, bottom, (Rect.top() + bottom) / 2, VSize, VOffset));
}
