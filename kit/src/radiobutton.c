//*****************************************************************************
// radiobutton.c - Radio buttons. The radio buttons among one parent's
// children form a group; the group's value is its selected member's serial
// number.
//*****************************************************************************
#include "widget_internal.h"

// Buttons are recognised by their message procedure, so other kinds of sibling widgets are skipped
// in every group scan.
static int IsRadioButton(const tWidget *pWidget)
{
    return pWidget->pfnMsgProc == RadioButtonMsgProc;
}

// The first member of the button's group (the button itself when it has no
// parent).
static tWidget *FirstMember(const tRadioButton *pRadioButton)
{
    const tWidget *pParent = pRadioButton->sBase.pParent;
    return pParent && pParent->pChild ? pParent->pChild : (tWidget *)&pRadioButton->sBase;
}

// Repaints only when the selected flag actually changes, so a group select redraws just the
// buttons that flip.
static void SetSelected(tRadioButton *pRadioButton, int bSelected)
{
    unsigned long ulStyle = pRadioButton->sBase.ulStyle;
    pRadioButton->sBase.ulStyle = bSelected ? ulStyle | RB_STYLE_SELECTED : ulStyle & ~RB_STYLE_SELECTED;
    if (pRadioButton->sBase.ulStyle != ulStyle)
        WidgetPaint(&pRadioButton->sBase);
}

// Every radio sibling whose serial equals lValue is selected and all others are cleared. A value
// that matches no serial leaves the group with none selected, and buttons sharing a serial are all
// selected.
void hmi_RadioButtonGroupSelect(tRadioButton *pRadioButton, long lValue)
{
    for (tWidget *pMember = FirstMember(pRadioButton); pMember; pMember = pMember->pNext)
        if (IsRadioButton(pMember))
            SetSelected((tRadioButton *)pMember, ((tRadioButton *)pMember)->ucSerial == lValue);
}

// Scans siblings in order and returns the serial of the first selected one, or -1 when none is
// selected.
long hmi_RadioButtonGroupValue(const tRadioButton *pRadioButton)
{
    for (const tWidget *pMember = FirstMember(pRadioButton); pMember; pMember = pMember->pNext)
        if (IsRadioButton(pMember) && (pMember->ulStyle & RB_STYLE_SELECTED))
            return ((const tRadioButton *)pMember)->ucSerial;
    return -1;
}

// The circle sits in the square WidgetLeftSquare derives from usCircleSize. The selection dot is
// inset 3 pixels on each side, so a square from 0 to 15 gives a dot from 3 to 12, filled in the
// text colour.
static void DrawCircle(const tContext *pContext, const tWidget *pWidget)
{
    const tRadioButton *pRadioButton = (const tRadioButton *)pWidget;
    tRectangle sSquare;
    tContext sContext = *pContext;
    WidgetLeftSquare(&pWidget->sPosition, pRadioButton->usCircleSize, &sSquare);
    if (pWidget->ulStyle & RB_STYLE_OUTLINE)
    {
        GrContextForegroundSet(&sContext, pRadioButton->ulOutlineColor);
        GrEllipseDraw(&sContext, &sSquare);
    }
    if (pWidget->ulStyle & RB_STYLE_SELECTED)
    {
        tRectangle sDot = {(short)(sSquare.sXMin + 3), (short)(sSquare.sYMin + 3),
                           (short)(sSquare.sXMax - 3), (short)(sSquare.sYMax - 3)};
        GrContextForegroundSet(&sContext, pRadioButton->ulTextColor);
        GrEllipseFill(&sContext, &sDot);
    }
}

// The image list carries no count: only images 0 (off) and 1 (on) are used,
// and no cut-out.
static void RadioButtonPaint(const tRadioButton *pRadioButton)
{
    tSelectableLook sLook = {pRadioButton->ulFillColor, pRadioButton->ulOutlineColor, pRadioButton->ulTextColor,
                             pRadioButton->pFont, pRadioButton->pcText, pRadioButton->ppucImages, -1, 1,
                             pRadioButton->usCircleSize, 0, DrawCircle};
    WidgetPaintSelectable(&pRadioButton->sBase, &sLook);
}

long RadioButtonMsgProc(tWidget *pWidget, unsigned long ulMessage, unsigned long ulParam1, unsigned long ulParam2)
{
    tRadioButton *pRadioButton = (tRadioButton *)pWidget;
    switch (ulMessage)
    {
    case WIDGET_MSG_PAINT:
        RadioButtonPaint(pRadioButton);
        return 1;
    case WIDGET_MSG_PTR_DOWN:
        // A press is claimed only when the button is enabled; selection waits for the release.
        return WidgetEnabled(pWidget);
    case WIDGET_MSG_PTR_UP:
        // A release outside the button, or on one already selected, changes nothing, so
        // pfnOnChange runs only on a real change.
        if (!WidgetContains(pWidget, (long)ulParam1, (long)ulParam2) || (pWidget->ulStyle & RB_STYLE_SELECTED))
            return 1;
        // The group is updated before the callback, so the callback already sees the new group
        // value.
        hmi_RadioButtonGroupSelect(pRadioButton, pRadioButton->ucSerial);
        if (pRadioButton->pfnOnChange)
            pRadioButton->pfnOnChange(pWidget, pRadioButton->ucSerial);
        return 1;
    default:
        return 1;
    }
}
