//*****************************************************************************
// gr_shapes.c - Circles, ellipses and polygons.
//
// An ellipse covers the pixels of its bounding box whose centres lie inside
// the ellipse through the box's outer pixel edges; its outline is the part of
// that area that touches the outside. A circle is the ellipse of its square.
//*****************************************************************************
#include "gr_internal.h"

// With every edge within ±16383, a box side is at most 32767 pixels. That keeps EllipseSpan's
// product of squared sides below 2^64 and lets the edges fit in a short.
#define SHAPE_LIMIT 16383L
// Crossings kept per row; RowCrossings stops adding once it reaches this count.
#define POLYGON_CROSSINGS 256

static long Clamp(long lValue)
{
    return lValue < -SHAPE_LIMIT ? -SHAPE_LIMIT : lValue > SHAPE_LIMIT ? SHAPE_LIMIT : lValue;
}

// Integer square root, rounded down, built bit by bit from the highest even power of two not above
// the value. SquareRoot(50) is 7.
static unsigned long long SquareRoot(unsigned long long ullValue)
{
    unsigned long long ullRoot = 0, ullBit = 1ULL << 62;
    while (ullBit > ullValue)
        ullBit >>= 2;
    while (ullBit)
    {
        if (ullValue >= ullRoot + ullBit)
        {
            ullValue -= ullRoot + ullBit;
            ullRoot = (ullRoot >> 1) + ullBit;
        }
        else
            ullRoot >>= 1;
        ullBit >>= 2;
    }
    return ullRoot;
}

// Divides rounding towards minus infinity for a positive divisor. FloorDiv(-3, 2) is -2, where C's
// division gives -1.
static long FloorDiv(long lValue, long lDivisor)
{
    return lValue >= 0 ? lValue / lDivisor : -((-lValue + lDivisor - 1) / lDivisor);
}

static long FloorHalf(long lValue)
{
    return FloorDiv(lValue, 2);
}

typedef struct
{
    // Inclusive pixel edges.
    long lLeft, lTop, lRight, lBottom;
} tBox;

// The span [*plX1, *plX2] of row lY; answers 0 when the row is outside.
static int EllipseSpan(const tBox *psBox, long lY, long *plX1, long *plX2)
{
    if (lY < psBox->lTop || lY > psBox->lBottom)
        return 0;
    // Works in half-pixel units so that pixel centres are whole numbers. The semi-axes are then
    // the box's width ullA and height ullB in pixels, and lDY is the row centre's distance from
    // the ellipse centre.
    unsigned long long ullA = (unsigned long long)(psBox->lRight - psBox->lLeft + 1);
    unsigned long long ullB = (unsigned long long)(psBox->lBottom - psBox->lTop + 1);
    long lDY = 2 * lY - (psBox->lTop + psBox->lBottom);
    unsigned long long ullDY = (unsigned long long)(lDY < 0 ? -lDY : lDY);
    // A centre at half-pixel distance dx is inside when dx² ≤ A²(B²−dy²)/B². Rounding both the
    // quotient and the root down keeps this test exact for whole dx.
    unsigned long long ullHalf = SquareRoot(ullA * ullA * (ullB * ullB - ullDY * ullDY) / (ullB * ullB));
    // Pixel x lies at 2x − lSum, so the span runs from ceil((lSum − half)/2) to floor((lSum +
    // half)/2). For the box 0..4 by 0..4, row 0 has dy 4 and half 3, giving columns 1 to 3; row 2
    // has half 5, giving columns 0 to 4.
    long lSum = psBox->lLeft + psBox->lRight;
    *plX1 = -FloorHalf((long)ullHalf - lSum);
    *plX2 = FloorHalf(lSum + (long)ullHalf);
    // The span can be empty when half is smaller than the distance to the nearest pixel centre.
    // For example, the box 0..1 with half 0 gives 1 and 0.
    return *plX1 <= *plX2;
}

// Answers 0 for a box whose edges are the wrong way round, which draws nothing.
static int NormalisedBox(const tRectangle *pBounds, tBox *psBox)
{
    psBox->lLeft = Clamp(pBounds->sXMin);
    psBox->lTop = Clamp(pBounds->sYMin);
    psBox->lRight = Clamp(pBounds->sXMax);
    psBox->lBottom = Clamp(pBounds->sYMax);
    return psBox->lLeft <= psBox->lRight && psBox->lTop <= psBox->lBottom;
}

void GrEllipseFill(const tContext *pContext, const tRectangle *pBounds)
{
    tBox sBox;
    long lX1, lX2;
    if (!NormalisedBox(pBounds, &sBox))
        return;
    for (long lY = sBox.lTop; lY <= sBox.lBottom; lY++)
        if (EllipseSpan(&sBox, lY, &lX1, &lX2))
            GrLineDrawH(pContext, lX1, lX2, lY);
}

