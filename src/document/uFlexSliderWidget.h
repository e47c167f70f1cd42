#pragma once
// Sliders: a track from "Min" to "Max" with a thumb at "Position".
#include "document/uFlexWidget.h"

class TFlexSliderWidget : public TFlexWidget {
    FLEX_CONTROL_CLASS(TFlexSliderWidget)
public:
    using TFlexWidget::TFlexWidget;
    QString Proto() const override { return QStringLiteral("tWidget *pWidget, long lValue"); }
    QStringList EventNames() const override { return {"OnSliderChange"}; }

    qint32 Min() const { return FMinProp->Value(); }
    void setMin(qint32 v) { FMinProp->setValue(v); }
    qint32 Max() const { return FMaxProp->Value(); }
    void setMax(qint32 v) { FMaxProp->setValue(v); }
    qint32 Position() const { return FPositionProp->Value(); }
    void setPosition(qint32 v) { FPositionProp->setValue(v); }
    bool Vertical() const { return FVerticalProp->Value(); }
    qint32 BackgroundFillColor() const { return FBackgroundFillColorProp->Value(); }

protected:
    void CreateProperties() override;
    // A new "Min" lifts "Position" up to it, a new "Max" brings it down to
    // it; "Position" itself is not clamped.
    void WidgetChanged(TCustomProp* Prop) override;
    bool ChangesOthers(const TCustomProp* Prop) const override;
    // The background, the part up to "Position" in the fill color and a
    // thumb there.
    void PaintWidget(QPainter& Canvas, const TPaintContext& Context) override;

private:
    TIntProp* FMinProp = nullptr;
    TBoolProp* FVerticalProp = nullptr;
    TIntProp* FMaxProp = nullptr;
    TIntProp* FPositionProp = nullptr;
    TColorProp* FBackgroundFillColorProp = nullptr;
    TColorProp* FBackgroundTextColorProp = nullptr;
};
