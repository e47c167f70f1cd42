//*****************************************************************************
// hmi_draw.c - The drawing calls of generated frame code. Rectangles and
// ellipses come as left, top, right, bottom with right and bottom exclusive.
//*****************************************************************************
#include "gr_internal.h"

// Clamps a long coordinate into the short range of the tRectangle fields, so an out-of-range value
// pins to the edge instead of wrapping; e.g. 40000 becomes 32767 and -50000 becomes -32768.
static short Coordinate(long lValue)
{
    return (short)(lValue < -32768 ? -32768 : lValue > 32767 ? 32767 : lValue);
}

// Converts the exclusive right and bottom of the generated calls into the inclusive maxima a
// tRectangle holds, by subtracting one before clamping; e.g. 10, 20, 110, 70 gives a box from
// (10,20) to (109,69).
static void ExclusiveBox(long lLeft, long lTop, long lRight, long lBottom, tRectangle *pRect)
{
    pRect->sXMin = Coordinate(lLeft);
    pRect->sYMin = Coordinate(lTop);
    pRect->sXMax = Coordinate(lRight - 1);
    pRect->sYMax = Coordinate(lBottom - 1);
}

void hmi_SetForeground(tContext *pContext, unsigned long ulRGB)
{
    GrContextForegroundSet(pContext, ulRGB);
}

void hmi_SetBackground(tContext *pContext, unsigned long ulRGB)
{
    GrContextBackgroundSet(pContext, ulRGB);
}

void hmi_DrawLine(tContext *pContext, long lX1, long lY1, long lX2, long lY2)
{
    GrLineDraw(pContext, lX1, lY1, lX2, lY2);
}

void hmi_DrawRect(tContext *pContext, long lLeft, long lTop, long lRight, long lBottom)
{
    tRectangle sRect;
    ExclusiveBox(lLeft, lTop, lRight, lBottom, &sRect);
    // A box with right equal to left, or bottom equal to top, has its maximum one below its
    // minimum after the conversion; such a box draws nothing here.
    if (sRect.sXMin <= sRect.sXMax && sRect.sYMin <= sRect.sYMax)
        GrRectDraw(pContext, &sRect);
}

void hmi_FillRect(tContext *pContext, long lLeft, long lTop, long lRight, long lBottom)
{
    tRectangle sRect;
    ExclusiveBox(lLeft, lTop, lRight, lBottom, &sRect);
    GrRectFill(pContext, &sRect);
}

void hmi_DrawCircle(tContext *pContext, long lX, long lY, long lRadius)
{
    GrCircleDraw(pContext, lX, lY, lRadius);
}

void hmi_FillCircle(tContext *pContext, long lX, long lY, long lRadius)
{
    GrCircleFill(pContext, lX, lY, lRadius);
}

void hmi_DrawEllipse(tContext *pContext, long lLeft, long lTop, long lRight, long lBottom)
{
    tRectangle sRect;
    // Ellipses go through the same exclusive-to-inclusive conversion, so 0, 0, 11, 11 hands
    // GrEllipseDraw a box from 0 to 10 on both axes.
    ExclusiveBox(lLeft, lTop, lRight, lBottom, &sRect);
    GrEllipseDraw(pContext, &sRect);
}

void hmi_FillEllipse(tContext *pContext, long lLeft, long lTop, long lRight, long lBottom)
{
    tRectangle sRect;
    ExclusiveBox(lLeft, lTop, lRight, lBottom, &sRect);
    GrEllipseFill(pContext, &sRect);
}

void hmi_DrawPolygon(tContext *pContext, long lX, long lY, long lCount, const short *psPoints)
{
    // The outline of a polygon and of a polyline differ only in this last argument, 1 here and 0
    // in hmi_DrawPolyLine.
    GrPolyLineDraw(pContext, lX, lY, lCount, psPoints, 1);
}

void hmi_FillPolygon(tContext *pContext, long lX, long lY, long lCount, const short *psPoints)
{
    GrPolygonFill(pContext, lX, lY, lCount, psPoints);
}

void hmi_DrawPolyLine(tContext *pContext, long lX, long lY, long lCount, const short *psPoints)
{
    GrPolyLineDraw(pContext, lX, lY, lCount, psPoints, 0);
}

void hmi_DrawImage(tContext *pContext, const unsigned char *pucImage, long lX, long lY)
{
    GrImageDraw(pContext, pucImage, lX, lY);
}

void hmi_DrawString(tContext *pContext, const char *pcString, long lLength,
                    long lX, long lY, unsigned long bOpaque)
{
    GrStringDraw(pContext, pcString, lLength, lX, lY, bOpaque);
}
