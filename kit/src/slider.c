//*****************************************************************************
// slider.c - Sliders, horizontal (minimum at the left) or vertical (minimum
// at the bottom). The value side is drawn with the fill colour, text colour
// and image 0, the rest with the background ones.
//*****************************************************************************
#include "widget_internal.h"

// Accepts lMin above lMax. For example, with lMin 100 and lMax 0, 150 clamps to 100.
static long Clamped(const tSliderWidget *pSlider, long lValue)
{
    long lLow = pSlider->lMin < pSlider->lMax ? pSlider->lMin : pSlider->lMax;
    long lHigh = pSlider->lMin < pSlider->lMax ? pSlider->lMax : pSlider->lMin;
    return lValue < lLow ? lLow : lValue > lHigh ? lHigh : lValue;
}

// The span is the coordinate difference, one less than the widget's pixel count along its axis.
static long Span(const tSliderWidget *pSlider)
{
    const tRectangle *pRect = &pSlider->sBase.sPosition;
    return (pSlider->sBase.ulStyle & SL_STYLE_VERTICAL) ? pRect->sYMax - pRect->sYMin : pRect->sXMax - pRect->sXMin;
}

// Pixels from the minimum end to the value's position.
static long Offset(const tSliderWidget *pSlider)
{
    // 64-bit arithmetic keeps the product of value difference and span from overflowing, and a
    // zero range returns 0 instead of dividing by zero. Reversed ranges work: lMin 100, lMax 0,
    // value 25 and span 200 give (25-100)*200/(-100), which is 150.
    long long llRange = (long long)pSlider->lMax - pSlider->lMin;
    if (llRange == 0)
        return 0;
    return (long)(((long long)pSlider->lValue - pSlider->lMin) * Span(pSlider) / llRange);
}

// The value side and the other side of the slider.
static void Parts(const tSliderWidget *pSlider, tRectangle *pValue, tRectangle *pRest)
{
    // With sXMin 10, sXMax 110 and offset 0, the value part is column 10 alone and the rest is 11
    // to 110. At full offset the rest becomes 111 to 110, which is empty.
    const tRectangle *pRect = &pSlider->sBase.sPosition;
    long lOffset = Offset(pSlider);
    *pValue = *pRect;
    *pRest = *pRect;
    if (pSlider->sBase.ulStyle & SL_STYLE_VERTICAL)
    {
        pValue->sYMin = (short)(pRect->sYMax - lOffset);
        pRest->sYMax = (short)(pValue->sYMin - 1);
    }
    else
    {
        pValue->sXMax = (short)(pRect->sXMin + lOffset);
        pRest->sXMin = (short)(pValue->sXMax + 1);
    }
}

static void PaintPart(const tContext *pContext, const tSliderWidget *pSlider, const tRectangle *pPart,
                      int bValueSide)
{
    unsigned long ulStyle = pSlider->sBase.ulStyle;
    const tRectangle *pRect = &pSlider->sBase.sPosition;
    tContext sPart;
    // An empty part, as at either end of the travel, draws nothing.
    if (pPart->sXMin > pPart->sXMax || pPart->sYMin > pPart->sYMax)
        return;
    // Each part is clipped and then drawn as if it were the whole widget, so image and text line
    // up across the boundary, with each side showing its own colours.
    WidgetClipTo(pContext, pPart, &sPart);
    if (ulStyle & (bValueSide ? SL_STYLE_FILL : SL_STYLE_BACKG_FILL))
        WidgetFillRect(&sPart, pRect, bValueSide ? pSlider->ulFillColor : pSlider->ulBackgroundFillColor);
    if (ulStyle & (bValueSide ? SL_STYLE_IMG : SL_STYLE_BACKG_IMG))
        WidgetDrawListImage(&sPart, pSlider->ppucImages, bValueSide || pSlider->ulImageCount < 2 ? 0 : 1, pRect);
    if (ulStyle & (bValueSide ? SL_STYLE_TEXT : SL_STYLE_BACKG_TEXT))
        WidgetDrawText(&sPart, pRect, ulStyle, pSlider->pFont, pSlider->pcText,
                       bValueSide ? pSlider->ulTextColor : pSlider->ulBackgroundTextColor,
                       bValueSide ? pSlider->ulFillColor : pSlider->ulBackgroundFillColor);
}

