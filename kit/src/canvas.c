//*****************************************************************************
// canvas.c - Canvas widgets: frame backgrounds drawn by the application, and
// labels (fill, picture, outline, text).
//*****************************************************************************
#include "widget_internal.h"

// Paints canvas widgets and updates their text. CanvasMsgProc handles only the paint message and
// returns 0 for every message. CanvasPaint either hands all drawing to the pfnOnPaint callback
// when the app-drawn style is set, or layers fill, picture, outline and text in that order, so
// later layers cover earlier ones. hmi_CanvasTextSet stores only the text pointer and repaints at
// once, so the string must stay valid while the canvas shows it.
static void CanvasPaint(tCanvasWidget *pCanvas)
{
    tWidget *pWidget = &pCanvas->sBase;
    unsigned long ulStyle = pWidget->ulStyle;
    tContext sContext;
    if (!WidgetVisible(pWidget))
        return;
    WidgetContextInit(pWidget, &sContext);
    // App-drawn canvases skip every built-in layer even when other style bits are set; with no
    // callback nothing is drawn.
    if (ulStyle & CANVAS_STYLE_APP_DRAWN)
    {
        if (pCanvas->pfnOnPaint)
            pCanvas->pfnOnPaint(pWidget, &sContext);
        return;
    }
    if (ulStyle & CANVAS_STYLE_FILL)
        WidgetFillRect(&sContext, &pWidget->sPosition, pCanvas->ulFillColor);
    if (ulStyle & CANVAS_STYLE_IMG)
    {
        // A transparent label's list holds its picture and the cut-out.
        if (ulStyle & CANVAS_STYLE_TP)
            WidgetDrawListImage(&sContext, pCanvas->ppucImages, 1, &pWidget->sPosition);
        // With the transparent style, image 1 is drawn first and image 0 over it; without it, only
        // image 0 is drawn.
        WidgetDrawListImage(&sContext, pCanvas->ppucImages, 0, &pWidget->sPosition);
    }
    if (ulStyle & CANVAS_STYLE_OUTLINE)
        WidgetOutlineRect(&sContext, &pWidget->sPosition, pCanvas->ulOutlineColor);
    // The whole style word is passed on, so any text-layout bits in it reach WidgetDrawText.
    if (ulStyle & CANVAS_STYLE_TEXT)
        WidgetDrawText(&sContext, &pWidget->sPosition, ulStyle, pCanvas->pFont, pCanvas->pcText,
                       pCanvas->ulTextColor, pCanvas->ulFillColor);
}

long CanvasMsgProc(tWidget *pWidget, unsigned long ulMessage, unsigned long ulParam1, unsigned long ulParam2)
{
    if (ulMessage == WIDGET_MSG_PAINT)
        CanvasPaint((tCanvasWidget *)pWidget);
    return 0;
}

void hmi_CanvasTextSet(tCanvasWidget *pCanvas, const char *pcText)
{
    pCanvas->pcText = pcText;
    WidgetPaint(&pCanvas->sBase);
}
