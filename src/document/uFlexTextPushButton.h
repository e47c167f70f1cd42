#pragma once
// Text push buttons: a face with caption lines, a fill while pressed, and
// optionally the pictures of an object list.
#include "document/uFlexWidget.h"

class TFlexTextPushButton : public TFlexWidget {
    FLEX_CONTROL_CLASS(TFlexTextPushButton)
public:
    using TFlexWidget::TFlexWidget;
    QStringList EventNames() const override { return {"OnClick", "OnRelease"}; }

    TStrListProp* Text() const { return static_cast<TStrListProp*>(FTextProp); }
    qint32 PressFillColor() const { return FPressFillColorProp->Value(); }
    // "Shape": "Circular" (0) or "Rectangular" (1).
    bool IsCircular() const { return FShapeProp->EnumIndex() == 0; }
    // "Alignment": "Center" (0), "Left" (1), "Right" (2).
    int Alignment() const { return FAlignmentProp->EnumIndex(); }

protected:
    void CreateProperties() override;
    void CreateStyleProperties() override;
    // The face in its shape with a band of the pressed fill along the
    // bottom, and the first caption line.
    void PaintWidget(QPainter& Canvas, const TPaintContext& Context) override;

private:
    TColorProp* FPressFillColorProp = nullptr;
    TEnumProp* FShapeProp = nullptr;
    TEnumProp* FAlignmentProp = nullptr;
};
