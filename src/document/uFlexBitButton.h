#pragma once
// Bit buttons: a raised face with a caption in a desktop font.
#include "document/uFlexWidget.h"

class TFlexBitButton : public TFlexWidget {
    FLEX_CONTROL_CLASS(TFlexBitButton)
public:
    using TFlexWidget::TFlexWidget;
    QStringList EventNames() const override { return {"OnClick", "OnRelease"}; }
    QString Text() const { return Caption(); }

protected:
    void CreateProperties() override;
    // A new bit button shows its name alone.
    void ControlCreate() override;
    // A raised face with the caption.
    void PaintWidget(QPainter& Canvas, const TPaintContext& Context) override;
};
