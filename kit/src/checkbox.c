//*****************************************************************************
// checkbox.c - Check boxes: a box (or the off and on images) and a caption.
//*****************************************************************************
#include "widget_internal.h"

// Paints check boxes and toggles them on touch. CheckBoxPaint bundles the colours, font, caption,
// images and box size into a tSelectableLook and lets WidgetPaintSelectable draw it, with DrawBox
// passed as the painter for the box, which outlines a square at the left and crosses it when
// selected. CheckBoxMsgProc accepts a press only on an enabled box, and on a release inside the
// widget flips the state and reports the new value through pfnOnChange. The selected state lives
// only in the CB_STYLE_SELECTED style bit, which hmi_CheckBoxSelect sets or clears.
static void DrawBox(const tContext *pContext, const tWidget *pWidget)
{
    const tCheckBoxWidget *pCheckBox = (const tCheckBoxWidget *)pWidget;
    tRectangle sBox;
    tContext sContext = *pContext;
    WidgetLeftSquare(&pWidget->sPosition, pCheckBox->usBoxSize, &sBox);
    WidgetOutlineRect(pContext, &sBox, pCheckBox->ulOutlineColor);
    if (!(pWidget->ulStyle & CB_STYLE_SELECTED))
        return;
    GrContextForegroundSet(&sContext, pCheckBox->ulTextColor);
    // The two diagonals are inset 2 pixels from the outline, e.g. a box from x 10 to 20 gets lines
    // from 12 to 18.
    GrLineDraw(&sContext, sBox.sXMin + 2, sBox.sYMin + 2, sBox.sXMax - 2, sBox.sYMax - 2);
    GrLineDraw(&sContext, sBox.sXMin + 2, sBox.sYMax - 2, sBox.sXMax - 2, sBox.sYMin + 2);
}

static void CheckBoxPaint(const tCheckBoxWidget *pCheckBox)
{
    unsigned long ulStyle = pCheckBox->sBase.ulStyle;
    // The image count is passed only for the transparent style and -1 otherwise; image 1 is chosen
    // when there are at least two images, else image 0.
    tSelectableLook sLook = {pCheckBox->ulFillColor, pCheckBox->ulOutlineColor, pCheckBox->ulTextColor,
                             pCheckBox->pFont, pCheckBox->pcText, pCheckBox->ppucImages,
                             (ulStyle & CB_STYLE_TP) ? (long)pCheckBox->ulImageCount : -1,
                             pCheckBox->ulImageCount > 1 ? 1 : 0, pCheckBox->usBoxSize,
                             (ulStyle & CB_STYLE_OUTLINE) != 0, DrawBox};
    WidgetPaintSelectable(&pCheckBox->sBase, &sLook);
}

long CheckBoxMsgProc(tWidget *pWidget, unsigned long ulMessage, unsigned long ulParam1, unsigned long ulParam2)
{
    tCheckBoxWidget *pCheckBox = (tCheckBoxWidget *)pWidget;
    switch (ulMessage)
    {
    case WIDGET_MSG_PAINT:
        CheckBoxPaint(pCheckBox);
        return 1;
    case WIDGET_MSG_PTR_DOWN:
        return WidgetEnabled(pWidget);
    case WIDGET_MSG_PTR_UP:
        // A release outside the box cancels the toggle, though the message is still reported as
        // handled.
        if (!WidgetContains(pWidget, (long)ulParam1, (long)ulParam2))
            return 1;
        // The callback reads the value back after the change, so it receives the new state.
        hmi_CheckBoxSelect(pCheckBox, !CheckBoxValueGet(pCheckBox), 1);
        if (pCheckBox->pfnOnChange)
            pCheckBox->pfnOnChange(pWidget, (unsigned long)CheckBoxValueGet(pCheckBox));
        return 1;
    default:
        return 1;
    }
}

void hmi_CheckBoxSelect(tCheckBoxWidget *pCheckBox, int bSelected, int bPaint)
{
    unsigned long ulStyle = pCheckBox->sBase.ulStyle;
    pCheckBox->sBase.ulStyle = bSelected ? ulStyle | CB_STYLE_SELECTED : ulStyle & ~CB_STYLE_SELECTED;
    // Repaints only when the bit really changed, so selecting an already selected box draws
    // nothing.
    if (bPaint && pCheckBox->sBase.ulStyle != ulStyle)
        WidgetPaint(&pCheckBox->sBase);
}
