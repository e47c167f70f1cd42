//*****************************************************************************
// gr_context.c - Drawing contexts, clipping and the straight-line drawing
// calls.
//*****************************************************************************
#include "hmi_graphics.h"

// Drawing contexts pair a display driver with a clip rectangle, a font and two colours already
// translated to display values, and pixels, lines and rectangles are drawn through the driver's
// pixel and rectangle-fill calls. Every draw checks this module-wide flag, so
// hmi_EnableDrawings(0) makes all of them do nothing while contexts can still be set up.
// GrContextInit must run first, since the other calls read pDisplay from the context. Both clip
// setters keep the region within the display, so clipping also bounds what reaches the driver.
static int g_bDrawingEnabled = 1;

void hmi_EnableDrawings(int bEnable)
{
    // Any nonzero value enables; storing 0 or 1 means hmi_DrawingsEnabled returns only those.
    g_bDrawingEnabled = bEnable != 0;
}

int hmi_DrawingsEnabled(void)
{
    return g_bDrawingEnabled;
}

static short ClampShort(long lValue)
{
    // Keeps display sizes outside the short range from wrapping, e.g. a width of 40000 gives a
    // maximum x of 32767.
    return (short)(lValue < -32768 ? -32768 : lValue > 32767 ? 32767 : lValue);
}

void GrContextInit(tContext *pContext, const tDisplay *pDisplay)
{
    pContext->lSize = sizeof(tContext);
    pContext->pDisplay = pDisplay;
    pContext->sClipRegion.sXMin = 0;
    pContext->sClipRegion.sYMin = 0;
    // A zero-size display gives a maximum of -1, an empty clip region, so every draw is skipped.
    pContext->sClipRegion.sXMax = ClampShort((long)pDisplay->usWidth - 1);
    pContext->sClipRegion.sYMax = ClampShort((long)pDisplay->usHeight - 1);
    pContext->pFont = g_pFontFixed6x10;
    GrContextForegroundSet(pContext, ClrWhite);
    GrContextBackgroundSet(pContext, ClrBlack);
}

void GrContextClipRegionSet(tContext *pContext, const tRectangle *pRect)
{
    long lXMax = (long)pContext->pDisplay->usWidth - 1, lYMax = (long)pContext->pDisplay->usHeight - 1;
    // Clips to the screen but not to the previous region, so this can widen as well as narrow;
    // e.g. (-5,-5,500,300) on a 320x240 display gives (0,0,319,239).
    pContext->sClipRegion.sXMin = pRect->sXMin < 0 ? 0 : pRect->sXMin;
    pContext->sClipRegion.sYMin = pRect->sYMin < 0 ? 0 : pRect->sYMin;
    pContext->sClipRegion.sXMax = ClampShort(pRect->sXMax > lXMax ? lXMax : pRect->sXMax);
    pContext->sClipRegion.sYMax = ClampShort(pRect->sYMax > lYMax ? lYMax : pRect->sYMax);
}

void GrContextForegroundSet(tContext *pContext, unsigned long ulRGB)
{
    const tDisplay *pDisplay = pContext->pDisplay;
    // The driver translates the RGB value once here, so later draws pass the display value
    // straight through.
    pContext->ulForeground = pDisplay->pfnColorTranslate(pDisplay->pvDisplayData, ulRGB);
}

void GrContextBackgroundSet(tContext *pContext, unsigned long ulRGB)
{
    const tDisplay *pDisplay = pContext->pDisplay;
    pContext->ulBackground = pDisplay->pfnColorTranslate(pDisplay->pvDisplayData, ulRGB);
}

void GrContextFontSet(tContext *pContext, const tFont *pFont)
{
    pContext->pFont = pFont;
}

void GrFlush(const tContext *pContext)
{
    const tDisplay *pDisplay = pContext->pDisplay;
    // A null flush hook makes GrFlush do nothing.
    if (pDisplay->pfnFlush)
        pDisplay->pfnFlush(pDisplay->pvDisplayData);
}

static int ClipContains(const tContext *pContext, long lX, long lY)
{
    const tRectangle *pClip = &pContext->sClipRegion;
    return lX >= pClip->sXMin && lX <= pClip->sXMax && lY >= pClip->sYMin && lY <= pClip->sYMax;
}

void GrPixelDraw(const tContext *pContext, long lX, long lY)
{
    if (g_bDrawingEnabled && ClipContains(pContext, lX, lY))
        pContext->pDisplay->pfnPixelDraw(pContext->pDisplay->pvDisplayData, lX, lY, pContext->ulForeground);
}

