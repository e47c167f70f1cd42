/*
 * Sets up hot spot properties and their editor drawing. CreateProperties hides fill, outline and
 * visibility and shows reference, aux and enabled. PaintWidget fills the pixel area, overlays a
 * diagonal hatch and draws a dashed outline.
 */
#include "document/uFlexHotSpotWidget.h"

#include <QPainter>

void TFlexHotSpotWidget::CreateProperties()
{
    TFlexWidget::CreateProperties();
    SetShown({FColors.FillColor, FColors.OutlineColor, FVisibleProp}, false);
    SetShown({FReferenceProp, FAuxProp, FEnabledProp}, true);
}

void TFlexHotSpotWidget::ControlCreate()
{
    TFlexWidget::ControlCreate();
    // Skipped while loading, so a stored transparency is not overwritten.
    if (!IsLoading())
        FTransparencyProp->setValue(60);
}

void TFlexHotSpotWidget::PaintWidget(QPainter& Canvas, const TPaintContext& Context)
{
    const QRectF area = PixelRect(Context);
    Canvas.save();
    Canvas.fillRect(area, ColorToQColor(FillColor()));
    Canvas.fillRect(area, QBrush(ColorToQColor(OutlineColor()), Qt::BDiagPattern));
    QPen pen(ColorToQColor(OutlineColor()), 1, Qt::DashLine);
    Canvas.setPen(pen);
    Canvas.setBrush(Qt::NoBrush);
    // The half-pixel inset keeps the 1-pixel dashed line on pixels inside the area.
    Canvas.drawRect(area.adjusted(0.5, 0.5, -0.5, -0.5));
    Canvas.restore();
}
