//*****************************************************************************
// widget_internal.h - Painting and input helpers shared by the widget kinds.
//*****************************************************************************
#ifndef WIDGET_INTERNAL_H
#define WIDGET_INTERNAL_H

#include "hmi_widgets.h"

int WidgetVisible(const tWidget *pWidget);
int WidgetEnabled(const tWidget *pWidget);

// Copies the context, clipped further to the rectangle.
void WidgetClipTo(const tContext *pContext, const tRectangle *pRect, tContext *pClipped);
void WidgetFillRect(const tContext *pContext, const tRectangle *pRect, unsigned long ulRGB);
void WidgetOutlineRect(const tContext *pContext, const tRectangle *pRect, unsigned long ulRGB);
// Image ulIndex of the list at the rectangle's top left (nothing without a list).
void WidgetDrawListImage(const tContext *pContext, tImageList ppucImages, unsigned long ulIndex,
                         const tRectangle *pRect);
// Text in the rectangle, centred vertically and aligned by the style's
// HMI_STYLE_TEXT_LEFT / HMI_STYLE_TEXT_RIGHT (else centred); with
// HMI_STYLE_TEXT_OPAQUE on the background colour.
void WidgetDrawText(const tContext *pContext, const tRectangle *pRect, unsigned long ulStyle,
                    const tFont *pFont, const char *pcText, unsigned long ulTextRGB, unsigned long ulBackRGB);
// A square of the given side at the left of the rectangle, centred vertically.
void WidgetLeftSquare(const tRectangle *pRect, unsigned short usSide, tRectangle *pSquare);

// How a check box or a radio button is drawn: fill, then the on or off image
// (with the cut-out behind it) or the indicator, the outline, the caption.
typedef struct
{
    unsigned long ulFillColor;
    unsigned long ulOutlineColor;
    unsigned long ulTextColor;
    const tFont *pFont;
    const char *pcText;
    tImageList ppucImages;
    long lCutOut;                   // image index of the cut-out, -1: none
    unsigned long ulOnImage;        // image index when selected
    unsigned short usIndicator;     // side of the indicator
    int bOutline;                   // outline around the whole widget
    void (*pfnIndicator)(const tContext *pContext, const tWidget *pWidget);
} tSelectableLook;

void WidgetPaintSelectable(const tWidget *pWidget, const tSelectableLook *psLook);

#endif // WIDGET_INTERNAL_H
