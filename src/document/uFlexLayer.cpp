// Layers and the layer list.
#include "document/uFlexLayer.h"

#include "document/uFlexPanel.h"
#include "document/uFlexScheme.h"

// Accepts a name that starts with a non-digit, has only ASCII letters, digits and underscores, and
// is unused by any other child of the control's parent. A control without a parent is checked for
// form only. For example, "Layer_2" passes while "2Layer" and "Layér" fail.
bool IsValidSiblingName(const TFlexControl* Control, const QString& AName)
{
    if (AName.isEmpty() || AName.at(0).isDigit())
        return false;
    for (QChar c : AName)
        if (c.unicode() > 127 || !(c.isLetterOrNumber() || c == '_'))
            return false;
    if (TFlexControl* parent = Control->Parent())
        for (int i = 0; i < parent->Count(); ++i)
            if (parent->Control(i) != Control && parent->Control(i)->Name() == AName)
                return false;
    return true;
}

void TFlexLayer::CreateProperties()
{
    TFlexServiceControl::CreateProperties();
    FMoveableProp = new TBoolProp(&FProps, QStringLiteral("Moveable"));
    FResizableProp = new TBoolProp(&FProps, QStringLiteral("Resizable"));
    FReadOnlyProp = new TBoolProp(&FProps, QStringLiteral("ReadOnly"));
    // The three flags are shown in the property list but marked non-visual.
    for (TCustomProp* p : {FMoveableProp, FResizableProp, FReadOnlyProp})
        p->setStyle(TPropStyle(p->Style()) << psVisible << psNonVisual);
    MakeFixed({FLeftProp, FTopProp, FWidthProp, FHeightProp, FLayerProp, FReferenceProp});
    FVisibleProp->setStyle(TPropStyle(FVisibleProp->Style()) << psVisible);
}

void TFlexLayer::ControlCreate()
{
    FMoveableProp->setValue(true);
    FResizableProp->setValue(true);
    FVisibleProp->setValue(true);
    TFlexServiceControl::ControlCreate();
}

void TFlexLayer::ControlDestroy()
{
    Owner()->ForgetLayer(this);
}

void TFlexLayer::PropChanged(TCustomProp* Prop)
{
    TFlexServiceControl::PropChanged(Prop);
    // On rename, each control that ForEachChild visits under the schemes and that lies on this
    // layer gets LayerRenamed. When Selectable turns off, the selection is walked backwards and
    // the count is rechecked each time, because Unselect shrinks the list.
    if (Prop == FNameProp)
        Owner()->Schemes()->ForEachChild([this](TFlexControl* c) {
            if (c->Layer() == this)
                c->LayerRenamed();
        });
    else if (Prop == FSelectableProp && !Selectable())
        for (int i = Owner()->SelectedCount() - 1; i >= 0; --i)
            if (i < Owner()->SelectedCount() && Owner()->Selected(i)->Layer() == this)
                Owner()->Unselect(Owner()->Selected(i));
}

void TFlexLayer::PropStored(TCustomProp* Prop, bool& IsStored, const QString& PropName)
{
    TFlexServiceControl::PropStored(Prop, IsStored, PropName);
    // For a named sub-property the base decision stands. Otherwise Moveable and Resizable are
    // stored only when false, and ReadOnly only when true.
    if (!PropName.isEmpty())
        return;
    if (Prop == FMoveableProp || Prop == FResizableProp)
        IsStored = !static_cast<TBoolProp*>(Prop)->Value();
    else if (Prop == FReadOnlyProp)
        IsStored = ReadOnly();
}

bool TFlexLayer::IsNameValid(const QString& AName) const
{
    return IsValidSiblingName(this, AName);
}

void TFlexLayers::CreateProperties()
{
    TFlexServiceControl::CreateProperties();
    FIdProp->setStyle(TPropStyle(FIdProp->Style()) << psReadOnly);
}

void TFlexLayers::ControlCreate()
{
    TFlexServiceControl::ControlCreate();
    setName(QStringLiteral("Layers"));
}
