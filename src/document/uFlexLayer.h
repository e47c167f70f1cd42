#pragma once
// Layers of a document: every control refers to one; the layer order is the
// paint order, and a layer's flags restrict what may be done to its controls.
#include "document/uFlexControl.h"

class TFlexLayer : public TFlexServiceControl {
    FLEX_CONTROL_CLASS(TFlexLayer)
public:
    using TFlexServiceControl::TFlexServiceControl;
    bool Moveable() const { return FMoveableProp->Value(); }
    void setMoveable(bool v) { FMoveableProp->setValue(v); }
    bool Resizable() const { return FResizableProp->Value(); }
    void setResizable(bool v) { FResizableProp->setValue(v); }
    bool ReadOnly() const { return FReadOnlyProp->Value(); }
    void setReadOnly(bool v) { FReadOnlyProp->setValue(v); }

protected:
    void CreateProperties() override;
    void ControlCreate() override;
    void ControlDestroy() override;
    void PropChanged(TCustomProp* Prop) override;
    void PropStored(TCustomProp* Prop, bool& IsStored, const QString& PropName) override;
    bool IsNameValid(const QString& AName) const override;
    bool NumberedDefaultName() const override { return true; }

private:
    TBoolProp* FMoveableProp = nullptr;
    TBoolProp* FResizableProp = nullptr;
    TBoolProp* FReadOnlyProp = nullptr;
};

// The list of layers ("Layers"); not stored as an object.
class TFlexLayers : public TFlexServiceControl {
    FLEX_CONTROL_CLASS(TFlexLayers)
public:
    using TFlexServiceControl::TFlexServiceControl;
    TFlexLayer* Layer(int Index) const { return static_cast<TFlexLayer*>(Control(Index)); }

protected:
    void CreateProperties() override;
    void ControlCreate() override;
};

// Names of layers and frames: ASCII letters, digits and "_", not beginning
// with a digit, and no sibling of Control (exact comparison) with that name.
bool IsValidSiblingName(const TFlexControl* Control, const QString& AName);
