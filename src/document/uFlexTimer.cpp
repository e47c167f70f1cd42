/*
 * Sets up the timer's "Interval", shows "Enabled", and hides visibility, size and colours, since
 * the editor shows the timer only as an icon. Paints that icon as a clock face with two hands.
 */
#include "document/uFlexTimer.h"

#include <QPainter>

void TFlexTimer::CreateProperties()
{
    TFlexWidget::CreateProperties();
    FIntervalProp = new TIntProp(&FProps, QStringLiteral("Interval"));
    FIntervalProp->setValue(1000);
    SetShown({FEnabledProp}, true);
    SetShown({FVisibleProp, FWidthProp, FHeightProp, FColors.FillColor, FColors.OutlineColor}, false);
}

void TFlexTimer::PaintWidget(QPainter& Canvas, const TPaintContext& Context)
{
    const QRectF area = PixelRect(Context);
    // The inset is a tenth of the width on each side: a 32-pixel icon gets a 25.6-pixel face.
    const double inset = area.width() / 10;
    const QRectF face = area.adjusted(inset, inset, -inset, -inset);
    Canvas.save();
    Canvas.setRenderHint(QPainter::Antialiasing);
    // The pen scales with the face but never gets thinner than 1 pixel.
    Canvas.setPen(QPen(Qt::black, std::max(1.0, face.width() / 12)));
    Canvas.setBrush(QColor(255, 255, 224));
    Canvas.drawEllipse(face);
    const QPointF centre = face.center();
    Canvas.drawLine(centre, QPointF(centre.x(), face.top() + face.height() / 5));
    Canvas.drawLine(centre, QPointF(face.right() - face.width() / 4, centre.y()));
    Canvas.restore();
}
