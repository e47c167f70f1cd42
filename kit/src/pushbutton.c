//*****************************************************************************
// pushbutton.c - Rectangular and circular push buttons, and hot spots (push
// buttons that are never drawn).
//*****************************************************************************
#include "widget_internal.h"

// A negative index counts as 0, and a pressed button shows the next image, capped at lMaxImage;
// for example index 2, pressed, with lMaxImage 2 gives 3, capped to 2.
static long FaceIndex(const tPushButtonWidget *pButton)
{
    long lIndex = pButton->lImageIndex < 0 ? 0 : pButton->lImageIndex;
    if (pButton->sBase.ulStyle & PB_STYLE_PRESSED)
        lIndex++;
    return lIndex > pButton->lMaxImage ? pButton->lMaxImage : lIndex;
}

// Rectangles go through the widget helpers with the caller's context. Ellipses are inscribed in
// the position rectangle and drawn through a copy, so setting the foreground colour leaves the
// caller's context unchanged.
static void DrawShape(const tContext *pContext, const tPushButtonWidget *pButton, int bFill, unsigned long ulRGB)
{
    const tRectangle *pRect = &pButton->sBase.sPosition;
    tContext sContext = *pContext;
    if (!(pButton->sBase.ulStyle & PB_STYLE_CIRCULAR))
    {
        (bFill ? WidgetFillRect : WidgetOutlineRect)(pContext, pRect, ulRGB);
        return;
    }
    GrContextForegroundSet(&sContext, ulRGB);
    (bFill ? GrEllipseFill : GrEllipseDraw)(&sContext, pRect);
}

// Drawing order is fill, images, outline, then text, each over the last. The text background uses
// the same fill as the shape, so pressing changes both.
static void PushButtonPaint(tPushButtonWidget *pButton)
{
    tWidget *pWidget = &pButton->sBase;
    unsigned long ulStyle = pWidget->ulStyle;
    unsigned long ulFill = (ulStyle & PB_STYLE_PRESSED) ? pButton->ulPressFillColor : pButton->ulFillColor;
    tContext sContext;
    if (!WidgetVisible(pWidget))
        return;
    WidgetContextInit(pWidget, &sContext);
    if (ulStyle & PB_STYLE_FILL)
        DrawShape(&sContext, pButton, 1, ulFill);
    if ((ulStyle & PB_STYLE_IMG) && pButton->lMaxImage >= 0)
    {
        // The image at index ulImageCount goes down first, beneath the face image.
        if (ulStyle & PB_STYLE_TP)
            WidgetDrawListImage(&sContext, pButton->ppucImages, pButton->ulImageCount, &pWidget->sPosition);
        WidgetDrawListImage(&sContext, pButton->ppucImages, (unsigned long)FaceIndex(pButton), &pWidget->sPosition);
    }
    if (ulStyle & PB_STYLE_OUTLINE)
        DrawShape(&sContext, pButton, 0, pButton->ulOutlineColor);
    if (ulStyle & PB_STYLE_TEXT)
        WidgetDrawText(&sContext, &pWidget->sPosition, ulStyle, pButton->pFont, pButton->pcText,
                       pButton->ulTextColor, ulFill);
}

// The radius comes from the width alone, and points up to r*r + r count as inside; for a width of
// 20, r is 10, and a point 10 right of centre gives 100 <= 110.
static int InsideCircle(const tWidget *pWidget, long lX, long lY)
{
    const tRectangle *pRect = &pWidget->sPosition;
    long lRadius = (pRect->sXMax - pRect->sXMin) / 2;
    long lDX = lX - (pRect->sXMin + lRadius), lDY = lY - (pRect->sYMin + lRadius);
    return lDX * lDX + lDY * lDY <= lRadius * lRadius + lRadius;
}

// Hot spots pass bPaint 0, so a press never draws them.
static void SetPressed(tPushButtonWidget *pButton, int bPressed, int bPaint)
{
    if (bPressed)
        pButton->sBase.ulStyle |= PB_STYLE_PRESSED;
    else
        pButton->sBase.ulStyle &= ~PB_STYLE_PRESSED;
    if (bPaint)
        WidgetPaint(&pButton->sBase);
}

static void Click(tPushButtonWidget *pButton)
{
    if (pButton->pfnOnClick)
        pButton->pfnOnClick(&pButton->sBase);
}

// Auto repeat: the first repeat after the delay, then one every period.
static void Held(tPushButtonWidget *pButton)
{
    // A rate of 0 counts as 1. With delay 10 and rate 5, clicks repeat at held ticks 10, 15, 20
    // and so on, on top of the click at the press.
    unsigned long ulDelay = pButton->usAutoRepeatDelay, ulRate = pButton->usAutoRepeatRate ? pButton->usAutoRepeatRate : 1;
    if (!(pButton->sBase.ulStyle & PB_STYLE_AUTO_REPEAT) || !(pButton->sBase.ulStyle & PB_STYLE_PRESSED))
        return;
    pButton->ulHeldTicks++;
    if (pButton->ulHeldTicks >= ulDelay && (pButton->ulHeldTicks - ulDelay) % ulRate == 0)
        Click(pButton);
}

static long PushButtonInput(tPushButtonWidget *pButton, unsigned long ulMessage, int bPaint)
{
    switch (ulMessage)
    {
    case WIDGET_MSG_PTR_DOWN:
        // Returning 0 leaves a press on a disabled button unclaimed.
        if (!WidgetEnabled(&pButton->sBase))
            return 0;
        // The tick count restarts so the repeat delay is timed from this press; the click fires at
        // the press, not at release.
        pButton->ulHeldTicks = 0;
        SetPressed(pButton, 1, bPaint);
        Click(pButton);
        return 1;
    case WIDGET_MSG_PTR_UP:
        // A release with no recorded press is consumed, but the button is not repainted and the
        // release handler is not called.
        if (!(pButton->sBase.ulStyle & PB_STYLE_PRESSED))
            return 1;
        SetPressed(pButton, 0, bPaint);
        if (pButton->pfnOnRelease)
            pButton->pfnOnRelease(&pButton->sBase);
        return 1;
    case WIDGET_MSG_TICK:
        Held(pButton);
        return 1;
    default:
        return 1;
    }
}

long RectangularButtonMsgProc(tWidget *pWidget, unsigned long ulMessage, unsigned long ulParam1, unsigned long ulParam2)
{
    if (ulMessage == WIDGET_MSG_PAINT)
    {
        PushButtonPaint((tPushButtonWidget *)pWidget);
        return 1;
    }
    return PushButtonInput((tPushButtonWidget *)pWidget, ulMessage, 1);
}

long CircularButtonMsgProc(tWidget *pWidget, unsigned long ulMessage, unsigned long ulParam1, unsigned long ulParam2)
{
    // A press outside the circle returns 0 and is not claimed; other messages, release included,
    // pass through as for a rectangular button.
    if (ulMessage == WIDGET_MSG_PTR_DOWN && !InsideCircle(pWidget, (long)ulParam1, (long)ulParam2))
        return 0;
    return RectangularButtonMsgProc(pWidget, ulMessage, ulParam1, ulParam2);
}

long HotSpotMsgProc(tWidget *pWidget, unsigned long ulMessage, unsigned long ulParam1, unsigned long ulParam2)
{
    // A hot spot reports painting done without drawing anything.
    if (ulMessage == WIDGET_MSG_PAINT)
        return 1;
    return PushButtonInput((tPushButtonWidget *)pWidget, ulMessage, 0);
}
