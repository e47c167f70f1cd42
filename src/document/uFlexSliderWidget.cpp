/*
 * Sets up the slider's properties and draws it: a plate, a filled part whose length follows
 * Position within Min ... Max, and a thumb at its end. Outside loading, changing Min or Max moves
 * Position back into range.
 */
#include "document/uFlexSliderWidget.h"

#include <QPainter>
#include <algorithm>

void TFlexSliderWidget::CreateProperties()
{
    TFlexWidget::CreateProperties();
    FMinProp = new TIntProp(&FProps, QStringLiteral("Min"));
    FVerticalProp = new TBoolProp(&FProps, QStringLiteral("Vertical"));
    FMaxProp = new TIntProp(&FProps, QStringLiteral("Max"));
    FMaxProp->setValue(100);
    FPositionProp = new TIntProp(&FProps, QStringLiteral("Position"));
    FBackgroundFillColorProp = new TColorProp(&FProps, QStringLiteral("BackgroundFillColor"));
    FBackgroundFillColorProp->setValue(clWhite);
    FBackgroundTextColorProp = new TColorProp(&FProps, QStringLiteral("BackgroundTextColor"));
    FBackgroundTextColorProp->setValue(clWhite);
    // The only widget font that is not of the maker's family.
    AddFont(true)->SetPropValue(QStringLiteral("IsTolvek_eb_"), false);
    AddRefObject();
    // Both sides of the mirror: it works only once the control is complete.
    FColors.Brush->setColor(0);
    setFillColor(0);
    SetShown({FAuxProp, FEnabledProp, FVisibleProp}, true);
}

bool TFlexSliderWidget::ChangesOthers(const TCustomProp* Prop) const
{
    // Min and Max are reported as changing other properties, since WidgetChanged may move
    // Position.
    return Prop == FMinProp || Prop == FMaxProp || TFlexWidget::ChangesOthers(Prop);
}

void TFlexSliderWidget::WidgetChanged(TCustomProp* Prop)
{
    // While loading, the stored Position is kept even when it is out of range.
    if (IsLoading())
        return;
    if (Prop == FMinProp && Position() < Min())
        setPosition(Min());
    else if (Prop == FMaxProp && Position() > Max())
        setPosition(Max());
}

void TFlexSliderWidget::PaintWidget(QPainter& Canvas, const TPaintContext& Context)
{
    const QRectF area = PixelRect(Context);
    PaintPlate(Canvas, Context, area, BackgroundFillColor());
    // The range is taken in 64 bits, so Max - Min cannot overflow; an empty or inverted range puts
    // the thumb at the start. Example: Min 0, Max 200, Position 50 give part 0.25, a quarter of
    // the track.
    const double range = double(qint64(Max()) - Min());
    const double part = range > 0 ? std::clamp((double(Position()) - Min()) / range, 0.0, 1.0) : 0.0;
    QRectF done = area;
    QRectF thumb = area;
    if (Vertical()) {
        // Vertical sliders fill upward from the bottom edge.
        const double y = area.bottom() - part * area.height();
        done.setTop(y);
        // The thumb's half thickness is a sixth of the track's cross size, but at least 2 pixels.
        const double half = std::max(2.0, area.width() / 6);
        thumb = QRectF(area.left(), y - half, area.width(), 2 * half);
    } else {
        const double x = area.left() + part * area.width();
        done.setRight(x);
        const double half = std::max(2.0, area.height() / 6);
        thumb = QRectF(x - half, area.top(), 2 * half, area.height());
    }
    Canvas.fillRect(done, ColorToQColor(FillColor()));
    Canvas.save();
    Canvas.setPen(QPen(ColorToQColor(OutlineColor()), 1));
    Canvas.setBrush(QColor(Qt::lightGray));
    // The thumb is clipped to the control and inset half a pixel so its 1-pixel outline stays
    // inside.
    Canvas.drawRect(thumb.intersected(area).adjusted(0.5, 0.5, -0.5, -0.5));
    Canvas.restore();
}
