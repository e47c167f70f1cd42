//*****************************************************************************
// container.c - Containers: a group of widgets, drawn only when visible.
//*****************************************************************************
#include "widget_internal.h"

// Paints containers: nothing when hidden, otherwise an optional fill, an outline and a one-line
// title band at the top, in that order. ContainerMsgProc reacts only to the paint message and
// returns 0 for all messages.
static void ContainerPaint(tContainerWidget *pContainer)
{
    tWidget *pWidget = &pContainer->sBase;
    tRectangle sTitle = pWidget->sPosition;
    tContext sContext;
    if (!WidgetVisible(pWidget))
        return;
    WidgetContextInit(pWidget, &sContext);
    if (pWidget->ulStyle & CTR_STYLE_FILL)
        WidgetFillRect(&sContext, &pWidget->sPosition, pContainer->ulFillColor);
    if (pWidget->ulStyle & CTR_STYLE_OUTLINE)
        WidgetOutlineRect(&sContext, &pWidget->sPosition, pContainer->ulOutlineColor);
    if (pWidget->ulStyle & CTR_STYLE_TEXT)
    {
        const tFont *pFont = pContainer->pFont ? pContainer->pFont : g_pFontFixed6x10;
        // Without a font the fixed 6x10 one is used; the band's bottom is top plus font height
        // plus one, e.g. y 40 with a 10-pixel font gives 51.
        sTitle.sYMax = (short)(sTitle.sYMin + pFont->ucHeight + 1);
        WidgetDrawText(&sContext, &sTitle, HMI_STYLE_TEXT_LEFT, pFont, pContainer->pcText,
                       pContainer->ulTextColor, pContainer->ulFillColor);
    }
}

long ContainerMsgProc(tWidget *pWidget, unsigned long ulMessage, unsigned long ulParam1, unsigned long ulParam2)
{
    if (ulMessage == WIDGET_MSG_PAINT)
        ContainerPaint((tContainerWidget *)pWidget);
    return 0;
}
