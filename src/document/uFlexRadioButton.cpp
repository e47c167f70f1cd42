/*
 * Implements the radio button drawing control and keeps its "SerialNumber" property consistent
 * among the radio buttons that share a parent and a "RadioGroup". Numbers are given in child order
 * by RenumberGroup, and setSerialNumber is the only path that may write the number outside
 * loading. Selecting a button clears its group mates through WidgetChanged, while loading either
 * renumbers pasted copies or keeps saved numbers unless they collide.
 */
#include "document/uFlexRadioButton.h"

#include "document/uFlexPanel.h"

#include <QPainter>
#include <QScopedValueRollback>
#include <algorithm>

namespace {

// The count of selectable groups, named Group0 to Group7; Renumber walks every one of them.
const int RadioGroupCount = 8;

} // namespace

// Collects the radio-button children of Parent in child order; a null Parent yields an empty list.
std::vector<TFlexRadioButton*> RadioButtonsOf(const TFlexControl* Parent)
{
    std::vector<TFlexRadioButton*> buttons;
    for (int i = 0; Parent && i < Parent->Count(); ++i)
        if (auto* radio = dynamic_cast<TFlexRadioButton*>(Parent->Control(i)))
            buttons.push_back(radio);
    return buttons;
}

void TFlexRadioButton::CreateProperties()
{
    TFlexWidget::CreateProperties();
    FCircleSizeProp = new TIntProp(&FProps, QStringLiteral("CircleSize"));
    FCircleSizeProp->setValue(18);
    AddText(true);
    AddFont(true);
    AddRefObject();
    FSelectedProp = new TBoolProp(&FProps, QStringLiteral("Selected"));
    FRadioGroupProp = new TEnumProp(&FProps, QStringLiteral("RadioGroup"));
    QStringList groups;
    for (int i = 0; i < RadioGroupCount; ++i)
        groups << QStringLiteral("Group%1").arg(i);
    FRadioGroupProp->SetEnumType(groups);
    FSerialNumberProp = new TIntProp(&FProps, QStringLiteral("SerialNumber"));
    SetShown({FAuxProp, FEnabledProp, FVisibleProp}, true);
}

void TFlexRadioButton::ControlCreate()
{
    TFlexWidget::ControlCreate();
    // Counts the other group-0 buttons already under the parent, so with two of them this button
    // gets number 2.
    qint32 before = 0;
    for (TFlexRadioButton* radio : RadioButtonsOf(Parent()))
        if (radio != this && radio->RadioGroup() == 0)
            ++before;
    setSerialNumber(before);
}

void TFlexRadioButton::setSerialNumber(qint32 v)
{
    // Raises FNumbering so PropReadOnly lets this write through, and restores it when the scope
    // ends.
    QScopedValueRollback<bool> lifted(FNumbering, true);
    FSerialNumberProp->setValue(v);
}

void TFlexRadioButton::Renumber(TFlexControl* Parent)
{
    for (int group = 0; group < RadioGroupCount; ++group)
        RenumberGroup(Parent, group);
}

void TFlexRadioButton::RenumberGroup(TFlexControl* Parent, int Group)
{
    // Numbers one group from 0 in child order, so group-1 buttons at children 0, 2 and 5 get 0, 1
    // and 2.
    qint32 next = 0;
    for (TFlexRadioButton* radio : RadioButtonsOf(Parent))
        if (radio->RadioGroup() == Group)
            radio->setSerialNumber(next++);
}

std::vector<TFlexRadioButton*> TFlexRadioButton::GroupMates() const
{
    std::vector<TFlexRadioButton*> mates = RadioButtonsOf(Parent());
    std::erase_if(mates, [this](TFlexRadioButton* r) { return r == this || r->RadioGroup() != RadioGroup(); });
    return mates;
}

bool TFlexRadioButton::ChangesOthers(const TCustomProp* Prop) const
{
    // Asked before the change: a button about to be selected clears its mates.
    return (Prop == FSelectedProp && !Selected()) || Prop == FRadioGroupProp || TFlexWidget::ChangesOthers(Prop);
}

void TFlexRadioButton::WidgetChanged(TCustomProp* Prop)
{
    // Clearing a mate re-enters its WidgetChanged, but Selected() is then false there, so the
    // clearing does not cascade.
    if (Prop == FSelectedProp && Selected()) {
        for (TFlexRadioButton* mate : GroupMates())
            mate->setSelected(false);
    } else if (Prop == FRadioGroupProp && !IsLoading()) {
        // A loaded document keeps the numbers it was saved with.
        Renumber(Parent());
    }
}

void TFlexRadioButton::LoadFromFiler(TFlexFiler* Filer, const QString& AName)
{
    TFlexWidget::LoadFromFiler(Filer, AName);
    // A pasted copy takes a number of its own in its new group.
    if (Owner()->LoadFunc() == lfAdd) {
        Renumber(Parent());
        return;
    }
    // An opened document keeps the numbers it was saved with, but a number
    // that an earlier mate already has (a file written without numbers holds
    // 0 for every button, the value that is not stored) numbers the group
    // anew in child order.
    const std::vector<TFlexRadioButton*> mates = GroupMates();
    // For example, a second button loaded with number 0 beside a mate already holding 0 renumbers
    // its whole group.
    if (std::any_of(mates.begin(), mates.end(), [this](const TFlexRadioButton* r) { return r->SerialNumber() == SerialNumber(); }))
        RenumberGroup(Parent(), RadioGroup());
}

void TFlexRadioButton::PropReadOnly(TCustomProp* Prop, bool& IsReadOnly)
{
    TFlexWidget::PropReadOnly(Prop, IsReadOnly);
    // Outside numbering and loading the number is read-only, so only RenumberGroup and
    // setSerialNumber change it.
    if (Prop == FSerialNumberProp && !FNumbering && !IsLoading())
        IsReadOnly = true;
}

void TFlexRadioButton::PaintWidget(QPainter& Canvas, const TPaintContext& Context)
{
    PaintPlate(Canvas, Context, PixelRect(Context), FillColor());
    const QRectF circle = MarkRect(Context, CircleSize());
    Canvas.save();
    Canvas.setPen(QPen(ColorToQColor(OutlineColor()), 1));
    Canvas.setBrush(Qt::white);
    // The half-pixel inset keeps the one-pixel outline inside the mark rectangle.
    Canvas.drawEllipse(circle.adjusted(0.5, 0.5, -0.5, -0.5));
    if (Selected()) {
        Canvas.setBrush(ColorToQColor(OutlineColor()));
        // A quarter-width inset leaves a dot half the circle's width, so a circle 18 wide gets a
        // dot 9 wide.
        const double inset = circle.width() / 4;
        Canvas.drawEllipse(circle.adjusted(inset, inset, -inset, -inset));
    }
    Canvas.restore();
    PaintMarkCaption(Canvas, Context, circle);
}
