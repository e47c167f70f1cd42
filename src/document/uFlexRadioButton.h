#pragma once
// Radio buttons. The radio buttons among the direct children of one parent
// with the same "RadioGroup" form a group: one of them is selected, and
// "SerialNumber" numbers them in child order.
#include "document/uFlexWidget.h"

#include <vector>

class TFlexRadioButton : public TFlexWidget {
    FLEX_CONTROL_CLASS(TFlexRadioButton)
public:
    using TFlexWidget::TFlexWidget;
    QString Proto() const override { return QStringLiteral("tWidget *pWidget, unsigned char ucValue"); }
    QStringList EventNames() const override { return {"OnRadioChange"}; }

    TStrListProp* Text() const { return static_cast<TStrListProp*>(FTextProp); }
    qint32 CircleSize() const { return FCircleSizeProp->Value(); }
    bool Selected() const { return FSelectedProp->Value(); }
    void setSelected(bool v) { FSelectedProp->setValue(v); }
    // "RadioGroup": 0 ... 7 ("Group0" ... "Group7").
    int RadioGroup() const { return FRadioGroupProp->EnumIndex(); }
    void setRadioGroup(int v) { FRadioGroupProp->setEnumIndex(v); }
    qint32 SerialNumber() const { return FSerialNumberProp->Value(); }
    // Run-time mark of code generation (a group is emitted once); never stored.
    bool IsCodeGenerated = false;

    // Numbers the radio buttons of every group among Parent's children from
    // 0 in child order.
    static void Renumber(TFlexControl* Parent);
    // The same for the buttons of one group (0 ... 7) of the parent.
    static void RenumberGroup(TFlexControl* Parent, int Group);
    void LoadFromFiler(TFlexFiler* Filer, const QString& AName = QString()) override;

protected:
    void CreateProperties() override;
    // A new radio button is numbered within group 0 among the radio
    // buttons before it.
    void ControlCreate() override;
    void WidgetChanged(TCustomProp* Prop) override;
    bool ChangesOthers(const TCustomProp* Prop) const override;
    // "SerialNumber" is read-only but for loading and renumbering.
    void PropReadOnly(TCustomProp* Prop, bool& IsReadOnly) override;
    void PaintWidget(QPainter& Canvas, const TPaintContext& Context) override;

private:
    void setSerialNumber(qint32 v);
    // The other radio buttons of this one's parent and group.
    std::vector<TFlexRadioButton*> GroupMates() const;

    TIntProp* FCircleSizeProp = nullptr;
    TBoolProp* FSelectedProp = nullptr;
    TEnumProp* FRadioGroupProp = nullptr;
    TIntProp* FSerialNumberProp = nullptr;
    bool FNumbering = false;
};

// The radio buttons among the direct children of Parent, in child order.
std::vector<TFlexRadioButton*> RadioButtonsOf(const TFlexControl* Parent);
