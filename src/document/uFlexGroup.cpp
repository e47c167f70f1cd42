// Groups and clones.
#include "document/uFlexGroup.h"

#include "document/uFlexPanel.h"

#include "project/uErrors.h"

#include <QScopedValueRollback>
#include <limits>

namespace {

// Group coordinates are computed in 64 bits, and a result outside qint32 throws EIntOverflow
// instead of wrapping.
qint32 toInt32(qint64 v)
{
    if (v < std::numeric_limits<qint32>::min() || v > std::numeric_limits<qint32>::max())
        throw EIntOverflow(QStringLiteral("Integer overflow"));
    return qint32(v);
}

} // namespace

// ---------------------------------------------------------------- TFlexGroup

void TFlexGroup::ControlCreate()
{
    TFlexControl::ControlCreate();
    FVisibleProp->setValue(true);
    FEnabledProp->setValue(true);
}

// The old size is kept before the change so that PropChanged can scale the children from it.
void TFlexGroup::PropBeforeChanged(TCustomProp* Prop)
{
    TFlexControl::PropBeforeChanged(Prop);
    if (Prop == FWidthProp || Prop == FHeightProp) {
        FOldWidth = Width();
        FOldHeight = Height();
    }
}

void TFlexGroup::PropChanged(TCustomProp* Prop)
{
    TFlexControl::PropChanged(Prop);
    // Scaling is skipped while loading, because the children bring their own stored rectangles. It
    // is also skipped while FAdjusting is set: without that, RecomputeBounds' own
    // setWidth/setHeight would rescale the children it just placed.
    if ((Prop == FWidthProp || Prop == FHeightProp) && !FAdjusting && !IsLoading())
        ScaleChildren(FOldWidth, FOldHeight);
}

// Scales each child's position and size by new/old group size in 64 bits. For example, with the
// width going from 100 to 200, a child at left 30 with width 40 becomes left 60 with width 80. A
// zero old size returns at once to avoid dividing by zero.
void TFlexGroup::ScaleChildren(qint32 OldWidth, qint32 OldHeight)
{
    if (OldWidth == 0 || OldHeight == 0)
        return;
    QScopedValueRollback<bool> guard(FAdjusting, true);
    // fsResizing makes ChildRectChanged ignore the child moves made here, so the group is not
    // refitted halfway through the loop.
    FState |= fsResizing;
    auto scale = [](qint32 v, qint32 to, qint32 from) { return qint32(qint64(v) * to / from); };
    for (int i = 0; i < Count(); ++i) {
        TFlexControl* c = Control(i);
        c->BeginUpdate();
        c->setLeft(scale(c->Left(), Width(), OldWidth));
        c->setTop(scale(c->Top(), Height(), OldHeight));
        c->setWidth(scale(c->Width(), Width(), OldWidth));
        c->setHeight(scale(c->Height(), Height(), OldHeight));
        c->EndUpdate();
    }
    FState &= ~TFlexState(fsResizing);
}

void TFlexGroup::ChildRectChanged(TFlexControl* Child)
{
    (void)Child;
    if (!FAdjusting && !IsLoading() && !(FState & fsResizing))
        RecomputeBounds();
}

void TFlexGroup::ChildAdded(TFlexControl* Child)
{
    ChildRectChanged(Child);
}

// Takes the union of the children's rectangles, shifts the children so that union starts at 0,0,
// and moves and resizes the group by the same amount. For children at 10,20 sized 30x40 and at
// 50,0 sized 10x10, the union is 10,0 to 60,60. The children move by -10,0, the group moves by
// +10,0 and becomes 50x60.
void TFlexGroup::RecomputeBounds()
{
    if (Count() == 0)
        return;
    // FAdjusting stays set until return (or an overflow throw), so the group's own size changes
    // below do not trigger ScaleChildren.
    QScopedValueRollback<bool> guard(FAdjusting, true);
    qint64 left = Control(0)->Left(), top = Control(0)->Top();
    qint64 right = left + Control(0)->Width(), bottom = top + Control(0)->Height();
    for (int i = 1; i < Count(); ++i) {
        TFlexControl* c = Control(i);
        left = qMin<qint64>(left, c->Left());
        top = qMin<qint64>(top, c->Top());
        right = qMax<qint64>(right, qint64(c->Left()) + c->Width());
        bottom = qMax<qint64>(bottom, qint64(c->Top()) + c->Height());
    }
    BeginUpdate();
    for (int i = 0; i < Count(); ++i) {
        TFlexControl* c = Control(i);
        c->setLeft(toInt32(c->Left() - left));
        c->setTop(toInt32(c->Top() - top));
    }
    setLeft(toInt32(Left() + left));
    setTop(toInt32(Top() + top));
    setWidth(toInt32(right - left));
    setHeight(toInt32(bottom - top));
    EndUpdate();
}

// ---------------------------------------------------------------- TFlexClone

void TFlexClone::CreateProperties()
{
    TFlexControl::CreateProperties();
    FSourceProp = new TLinkProp(&FProps, QStringLiteral("Source"));
    FAutoSizeProp = new TBoolProp(&FProps, QStringLiteral("AutoSize"));
}

// Unregistration is paired with the RegisterClone in ControlCreate.
TFlexClone::~TFlexClone() { Owner()->UnregisterClone(this); }

void TFlexClone::ControlCreate()
{
    TFlexControl::ControlCreate();
    Owner()->RegisterClone(this);
    FVisibleProp->setValue(true);
    FEnabledProp->setValue(true);
    FAutoSizeProp->setValue(true);
    setWidth(1000);
    setHeight(1000);
}

TFlexControl* TFlexClone::Source() const
{
    return dynamic_cast<TFlexControl*>(FSourceProp->Target());
}

void TFlexClone::PropChanged(TCustomProp* Prop)
{
    TFlexControl::PropChanged(Prop);
    if ((Prop == FSourceProp || Prop == FAutoSizeProp) && !IsLoading())
        FollowSourceSize();
}

void TFlexClone::SourceRectChanged(TFlexControl* Control)
{
    // A clone's own rectangle change is ignored; only a change of the linked source matters.
    if (Control != this && Control == Source())
        FollowSourceSize();
}

void TFlexClone::FollowSourceSize()
{
    TFlexControl* source = Source();
    // Nothing happens without a linked control, with AutoSize off, or while this clone is already
    // following.
    if (!source || !AutoSize() || FFollowing)
        return;
    FFollowing = true;  // clones of clones must not go round in a circle
    BeginUpdate();
    setWidth(source->Width());
    setHeight(source->Height());
    EndUpdate();
    FFollowing = false;
}
