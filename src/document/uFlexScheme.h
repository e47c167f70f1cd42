/*
 * Declares the frame classes and the document root. TFlexCustomScheme keeps a "Default" flag, and
 * turning it on for one frame clears it on its siblings. TFlexScheme adds background, program
 * style, event code properties and an object-list reference that the default frame hands on to the
 * other frames. TFlexSchemes is the root, whose children are the frames and whose size is the
 * document size; adding the first frame to it makes that frame the default.
 */
#pragma once
// Frames (the screens of the touch panel) and the document root that holds them.
#include "document/uFlexComplexProps.h"
#include "document/uFlexControl.h"

class TFlexCustomScheme : public TFlexServiceControl {
    FLEX_CONTROL_CLASS(TFlexCustomScheme)
public:
    using TFlexServiceControl::TFlexServiceControl;
    bool Default() const { return FDefaultProp->Value(); }
    void setDefault(bool v) { FDefaultProp->setValue(v); }

protected:
    void CreateProperties() override;
    void PropChanged(TCustomProp* Prop) override;
    void PropStored(TCustomProp* Prop, bool& IsStored, const QString& PropName) override;
    bool IsNameValid(const QString& AName) const override;
    bool NumberedDefaultName() const override { return true; }

private:
    void DefaultChanged();
    TBoolProp* FDefaultProp = nullptr;
    // Set while DefaultChanged runs, so the setDefault calls it makes on this frame do not
    // re-enter it.
    bool FDefaultChanging = false;
};

class TFlexScheme : public TFlexCustomScheme {
    FLEX_CONTROL_CLASS(TFlexScheme)
public:
    using TFlexCustomScheme::TFlexCustomScheme;
    TProgramStyle ProgramStyle() const { return FProgramStyleProp->Value(); }
    void setProgramStyle(TProgramStyle v) { FProgramStyleProp->setValue(v); }
    TBrushProp* Brush() const { return FBrushProp; }
    TPictureProp* Picture() const { return FPictureProp; }
    qint32 BackgroundColor() const { return FBackgroundColorProp->Value(); }
    TObjectListRefProp* RefObjectProp() const { return FRefObjectProp; }
    TFlexControl* RefObject() const;
    // Setting the reference on the default frame, outside loading, copies it to every other frame.
    void setRefObject(TFlexControl* Value) { FRefObjectProp->setTarget(Value); }
    // Both this frame and the default frame show the same object list.
    bool UsesDefaultBackground() const;

protected:
    void CreateProperties() override;
    void PropChanged(TCustomProp* Prop) override;
    void PropStored(TCustomProp* Prop, bool& IsStored, const QString& PropName) override;
    void PropReadOnly(TCustomProp* Prop, bool& IsReadOnly) override;

private:
    void RenameUserHeader(const QString& OldName, const QString& NewName);
    void PropagateRefObject();
    TProgramStyleProp* FProgramStyleProp = nullptr;
    TBrushProp* FBrushProp = nullptr;
    TBrushStyleProp* FBrushStyleProp = nullptr;
    TPictureProp* FPictureProp = nullptr;
    TColorProp* FBackgroundColorProp = nullptr;
    TObjectListRefProp* FRefObjectProp = nullptr;
};

// The document root ("Document"): its children are the frames; its "Width"
// and "Height" are the document size.
class TFlexSchemes : public TFlexServiceControl {
    FLEX_CONTROL_CLASS(TFlexSchemes)
public:
    using TFlexServiceControl::TFlexServiceControl;
    // Casts without a check: Index must name a child that is a frame, though ChildAdded also
    // receives other children.
    TFlexCustomScheme* Scheme(int Index) const { return static_cast<TFlexCustomScheme*>(Control(Index)); }
    qint32 Version() const { return FVersionProp->Value(); }
    qint32 ConnectorsMinGap() const { return FConnectorsMinGapProp->Value(); }
    // Values of zero or less are raised to 1 before they are applied.
    void setConnectorsMinGap(qint32 v) { FConnectorsMinGapProp->setValue(v); }

protected:
    void CreateProperties() override;
    void ControlCreate() override;
    void PropBeforeChanged(TCustomProp* Prop) override;
    void PropChanged(TCustomProp* Prop) override;
    void ChildAdded(TFlexControl* Child) override;

private:
    TIntProp* FVersionProp = nullptr;
    TIntProp* FConnectorsMinGapProp = nullptr;
};
