// The widget base: the property set decided by the frame's program style,
// the text that follows the name, fixed-size icons, one undo step for a
// change with consequences, the preview and the renaming of tags.
#include "document/uFlexWidget.h"

#include "document/uFlexHistory.h"
#include "document/uFlexObjectList.h"
#include "document/uFlexPanel.h"
#include "document/uFlexScheme.h"
#include "document/uFlexText.h"
#include "project/uNameCompare.h"

#include <QPainter>
#include <QScopeGuard>
#include <QScopedValueRollback>

// ---------------------------------------------------------------- properties

void TFlexWidget::CreateProperties()
{
    TFlexBox::CreateProperties();
    // The fill is always painted.
    FColors.BrushStyle->setEnumIndex(0);
    // Hidden so the fill style stays at index 0.
    SetShown({FColors.BrushStyle}, false);
    // Every recorded property change opens the change step first. The scope guard in PropChanged
    // closes it, so a rename and its new text make one undo step.
    FProps.OnPropHistoryAction = [this](TPropList*, TCustomProp* Prop, const THistoryActionClass*&) {
        BeginChangeStep(Prop);
    };
}

void TFlexWidget::SetupProperties()
{
    TFlexBox::SetupProperties();
    auto* frame = dynamic_cast<TFlexScheme*>(ParentScheme());
    FProgramStyle = frame ? frame->ProgramStyle() : ps_Standard_C;
    // This runs after the base setup, so the program style is known when the subclass adds its
    // style properties.
    CreateStyleProperties();
}

void TFlexWidget::CreateStyleProperties()
{
    if (IsStandard()) {
        // There is one event property per entry of EventNames, in that order. In a "SoftPLC" frame
        // a class without a tag gets nothing.
        for (const QString& name : EventNames())
            new TEventCodeProp(&FProps, name);
    } else if (HasTagName()) {
        FTagNameProp = new TTagNameProp(&FProps, QStringLiteral("TagName"));
    }
}

TFontProp* TFlexWidget::AddFont(bool PanelFont)
{
    FFontProp = new TFontProp(&FProps, QStringLiteral("Font"));
    FFontProp->setInHMI(PanelFont);
    return FFontProp;
}

void TFlexWidget::AddText(bool Lines)
{
    // Caption and TextFollowsName tell the two kinds apart by their type.
    if (Lines)
        FTextProp = new TStrListProp(&FProps, QStringLiteral("Text"));
    else
        FTextProp = new TStrProp(&FProps, QStringLiteral("Text"));
}

void TFlexWidget::AddRefObject()
{
    FRefObjectProp = new TObjectListRefProp(&FProps, QStringLiteral("RefObject"));
}

TEnumProp* TFlexWidget::AddAlignment()
{
    auto* alignment = new TEnumProp(&FProps, QStringLiteral("Alignment"));
    alignment->SetEnumType({"Center", "Left", "Right"});
    return alignment;
}

void TFlexWidget::SetShown(std::initializer_list<TCustomProp*> Props, bool Shown)
{
    for (TCustomProp* p : Props) {
        TPropStyle style = p->Style();
        // << adds and >> removes psVisible, leaving the other style flags alone.
        p->setStyle(Shown ? style << psVisible : style >> psVisible);
    }
}

QString TFlexWidget::Caption() const
{
    if (auto* lines = dynamic_cast<TStrListProp*>(FTextProp))
        return lines->Items().value(0);
    if (auto* text = dynamic_cast<TStrProp*>(FTextProp))
        return text->Value();
    return QString();
}

TFlexObjectList* TFlexWidget::RefObjectList() const
{
    return FRefObjectProp ? dynamic_cast<TFlexObjectList*>(FRefObjectProp->Target()) : nullptr;
}

QString TFlexWidget::MainPropName() const
{
    // A push button in a "Standard" frame answers "OnClick"; a class without events answers an
    // empty name.
    if (IsStandard())
        return EventNames().value(0);
    return HasTagName() ? QStringLiteral("TagName") : QString();
}

bool TFlexWidget::DblClick()
{
    const QString name = MainPropName();
    TCustomProp* prop = name.isEmpty() ? nullptr : FProps.ByName(name);
    // The answer is false when there is no such property or its editor reports no edit.
    return prop && prop->Edit();
}

