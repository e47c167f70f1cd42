/*
 * Declares the check box with typed accessors over the properties that CreateProperties makes.
 * Painting and the OnChange handler read the selected state through Selected.
 */
#pragma once
// Check boxes: a box, ticked when selected, with a caption.
#include "document/uFlexWidget.h"

class TFlexCheckBoxWidget : public TFlexWidget {
    FLEX_CONTROL_CLASS(TFlexCheckBoxWidget)
public:
    using TFlexWidget::TFlexWidget;
    // The handler prototype passes the widget and the selected state as an unsigned long.
    QString Proto() const override { return QStringLiteral("tWidget *pWidget, unsigned long bSelected"); }
    QStringList EventNames() const override { return {"OnChange"}; }

    // The text property comes from AddText, and here it is read as a string list.
    TStrListProp* Text() const { return static_cast<TStrListProp*>(FTextProp); }
    qint32 BoxSize() const { return FBoxSizeProp->Value(); }
    bool Selected() const { return FSelectedProp->Value(); }
    void setSelected(bool v) { FSelectedProp->setValue(v); }
    bool Outline() const { return FOutlineProp->Value(); }
    TDisplayType DisplayType() const { return FDisplayTypeProp->Value(); }

protected:
    void CreateProperties() override;
    // The picture is centred only when DisplayType is dt_WidgetCenter.
    bool CentredPicture() const override { return DisplayType() == dt_WidgetCenter; }
    void PaintWidget(QPainter& Canvas, const TPaintContext& Context) override;

private:
    TIntProp* FBoxSizeProp = nullptr;
    TBoolProp* FSelectedProp = nullptr;
    TBoolProp* FOutlineProp = nullptr;
    TDisplayTypeProp* FDisplayTypeProp = nullptr;
};
