//*****************************************************************************
// widget_draw.c - Painting helpers shared by the widget kinds.
//*****************************************************************************
#include "widget_internal.h"

// Helpers used by widget paint code: style-bit tests, filling and outlining a rectangle in a
// colour, drawing from an image list, placing text and a left-hand square, and
// WidgetPaintSelectable, which combines these for check boxes and radio buttons. The fill, outline
// and text helpers each work on a local copy of the caller's context, so colours and fonts they
// set never change the caller's context.
int WidgetVisible(const tWidget *pWidget)
{
    return (pWidget->ulStyle & HMI_AOPT_VISIBLE) != 0;
}

int WidgetEnabled(const tWidget *pWidget)
{
    return (pWidget->ulStyle & HMI_AOPT_ENABLED) != 0;
}

void WidgetClipTo(const tContext *pContext, const tRectangle *pRect, tContext *pClipped)
{
    *pClipped = *pContext;
    tRectangle *pClip = &pClipped->sClipRegion;
    // The result is the intersection of the two rectangles; when they do not overlap, a minimum
    // ends up above its maximum and the region is empty.
    pClip->sXMin = pRect->sXMin > pClip->sXMin ? pRect->sXMin : pClip->sXMin;
    pClip->sYMin = pRect->sYMin > pClip->sYMin ? pRect->sYMin : pClip->sYMin;
    pClip->sXMax = pRect->sXMax < pClip->sXMax ? pRect->sXMax : pClip->sXMax;
    pClip->sYMax = pRect->sYMax < pClip->sYMax ? pRect->sYMax : pClip->sYMax;
}

void WidgetFillRect(const tContext *pContext, const tRectangle *pRect, unsigned long ulRGB)
{
    tContext sContext = *pContext;
    GrContextForegroundSet(&sContext, ulRGB);
    GrRectFill(&sContext, pRect);
}

void WidgetOutlineRect(const tContext *pContext, const tRectangle *pRect, unsigned long ulRGB)
{
    tContext sContext = *pContext;
    GrContextForegroundSet(&sContext, ulRGB);
    GrRectDraw(&sContext, pRect);
}

void WidgetDrawListImage(const tContext *pContext, tImageList ppucImages, unsigned long ulIndex,
                         const tRectangle *pRect)
{
    // Nothing is drawn without a list or when the chosen entry is null.
    if (ppucImages && ppucImages[ulIndex])
        GrImageDraw(pContext, ppucImages[ulIndex], pRect->sXMin, pRect->sYMin);
}

void WidgetDrawText(const tContext *pContext, const tRectangle *pRect, unsigned long ulStyle,
                    const tFont *pFont, const char *pcText, unsigned long ulTextRGB, unsigned long ulBackRGB)
{
    tContext sContext = *pContext;
    if (!pcText || !pcText[0])
        return;
    GrContextFontSet(&sContext, pFont ? pFont : g_pFontFixed6x10);
    GrContextForegroundSet(&sContext, ulTextRGB);
    GrContextBackgroundSet(&sContext, ulBackRGB);
    long lWidth = GrStringWidthGet(&sContext, pcText, -1);
    // Centring example: for a rectangle from x 10 to 49 and text 20 wide, lX = (10 + 49 + 1 - 20)
    // / 2 = 20, leaving 10 pixels on each side. Left alignment insets one pixel; right alignment
    // ends the text at sXMax.
    long lX = (pRect->sXMin + pRect->sXMax + 1 - lWidth) / 2;
    if (ulStyle & HMI_STYLE_TEXT_LEFT)
        lX = pRect->sXMin + 1;
    else if (ulStyle & HMI_STYLE_TEXT_RIGHT)
        lX = pRect->sXMax - lWidth;
    long lY = (pRect->sYMin + pRect->sYMax + 1 - GrStringHeightGet(&sContext)) / 2;
    GrStringDraw(&sContext, pcText, -1, lX, lY, (ulStyle & HMI_STYLE_TEXT_OPAQUE) != 0);
}

void WidgetLeftSquare(const tRectangle *pRect, unsigned short usSide, tRectangle *pSquare)
{
    long lHeight = pRect->sYMax - pRect->sYMin + 1;
    // The side is clamped to the height. For a rectangle from y 0 to 9 and side 6, sYMin = 0 + (10
    // - 6) / 2 = 2 and the square spans y 2 to 7; a side of 14 becomes 10.
    long lSide = usSide < lHeight ? usSide : lHeight;
    pSquare->sXMin = pRect->sXMin;
    pSquare->sYMin = (short)(pRect->sYMin + (lHeight - lSide) / 2);
    pSquare->sXMax = (short)(pSquare->sXMin + lSide - 1);
    pSquare->sYMax = (short)(pSquare->sYMin + lSide - 1);
}

void WidgetPaintSelectable(const tWidget *pWidget, const tSelectableLook *psLook)
{
    unsigned long ulStyle = pWidget->ulStyle;
    tRectangle sText = pWidget->sPosition;
    tContext sContext;
    if (!WidgetVisible(pWidget))
        return;
    WidgetContextInit(pWidget, &sContext);
    if (ulStyle & HMI_STYLE_FILL)
        WidgetFillRect(&sContext, &pWidget->sPosition, psLook->ulFillColor);
    if (ulStyle & HMI_STYLE_IMG)
    {
        // The cut-out is drawn first so the state image lies over it.
        if (psLook->lCutOut >= 0)
            WidgetDrawListImage(&sContext, psLook->ppucImages, (unsigned long)psLook->lCutOut, &pWidget->sPosition);
        // Image 0 is the unselected look; ulOnImage is used only while HMI_STYLE_SELECTED is set.
        WidgetDrawListImage(&sContext, psLook->ppucImages, (ulStyle & HMI_STYLE_SELECTED) ? psLook->ulOnImage : 0,
                            &pWidget->sPosition);
    }
    else
    {
        psLook->pfnIndicator(&sContext, pWidget);
        // The caption starts after the indicator plus a 4-pixel gap; with images it keeps the full
        // width.
        sText.sXMin = (short)(sText.sXMin + psLook->usIndicator + 4);
    }
    if (psLook->bOutline)
        WidgetOutlineRect(&sContext, &pWidget->sPosition, psLook->ulOutlineColor);
    if (ulStyle & HMI_STYLE_TEXT)
        WidgetDrawText(&sContext, &sText, ulStyle | HMI_STYLE_TEXT_LEFT, psLook->pFont, psLook->pcText,
                       psLook->ulTextColor, psLook->ulFillColor);
}
