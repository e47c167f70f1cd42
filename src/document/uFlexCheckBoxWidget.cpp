/*
 * Builds the check box's properties and paints it. Painting draws the widget plate, then a square
 * mark with a white face, then a tick when selected, and finally the caption beside the mark.
 * CreateProperties must run before painting, because every accessor used here reads a property
 * pointer that it sets.
 */
#include "document/uFlexCheckBoxWidget.h"

#include <QPainter>
#include <QPainterPath>

void TFlexCheckBoxWidget::CreateProperties()
{
    TFlexWidget::CreateProperties();
    AddFont(true);
    AddText(true);
    // The side of the mark square in pixels, 16 by default. It is passed to MarkRect with the
    // context to place the box.
    FBoxSizeProp = new TIntProp(&FProps, QStringLiteral("BoxSize"));
    FBoxSizeProp->setValue(16);
    FSelectedProp = new TBoolProp(&FProps, QStringLiteral("Selected"));
    FOutlineProp = new TBoolProp(&FProps, QStringLiteral("Outline"));
    FOutlineProp->setValue(true);
    AddRefObject();
    FDisplayTypeProp = new TDisplayTypeProp(&FProps, QStringLiteral("DisplayType"));
    SetShown({FAuxProp, FEnabledProp, FVisibleProp}, true);
}

void TFlexCheckBoxWidget::PaintWidget(QPainter& Canvas, const TPaintContext& Context)
{
    PaintPlate(Canvas, Context, PixelRect(Context), FillColor(), Outline());
    const QRectF box = MarkRect(Context, BoxSize());
    Canvas.save();
    Canvas.setPen(QPen(ColorToQColor(OutlineColor()), 1));
    Canvas.setBrush(Qt::white);
    // The rectangle is inset by half a pixel so the one-pixel outline lies on pixel centres inside
    // box.
    Canvas.drawRect(box.adjusted(0.5, 0.5, -0.5, -0.5));
    if (Selected()) {
        QPainterPath tick;
        // The tick runs from 20%/50% down to 42%/75% and up to 80%/25% of the box. For a 16-pixel
        // box its pen is 2 pixels wide (16 / 8), and it is never narrower than 1.
        tick.moveTo(box.left() + box.width() * 0.2, box.top() + box.height() * 0.5);
        tick.lineTo(box.left() + box.width() * 0.42, box.top() + box.height() * 0.75);
        tick.lineTo(box.left() + box.width() * 0.8, box.top() + box.height() * 0.25);
        Canvas.setPen(QPen(ColorToQColor(OutlineColor()), std::max(1.0, box.width() / 8)));
        Canvas.setBrush(Qt::NoBrush);
        Canvas.drawPath(tick);
    }
    Canvas.restore();
    PaintMarkCaption(Canvas, Context, box);
}