static void SliderPaint(tSliderWidget *pSlider)
{
    tWidget *pWidget = &pSlider->sBase;
    tRectangle sValue, sRest;
    tContext sContext;
    if (!WidgetVisible(pWidget))
        return;
    WidgetContextInit(pWidget, &sContext);
    // The image at index ulImageCount goes down first, beneath both parts and the outline.
    if ((pWidget->ulStyle & SL_STYLE_TP) && pSlider->ulImageCount)
        WidgetDrawListImage(&sContext, pSlider->ppucImages, pSlider->ulImageCount, &pWidget->sPosition);
    Parts(pSlider, &sValue, &sRest);
    PaintPart(&sContext, pSlider, &sValue, 1);
    PaintPart(&sContext, pSlider, &sRest, 0);
    if (pWidget->ulStyle & SL_STYLE_OUTLINE)
        WidgetOutlineRect(&sContext, &pWidget->sPosition, pSlider->ulOutlineColor);
}

// The value under the pointer, rounded to the nearest step.
static long ValueAt(const tSliderWidget *pSlider, long lX, long lY)
{
    const tRectangle *pRect = &pSlider->sBase.sPosition;
    long lSpan = Span(pSlider);
    // Vertical sliders measure up from the bottom edge, matching where Parts puts the value side.
    long lOffset = (pSlider->sBase.ulStyle & SL_STYLE_VERTICAL) ? pRect->sYMax - lY : lX - pRect->sXMin;
    lOffset = lOffset < 0 ? 0 : lOffset > lSpan ? lSpan : lOffset;
    if (lSpan == 0)
        return pSlider->lMin;
    long long llScaled = (long long)lOffset * ((long long)pSlider->lMax - pSlider->lMin);
    // Rounds half away from zero. With range 0 to 10 and span 100, offset 34 gives (340+50)/100,
    // which is 3, and offset 35 gives 4.
    long long llHalf = llScaled < 0 ? -lSpan / 2 : lSpan / 2;
    return (long)(pSlider->lMin + (llScaled + llHalf) / lSpan);
}

// Repaints and notifies only when the value under the pointer differs from the current one.
static void PointerAt(tSliderWidget *pSlider, long lX, long lY)
{
    long lValue = ValueAt(pSlider, lX, lY);
    if (lValue == pSlider->lValue)
        return;
    pSlider->lValue = lValue;
    WidgetPaint(&pSlider->sBase);
    if (pSlider->pfnOnChange)
        pSlider->pfnOnChange(&pSlider->sBase, lValue);
}

long SliderMsgProc(tWidget *pWidget, unsigned long ulMessage, unsigned long ulParam1, unsigned long ulParam2)
{
    tSliderWidget *pSlider = (tSliderWidget *)pWidget;
    switch (ulMessage)
    {
    case WIDGET_MSG_PAINT:
        SliderPaint(pSlider);
        return 1;
    case WIDGET_MSG_PTR_DOWN:
        // A disabled slider leaves the press unclaimed, while moves are tracked without an enabled
        // check.
        if (!WidgetEnabled(pWidget))
            return 0;
        PointerAt(pSlider, (long)ulParam1, (long)ulParam2);
        return 1;
    case WIDGET_MSG_PTR_MOVE:
        PointerAt(pSlider, (long)ulParam1, (long)ulParam2);
        return 1;
    default:
        return 1;
    }
}

// Set from code, the value is clamped and repainted, but pfnOnChange is not called.
void hmi_SliderValueSet(tSliderWidget *pSlider, long lValue)
{
    lValue = Clamped(pSlider, lValue);
    if (lValue == pSlider->lValue)
        return;
    pSlider->lValue = lValue;
    WidgetPaint(&pSlider->sBase);
}