// Fills the clipped rectangle with a display value.
static void FillValue(const tContext *pContext, long lX1, long lY1, long lX2, long lY2, unsigned long ulValue)
{
    const tRectangle *pClip = &pContext->sClipRegion;
    if (!g_bDrawingEnabled)
        return;
    // Each edge is clamped on its own; a rectangle wholly outside ends up inverted and is dropped,
    // e.g. x 400..450 against a maximum of 319 becomes 400..319.
    if (lX1 < pClip->sXMin)
        lX1 = pClip->sXMin;
    if (lY1 < pClip->sYMin)
        lY1 = pClip->sYMin;
    if (lX2 > pClip->sXMax)
        lX2 = pClip->sXMax;
    if (lY2 > pClip->sYMax)
        lY2 = pClip->sYMax;
    if (lX1 > lX2 || lY1 > lY2)
        return;
    // Narrowing to short is exact because every value now lies inside the clip region, which holds
    // shorts.
    tRectangle sRect = {(short)lX1, (short)lY1, (short)lX2, (short)lY2};
    pContext->pDisplay->pfnRectFill(pContext->pDisplay->pvDisplayData, &sRect, ulValue);
}

static long Lower(long lA, long lB)
{
    return lA < lB ? lA : lB;
}

static long Higher(long lA, long lB)
{
    return lA < lB ? lB : lA;
}

void GrLineDrawH(const tContext *pContext, long lX1, long lX2, long lY)
{
    // The endpoints may come in either order.
    FillValue(pContext, Lower(lX1, lX2), lY, Higher(lX1, lX2), lY, pContext->ulForeground);
}

void GrLineDrawV(const tContext *pContext, long lX, long lY1, long lY2)
{
    FillValue(pContext, lX, Lower(lY1, lY2), lX, Higher(lY1, lY2), pContext->ulForeground);
}

// Bresenham's line, every pixel clipped.
void GrLineDraw(const tContext *pContext, long lX1, long lY1, long lX2, long lY2)
{
    // lDY is kept negative for this error form of the algorithm; e.g. (0,0) to (4,2) gives lDX 4,
    // lDY -2 and a first error of 2, and draws (0,0),(1,1),(2,1),(3,2),(4,2).
    long lDX = lX2 > lX1 ? lX2 - lX1 : lX1 - lX2, lSX = lX1 < lX2 ? 1 : -1;
    long lDY = lY2 > lY1 ? lY1 - lY2 : lY2 - lY1, lSY = lY1 < lY2 ? 1 : -1;
    long lError = lDX + lDY;
    for (;;)
    {
        // Each pixel is clipped on its own, so a line crossing the edge still draws its visible
        // part, though every point is walked.
        GrPixelDraw(pContext, lX1, lY1);
        if (lX1 == lX2 && lY1 == lY2)
            break;
        long lTwice = 2 * lError;
        // Both steps can happen in one pass, which gives a diagonal move.
        if (lTwice >= lDY)
        {
            lError += lDY;
            lX1 += lSX;
        }
        if (lTwice <= lDX)
        {
            lError += lDX;
            lY1 += lSY;
        }
    }
}

// Corner pixels are written twice, once by a horizontal edge and once by a vertical edge.
void GrRectDraw(const tContext *pContext, const tRectangle *pRect)
{
    GrLineDrawH(pContext, pRect->sXMin, pRect->sXMax, pRect->sYMin);
    GrLineDrawH(pContext, pRect->sXMin, pRect->sXMax, pRect->sYMax);
    GrLineDrawV(pContext, pRect->sXMin, pRect->sYMin, pRect->sYMax);
    GrLineDrawV(pContext, pRect->sXMax, pRect->sYMin, pRect->sYMax);
}

void GrRectFill(const tContext *pContext, const tRectangle *pRect)
{
    FillValue(pContext, pRect->sXMin, pRect->sYMin, pRect->sXMax, pRect->sYMax, pContext->ulForeground);
}

// Fills a rectangle with the background colour (opaque text cells).
void GrRectFillBackground(const tContext *pContext, long lX1, long lY1, long lX2, long lY2)
{
    FillValue(pContext, lX1, lY1, lX2, lY2, pContext->ulBackground);
}

// Draws one pixel of a given RGB colour (images).
void GrPixelDrawRGB(const tContext *pContext, long lX, long lY, unsigned long ulRGB)
{
    const tDisplay *pDisplay = pContext->pDisplay;
    // Unlike GrPixelDraw, this translates the colour for each pixel and ignores the context's
    // foreground.
    if (g_bDrawingEnabled && ClipContains(pContext, lX, lY))
        pDisplay->pfnPixelDraw(pDisplay->pvDisplayData, lX, lY,
                               pDisplay->pfnColorTranslate(pDisplay->pvDisplayData, ulRGB));
}
