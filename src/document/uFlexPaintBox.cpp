/*
 * Draws the editor's placeholder for a paint box, a white canvas with a dashed border and one blue
 * stroke, and hides the fill and outline colours because the placeholder never uses them.
 */
#include "document/uFlexPaintBox.h"

#include <QPainter>
#include <QPainterPath>

void TFlexPaintBox::CreateProperties()
{
    TFlexWidget::CreateProperties();
    SetShown({FColors.FillColor, FColors.OutlineColor}, false);
}

void TFlexPaintBox::PaintWidget(QPainter& Canvas, const TPaintContext& Context)
{
    const QRectF area = PixelRect(Context);
    Canvas.save();
    Canvas.fillRect(area, Qt::white);
    Canvas.setPen(QPen(Qt::gray, 1, Qt::DashLine));
    Canvas.setBrush(Qt::NoBrush);
    // The rectangle is inset by half a pixel so that the 1-pixel dashed border falls inside the
    // area on whole pixels.
    Canvas.drawRect(area.adjusted(0.5, 0.5, -0.5, -0.5));
    QPainterPath stroke;
    stroke.moveTo(area.left() + area.width() * 0.2, area.bottom() - area.height() * 0.3);
    stroke.cubicTo(area.left() + area.width() * 0.4, area.top(), area.left() + area.width() * 0.6, area.bottom(),
                   area.right() - area.width() * 0.2, area.top() + area.height() * 0.3);
    Canvas.setRenderHint(QPainter::Antialiasing);
    // The pen is a tenth of the shorter side and at least 1 pixel wide: a 30×80 pixel box gives 3.
    Canvas.setPen(QPen(QColor(0, 96, 192), std::max(1.0, std::min(area.width(), area.height()) / 10),
                       Qt::SolidLine, Qt::RoundCap));
    Canvas.drawPath(stroke);
    Canvas.restore();
}
