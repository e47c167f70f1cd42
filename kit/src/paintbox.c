//*****************************************************************************
// paintbox.c - Paint boxes: drawn by their handler.
//*****************************************************************************
#include "widget_internal.h"

// Only paint messages reach the handler, and only when one is set; pointer and every other message
// return 0, so a paint box never claims input.
long PaintBoxMsgProc(tWidget *pWidget, unsigned long ulMessage, unsigned long ulParam1, unsigned long ulParam2)
{
    tPaintBoxWidget *pPaintBox = (tPaintBoxWidget *)pWidget;
    tContext sContext;
    if (ulMessage != WIDGET_MSG_PAINT || !pPaintBox->pfnOnPaint)
        return 0;
    WidgetContextInit(pWidget, &sContext);
    // The handler draws through a context prepared for this widget, so it needs no setup of its
    // own.
    pPaintBox->pfnOnPaint(pWidget, &sContext);
    return 0;
}
