#pragma once
// Labels: a text in its alignment, optionally filled and outlined; in a
// "SoftPLC" frame the panel shows the value of a tag instead.
#include "document/uFlexWidget.h"

class TFlexLabelWidget : public TFlexWidget {
    FLEX_CONTROL_CLASS(TFlexLabelWidget)
public:
    using TFlexWidget::TFlexWidget;

    QString Text() const { return Caption(); }
    int Alignment() const { return FAlignmentProp->EnumIndex(); }
    bool Outline() const { return FOutlineProp->Value(); }
    bool Fill() const { return FFillProp->Value(); }

protected:
    void CreateProperties() override;
    // A label has no event; a "SoftPLC" frame gives it "TagName" and "DecimalDigits".
    void CreateStyleProperties() override;
    void PaintWidget(QPainter& Canvas, const TPaintContext& Context) override;

private:
    TEnumProp* FAlignmentProp = nullptr;
    TBoolProp* FOutlineProp = nullptr;
    TBoolProp* FFillProp = nullptr;
};