// ------------------------------------------------------------------- changes

void TFlexWidget::PropChanged(TCustomProp* Prop)
{
    // The guard ends the step on every way out; EndChangeStep acts only for the property that
    // opened it.
    const auto endStep = qScopeGuard([this, Prop] { EndChangeStep(Prop); });
    TFlexBox::PropChanged(Prop);
    // Undo and redo put back every value the step recorded, the
    // consequences included: the rules stay out of their way.
    if (!History() || !History()->InProcess()) {
        // The name rule runs before WidgetChanged, so the class's rules see the new text.
        if (Prop == FNameProp)
            TextFollowsName();
        WidgetChanged(Prop);
    }
    // The icon size is kept during undo and redo as well.
    if (IsFixedSize())
        KeepIconSize();
}

// A renamed widget shows its unique name: as the first line of a text list,
// or as the whole text. Loading applies the stored text after the name.
void TFlexWidget::TextFollowsName()
{
    if (auto* lines = dynamic_cast<TStrListProp*>(FTextProp)) {
        QStringList items = lines->Items();
        // An empty list gets the name as its only line; otherwise only the first line is replaced.
        if (items.isEmpty())
            items << UniqName();
        else
            items[0] = UniqName();
        lines->setItems(items);
    } else if (auto* text = dynamic_cast<TStrProp*>(FTextProp)) {
        text->setValue(UniqName());
    }
}

void TFlexWidget::KeepIconSize()
{
    // setWidth leads back here through PropChanged; FSizing stops that loop, and the rollback
    // clears it when the function returns.
    if (FSizing || (Width() == WidgetIconSize && Height() == WidgetIconSize))
        return;
    QScopedValueRollback<bool> guard(FSizing, true);
    setWidth(WidgetIconSize);
    setHeight(WidgetIconSize);
}

void TFlexWidget::PropReadOnly(TCustomProp* Prop, bool& IsReadOnly)
{
    TFlexBox::PropReadOnly(Prop, IsReadOnly);
    // Loading and KeepIconSize itself may still set the size.
    if (IsFixedSize() && (Prop == FWidthProp || Prop == FHeightProp) && !IsLoading() && !FSizing)
        IsReadOnly = true;
}

bool TFlexWidget::ChangesOthers(const TCustomProp* Prop) const
{
    // Only a rename changes others, and only for a widget that has a text.
    return Prop == FNameProp && FTextProp;
}

void TFlexWidget::BeginChangeStep(TCustomProp* Prop)
{
    // Nothing opens while a step is already open, for a change without consequences, while
    // loading, or during creation or destruction.
    if (FStepProp || !ChangesOthers(Prop) || IsLoading() || (State() & (fsCreating | fsDestroying)))
        return;
    THistory* history = History();
    // If the history is not recording or a group is already open, the change falls into the outer
    // group.
    if (!history || !history->IsRecordable() || history->Group())
        return;
    // FStepProp is set only when the group really opened, so EndChangeStep closes only groups
    // opened here.
    if (FOwner->PanelHistory()->BeginPanelGroup(&TPanelPropsHistoryGroupClass))
        FStepProp = Prop;
}

void TFlexWidget::EndChangeStep(TCustomProp* Prop)
{
    if (Prop != FStepProp)
        return;
    FStepProp = nullptr;
    FOwner->PanelHistory()->EndPanelGroup(&TPanelPropsHistoryGroupClass);
}

// ------------------------------------------------------------------ painting

void TFlexWidget::Paint(QPainter& Canvas, const TPaintContext& Context)
{
    TFlexObjectList* list = RefObjectList();
    // When the list draws a picture, the widget's own face is skipped.
    if (list && list->PaintPicture(Canvas, Context, PixelRect(Context), CentredPicture(), false))
        return;
    PaintWidget(Canvas, Context);
}

void TFlexWidget::PaintWidget(QPainter& Canvas, const TPaintContext& Context)
{
    TFlexBox::Paint(Canvas, Context);
}

