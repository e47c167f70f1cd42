#pragma once
// Groups (controls that move and resize their children with them) and
// clones (a control that shows another one).
#include "document/uFlexControl.h"

class TFlexGroup : public TFlexControl {
    FLEX_CONTROL_CLASS(TFlexGroup)
public:
    using TFlexControl::TFlexControl;
    bool IsUngroupable() const override { return true; }
    // Fits the group to its children's rectangles, keeping their document positions.
    void RecomputeBounds();

protected:
    void ControlCreate() override;
    void PropBeforeChanged(TCustomProp* Prop) override;
    void PropChanged(TCustomProp* Prop) override;
    void ChildRectChanged(TFlexControl* Child) override;
    void ChildAdded(TFlexControl* Child) override;

private:
    void ScaleChildren(qint32 OldWidth, qint32 OldHeight);
    qint32 FOldWidth = 0;
    qint32 FOldHeight = 0;
    bool FAdjusting = false;
};

class TFlexClone : public TFlexControl {
    FLEX_CONTROL_CLASS(TFlexClone)
public:
    using TFlexControl::TFlexControl;
    ~TFlexClone() override;
    TLinkProp* SourceProp() const { return FSourceProp; }
    TFlexControl* Source() const;
    void setSource(TFlexControl* Value) { FSourceProp->setLink(Value); }
    bool AutoSize() const { return FAutoSizeProp->Value(); }
    void setAutoSize(bool v) { FAutoSizeProp->setValue(v); }
    // The rectangle of Control changed: a clone of it takes its size.
    void SourceRectChanged(TFlexControl* Control);

protected:
    void CreateProperties() override;
    void ControlCreate() override;
    void PropChanged(TCustomProp* Prop) override;

private:
    void FollowSourceSize();
    bool FFollowing = false;
    TLinkProp* FSourceProp = nullptr;
    TBoolProp* FAutoSizeProp = nullptr;
};
