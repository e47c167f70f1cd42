/*
 * Sets up, creates and paints a bit button. It changes which properties are shown, takes the
 * caption from the name when the button is created outside loading, and draws a face with light
 * top and left edges, dark bottom and right edges, an outline and the caption inside the bevel.
 */
#include "document/uFlexBitButton.h"

#include <QPainter>

void TFlexBitButton::CreateProperties()
{
    TFlexWidget::CreateProperties();
    AddText(false);
    AddFont(false);
    SetShown({FColors.FillColor, FColors.OutlineColor}, false);
    SetShown({FReferenceProp, FAuxProp, FEnabledProp, FVisibleProp}, true);
}

void TFlexBitButton::ControlCreate()
{
    TFlexWidget::ControlCreate();
    // The caption is set from the name only when the control is not loading.
    if (!IsLoading())
        static_cast<TStrProp*>(FTextProp)->setValue(Name());
}

void TFlexBitButton::PaintWidget(QPainter& Canvas, const TPaintContext& Context)
{
    const QRectF area = PixelRect(Context);
    const QColor face = ColorToQColor(FillColor());
    // The bevel is 2000 document units converted to pixels, and never thinner than one pixel, so
    // the edges stay visible when zoomed out.
    const double bevel = std::max(1.0, Context.ToPixels(2000));
    Canvas.fillRect(area, face);
    Canvas.fillRect(QRectF(area.left(), area.top(), area.width(), bevel), face.lighter(150));
    Canvas.fillRect(QRectF(area.left(), area.top(), bevel, area.height()), face.lighter(150));
    Canvas.fillRect(QRectF(area.left(), area.bottom() - bevel, area.width(), bevel), face.darker(170));
    Canvas.fillRect(QRectF(area.right() - bevel, area.top(), bevel, area.height()), face.darker(170));
    Canvas.save();
    SetupOutline(Canvas, FColors.Pen, Context);
    Canvas.setBrush(Qt::NoBrush);
    Canvas.drawRect(area.adjusted(0.5, 0.5, -0.5, -0.5));
    Canvas.restore();
    PaintText(Canvas, Context, area.adjusted(bevel, bevel, -bevel, -bevel), Text());
}