void GrEllipseDraw(const tContext *pContext, const tRectangle *pBounds)
{
    tBox sBox;
    long lX1, lX2, lUp1, lUp2, lDown1, lDown2;
    if (!NormalisedBox(pBounds, &sBox))
        return;
    for (long lY = sBox.lTop; lY <= sBox.lBottom; lY++)
    {
        if (!EllipseSpan(&sBox, lY, &lX1, &lX2))
            continue;
        // Inner pixels are those whose rows above and below are covered too.
        int bUp = EllipseSpan(&sBox, lY - 1, &lUp1, &lUp2);
        int bDown = EllipseSpan(&sBox, lY + 1, &lDown1, &lDown2);
        // A pixel is inner when its left, right, upper and lower neighbours are all in the
        // ellipse. The inner run is therefore narrowed to the spans of the rows above and below.
        long lIn1 = lX1 + 1, lIn2 = lX2 - 1;
        if (bUp && bDown)
        {
            lIn1 = lIn1 > lUp1 ? lIn1 : lUp1;
            lIn1 = lIn1 > lDown1 ? lIn1 : lDown1;
            lIn2 = lIn2 < lUp2 ? lIn2 : lUp2;
            lIn2 = lIn2 < lDown2 ? lIn2 : lDown2;
        }
        // On the top and bottom rows, or where no inner pixel is left, the whole span is outline.
        if (!bUp || !bDown || lIn1 > lIn2)
            GrLineDrawH(pContext, lX1, lX2, lY);
        else
        {
            GrLineDrawH(pContext, lX1, lIn1 - 1, lY);
            GrLineDrawH(pContext, lIn2 + 1, lX2, lY);
        }
    }
}

static void CircleBounds(long lX, long lY, long lRadius, tRectangle *pBounds)
{
    // A negative radius becomes 0, a single pixel. The box is 2r+1 pixels wide.
    lRadius = lRadius < 0 ? 0 : Clamp(lRadius);
    pBounds->sXMin = (short)Clamp(lX - lRadius);
    pBounds->sYMin = (short)Clamp(lY - lRadius);
    pBounds->sXMax = (short)Clamp(lX + lRadius);
    pBounds->sYMax = (short)Clamp(lY + lRadius);
}

void GrCircleDraw(const tContext *pContext, long lX, long lY, long lRadius)
{
    tRectangle sBounds;
    CircleBounds(lX, lY, lRadius, &sBounds);
    GrEllipseDraw(pContext, &sBounds);
}

void GrCircleFill(const tContext *pContext, long lX, long lY, long lRadius)
{
    tRectangle sBounds;
    CircleBounds(lX, lY, lRadius, &sBounds);
    GrEllipseFill(pContext, &sBounds);
}

void GrPolyLineDraw(const tContext *pContext, long lX, long lY, long lCount, const short *psPoints, int bClosed)
{
    if (lCount <= 0 || !psPoints)
        return;
    for (long i = 1; i < lCount; i++)
        GrLineDraw(pContext, lX + psPoints[2 * i - 2], lY + psPoints[2 * i - 1],
                   lX + psPoints[2 * i], lY + psPoints[2 * i + 1]);
    // A single point draws one line from that point to itself. Otherwise, closing adds the edge
    // from the last point back to the first.
    if (bClosed || lCount == 1)
        GrLineDraw(pContext, lX + psPoints[2 * lCount - 2], lY + psPoints[2 * lCount - 1],
                   lX + psPoints[0], lY + psPoints[1]);
}

// Insertion sort, ascending. Counts are at most POLYGON_CROSSINGS.
static void SortLongs(long *plValues, int iCount)
{
    for (int i = 1; i < iCount; i++)
        for (int j = i; j > 0 && plValues[j - 1] > plValues[j]; j--)
        {
            long lSwap = plValues[j];
            plValues[j] = plValues[j - 1];
            plValues[j - 1] = lSwap;
        }
}

// Crossings of row lY with the polygon's edges (x in 1/256 pixel), using the
// half-open rule so that a vertex is counted once.
static int RowCrossings(long lY, long lCount, const short *psPoints, long *plCross)
{
    int iCount = 0;
    for (long i = 0; i < lCount && iCount < POLYGON_CROSSINGS; i++)
    {
        long lX0 = psPoints[2 * i], lY0 = psPoints[2 * i + 1];
        long lNext = (i + 1) % lCount;
        long lX1 = psPoints[2 * lNext], lY1 = psPoints[2 * lNext + 1];
        // An edge counts when the row lies in [lower end, upper end). A shared vertex therefore
        // counts for only one of its edges, and horizontal edges never count.
        if ((lY0 <= lY && lY < lY1) || (lY1 <= lY && lY < lY0))
            plCross[iCount++] = lX0 * 256 + (lY - lY0) * (lX1 - lX0) * 256 / (lY1 - lY0);
    }
    SortLongs(plCross, iCount);
    return iCount;
}

void GrPolygonFill(const tContext *pContext, long lX, long lY, long lCount, const short *psPoints)
{
    static long s_plCross[POLYGON_CROSSINGS];
    if (lCount <= 0 || !psPoints)
        return;
    long lTop = psPoints[1], lBottom = psPoints[1];
    for (long i = 1; i < lCount; i++)
    {
        lTop = psPoints[2 * i + 1] < lTop ? psPoints[2 * i + 1] : lTop;
        lBottom = psPoints[2 * i + 1] > lBottom ? psPoints[2 * i + 1] : lBottom;
    }
    // Covers rows from the top vertex up to, but not including, the bottom one. The half-open rule
    // gives no crossings on the bottom row, which the outline drawn afterwards covers.
    for (long lRow = lTop; lRow < lBottom; lRow++)
    {
        int iCount = RowCrossings(lRow, lCount, psPoints, s_plCross);
        // Sorted crossings pair up left to right, giving even-odd filling. Each span runs from
        // ceil(left) to the last pixel before right: crossings at 640 and 1792 (2.5 and 7 pixels)
        // fill columns 3 to 6.
        for (int i = 0; i + 1 < iCount; i += 2)
            GrLineDrawH(pContext, lX - FloorDiv(-s_plCross[i], 256), lX + FloorDiv(s_plCross[i + 1] - 1, 256),
                        lY + lRow);
    }
    // The boundary belongs to the filled area.
    GrPolyLineDraw(pContext, lX, lY, lCount, psPoints, 1);
}
