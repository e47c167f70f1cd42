/*
 * Builds and paints a text push button on the widget base. CreateProperties adds the pressed fill,
 * the panel font, the caption lines, the object-list reference, the shape and the alignment.
 * CreateStyleProperties adds the auto-repeat timings, but only in a "Standard" frame, after the
 * base has added the event handlers. PaintWidget clips to the shape, fills the face and a bottom
 * band, outlines the shape and draws the first caption line above the band.
 */
#include "document/uFlexTextPushButton.h"

#include <QPainter>
#include <QPainterPath>

void TFlexTextPushButton::CreateProperties()
{
    TFlexWidget::CreateProperties();
    FPressFillColorProp = new TColorProp(&FProps, QStringLiteral("PressFillColor"));
    FPressFillColorProp->setValue(255);
    AddFont(true);
    AddText(true);
    AddRefObject();
    FShapeProp = new TEnumProp(&FProps, QStringLiteral("Shape"));
    FShapeProp->SetEnumType({"Circular", "Rectangular"});
    // Index 1 is "Rectangular", so a new button starts as a rectangle.
    FShapeProp->setEnumIndex(1);
    FAlignmentProp = AddAlignment();
    FAuxProp->setValue(0);
    SetShown({FReferenceProp, FAuxProp, FEnabledProp, FVisibleProp}, true);
}

void TFlexTextPushButton::CreateStyleProperties()
{
    TFlexWidget::CreateStyleProperties();
    // The base has already added the events or "TagName", so a "SoftPLC" frame stops here without
    // auto-repeat properties.
    if (!IsStandard())
        return;
    // The delay before auto-repeat and its period.
    auto* threshold = new TLongWordProp(&FProps, QStringLiteral("AutoRepeatThreshold"));
    threshold->setValue(2000);
    auto* period = new TLongWordProp(&FProps, QStringLiteral("AutoRepeatPeriod"));
    period->setValue(1000);
}

void TFlexTextPushButton::PaintWidget(QPainter& Canvas, const TPaintContext& Context)
{
    const QRectF area = PixelRect(Context);
    QPainterPath face;
    if (IsCircular())
        face.addEllipse(area);
    else
        face.addRect(area);
    Canvas.save();
    // Clipping to the face path keeps both rectangular fills inside a circular shape.
    Canvas.setClipPath(face, Qt::IntersectClip);
    Canvas.fillRect(area, ColorToQColor(FillColor()));
    // The band is a sixth of the height: a 60-pixel face gets a 10-pixel band.
    const double band = area.height() / 6;
    Canvas.fillRect(QRectF(area.left(), area.bottom() - band, area.width(), band), ColorToQColor(PressFillColor()));
    Canvas.restore();
    Canvas.save();
    const double pen = SetupOutline(Canvas, FColors.Pen, Context);
    Canvas.setBrush(Qt::NoBrush);
    // The stroke is centred on its path, so an inset of half the pen keeps the outline within the
    // area.
    const QRectF outline = area.adjusted(pen / 2, pen / 2, -pen / 2, -pen / 2);
    if (IsCircular())
        Canvas.drawEllipse(outline);
    else
        Canvas.drawRect(outline);
    Canvas.restore();
    // The caption area leaves twice the pen on each side and stops above the band: with a pen of 1
    // on a 100 x 60 face it is 96 x 50.
    PaintText(Canvas, Context, area.adjusted(pen * 2, 0, -pen * 2, -band), Caption(), Alignment());
}