void TFlexWidget::PaintText(QPainter& Canvas, const TPaintContext& Context, const QRectF& Area, const QString& Text,
                            int Align) const
{
    if (!FFontProp || Text.isEmpty() || !CanMeasureText())
        return;
    // The entries follow the "Alignment" index order; qBound sends an out-of-range index to the
    // nearest end, so 5 aligns right.
    static const Qt::Alignment flags[] = {Qt::AlignHCenter, Qt::AlignLeft, Qt::AlignRight};
    Canvas.save();
    // The font is set up for the context's zoom.
    FFontProp->Setup(&Canvas, Context.Scale);
    Canvas.drawText(Area, int(flags[qBound(0, Align, 2)] | Qt::AlignVCenter) | Qt::TextSingleLine, Text);
    Canvas.restore();
}

void TFlexWidget::PaintPlate(QPainter& Canvas, const TPaintContext& Context, const QRectF& Area, qint32 Fill,
                             bool Outline) const
{
    Canvas.save();
    double pen = 0;
    if (Outline)
        pen = SetupOutline(Canvas, FColors.Pen, Context);
    else
        Canvas.setPen(Qt::NoPen);
    Canvas.setBrush(ColorToQColor(Fill));
    // Without an outline the pen is 0 and the rectangle fills Area exactly.
    Canvas.drawRect(Area.adjusted(pen / 2, pen / 2, -pen / 2, -pen / 2));
    Canvas.restore();
}

QRectF TFlexWidget::MarkRect(const TPaintContext& Context, qint32 Size) const
{
    const QRectF area = PixelRect(Context);
    // Size is taken as thousands of document units (Size 12 is 12000 units), at least one, and
    // never taller than the widget.
    const double side = std::min(Context.ToPixels(qint64(std::max(Size, 1)) * 1000), area.height());
    // The left gap is 2000 units, but at most a quarter of the width.
    const double gap = std::min(Context.ToPixels(2000), area.width() / 4);
    return QRectF(area.left() + gap, area.center().y() - side / 2, side, side);
}

void TFlexWidget::PaintMarkCaption(QPainter& Canvas, const TPaintContext& Context, const QRectF& Mark) const
{
    const QRectF area = PixelRect(Context);
    // The caption starts after the mark plus twice its gap: a 12-pixel mark at a gap of 4 starts
    // the text 24 pixels from the left.
    const double left = Mark.right() + (Mark.left() - area.left()) * 2;
    PaintText(Canvas, Context, QRectF(left, area.top(), area.right() - left, area.height()), Caption(), 1);
}

// ------------------------------------------------------------ renaming tags

namespace {

// Depth first, children before their parent.
void collectTagNames(TFlexControl* Control, const QString& OldName, std::vector<TTagNameProp*>& Found)
{
    // Children are visited before their parent, so grouped widgets are found too.
    for (int i = 0; i < Control->Count(); ++i)
        collectTagNames(Control->Control(i), OldName, Found);
    auto* tag = dynamic_cast<TTagNameProp*>(Control->Props()->ByName(QStringLiteral("TagName")));
    if (tag && SameName(tag->Value(), OldName))
        Found.push_back(tag);
}

} // namespace

int ChangeTagNameInWidgets(TFlexPanel* Panel, const QString& OldName, const QString& NewName)
{
    // Names that differ only in case count as the same, so such a rename does nothing.
    if (!Panel || OldName.isEmpty() || NewName.isEmpty() || SameName(OldName, NewName))
        return 0;
    std::vector<TTagNameProp*> found;
    // Every match is collected before any value changes.
    for (int i = 0; i < Panel->Schemes()->Count(); ++i)
        collectTagNames(Panel->Schemes()->Control(i), OldName, found);
    if (found.empty())
        return 0;
    // The step object lives until the function returns, so all the renames fall into one undo
    // group.
    TPanelStep step(Panel, &TPanelPropsHistoryGroupClass);
    int changed = 0;
    for (TTagNameProp* tag : found) {
        tag->setValue(NewName);
        // Only properties that hold NewName after the assignment are counted.
        changed += tag->Value() == NewName ? 1 : 0;
    }
    return changed;
}

int ChangeTagNameInWidgets(const std::vector<TFlexPanel*>& Panels, const QString& OldName, const QString& NewName)
{
    int changed = 0;
    // The counts of all panels are added up; a null panel adds 0.
    for (TFlexPanel* panel : Panels)
        changed += ChangeTagNameInWidgets(panel, OldName, NewName);
    return changed;
}
