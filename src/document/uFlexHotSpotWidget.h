#pragma once
// Hot spots: invisible touch areas. The editor draws them translucent.
#include "document/uFlexWidget.h"

class TFlexHotSpotWidget : public TFlexWidget {
    FLEX_CONTROL_CLASS(TFlexHotSpotWidget)
public:
    using TFlexWidget::TFlexWidget;
    QStringList EventNames() const override { return {"OnClick", "OnRelease"}; }

protected:
    void CreateProperties() override;
    // A new hot spot has "Transparency" 60.
    void ControlCreate() override;
    // A hatched area with a dashed outline.
    void PaintWidget(QPainter& Canvas, const TPaintContext& Context) override;
};
