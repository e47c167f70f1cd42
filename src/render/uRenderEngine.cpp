/*
 * Holds the shared helpers for widget rendering, the base engine that writes a widget's C code,
 * and the factory that chooses an engine per control. TWidgetRenderEngine appends C lines to a
 * TFStrings: adding and removing the widget, its handlers, its display function and its image
 * list. It derives the widget's position and size from thousandth-pixel coordinates. Whether the
 * widget's frame is a ladder program (IsSoftPLC) decides whether handlers call user events or
 * write the bound tag. RenderEngine tries each widget type in a fixed order and falls back to the
 * plain TRenderEngine.
 */
#include "render/uRenderEngine.h"

#include "document/uFlexBitButton.h"
#include "document/uFlexCheckBoxWidget.h"
#include "document/uFlexHotSpotWidget.h"
#include "document/uFlexLabelWidget.h"
#include "document/uFlexObjectList.h"
#include "document/uFlexPaintBox.h"
#include "document/uFlexRadioButton.h"
#include "document/uFlexScheme.h"
#include "document/uFlexSliderWidget.h"
#include "document/uFlexTextPushButton.h"
#include "document/uFlexTimer.h"
#include "project/uCText.h"
#include "project/uFStrings.h"
#include "render/uDrawImage.h"
#include "render/uRenderCommon.h"
#include "render/uRenderEngineButtons.h"
#include "render/uRenderEngineRadio.h"
#include "render/uRenderEngineSystem.h"
#include "render/uRenderEngineValues.h"
#include "render/uRenderState.h"
#include "render/uRenderVector.h"

namespace {

// The sum of a coordinate in whole pixels over the control and the groups
// that enclose it (up to its frame).
qint64 PanelOffset(const TFlexControl* AControl, qint32 (TFlexControl::*ACoordinate)() const)
{
    // Each level is truncated separately before summing. A child at Left 1500 in a group at Left
    // 2500 gives 1 + 2 = 3, not 4. The frame's own offset is never added.
    qint64 sum = 0;
    for (const TFlexControl* c = AControl; c && !dynamic_cast<const TFlexCustomScheme*>(c); c = c->Parent())
        sum += (c->*ACoordinate)() / 1000;
    return sum;
}

} // namespace

QString QuotedText(const QString& AText)
{
    return CStringLiteralText(AText);
}

qint64 RoundHalves(qint64 AHalves)
{
    // AHalves counts half pixels and is rounded to the nearest whole, ties to even. Division
    // truncates toward zero: 5 gives 2, 7 gives 4, -5 gives -2, -7 gives -4.
    qint64 whole = AHalves / 2;
    if (AHalves % 2 != 0) {
        // Between whole and its neighbour away from zero: take the even one.
        const qint64 other = AHalves < 0 ? whole - 1 : whole + 1;
        whole = whole % 2 == 0 ? whole : other;
    }
    return whole;
}

// ---------------------------------------------------------------- TWidgetRenderEngine

TWidgetRenderEngine::TWidgetRenderEngine(TFlexWidget* AWidget, const TFrameRender& AFrame)
    : TRenderEngine(AWidget, AFrame), FWidget(AWidget)
{
}

void TWidgetRenderEngine::AddWidget(TFStrings& AText)
{
    // The widget's unique name is the C structure added to the root.
    AText.Add(QStringLiteral("  WidgetAdd(WIDGET_ROOT, (tWidget *)&%s);"), U());
}

void TWidgetRenderEngine::RemoveWidget(TFStrings& AText)
{
    AText.Add(QStringLiteral("  WidgetRemove((tWidget *)(&%s));"), U());
}

QString TWidgetRenderEngine::U() const
{
    return FWidget->UniqName();
}

qint64 TWidgetRenderEngine::X() const
{
    return PanelOffset(FWidget, &TFlexControl::Left);
}

qint64 TWidgetRenderEngine::Y() const
{
    return PanelOffset(FWidget, &TFlexControl::Top);
}

int TWidgetRenderEngine::W() const
{
    // Width and height are truncated to whole pixels, like the offsets.
    return FWidget->Width() / 1000;
}

int TWidgetRenderEngine::H() const
{
    return FWidget->Height() / 1000;
}

bool TWidgetRenderEngine::IsSoftPLC() const
{
    // A parent scheme that is not a TFlexScheme counts as not a ladder program.
    const auto* frame = dynamic_cast<const TFlexScheme*>(FWidget->ParentScheme());
    return frame && frame->ProgramStyle() == ps_Ladder;
}

QString TWidgetRenderEngine::T() const
{
    // Outside ladder frames the tag is empty, so no display code is written for it.
    return IsSoftPLC() ? BoundTag(FWidget) : QString();
}

bool TWidgetRenderEngine::HasEvent(const QString& AName) const
{
    // This is true whenever an event property exists, even if its text is empty.
    return dynamic_cast<TEventCodeProp*>(FWidget->Props()->ByName(AName)) != nullptr;
}

QString TWidgetRenderEngine::EventText(const QString& AName) const
{
    return ::EventText(FWidget, AName);
}

QString TWidgetRenderEngine::StandardEvent(const QString& AName) const
{
    // In ladder frames standard events are suppressed; the tag takes their place.
    return IsSoftPLC() ? QString() : EventText(AName);
}

QString TWidgetRenderEngine::Handler(const QString& AKind) const
{
    // For U "btn1" and kind "Click", this gives "hmi_Onbtn1Click".
    return QStringLiteral("hmi_On") + U() + AKind;
}

QString TWidgetRenderEngine::Proto() const
{
    return FWidget->Proto();
}

QString TWidgetRenderEngine::FontName() const
{
    return FFrame.Fonts.PanelFontName(FWidget->Font());
}

QString TWidgetRenderEngine::FontColor() const
{
    // A widget without a font gets colour 0.
    return PanelColor(FWidget->Font() ? FWidget->Font()->Color() : 0);
}

TWidgetImageList TWidgetRenderEngine::ImageList() const
{
    TWidgetImageList result;
    const TFlexObjectList* list = FWidget->RefObjectList();
    // The picture pass makes no array for a list without entries or for a
    // widget without area: such a widget shows no pictures.
    if (!list || list->Objects()->LinesCount() == 0 || W() <= 0 || H() <= 0)
        return result;
    // Name and count are set only after the checks above, so an empty result means the widget
    // shows no pictures.
    result.Name = ImageListName(FWidget, list);
    result.Count = list->Objects()->LinesCount();
    result.Transparent = FFrame.Images.IsTransparentList(list);
    return result;
}

QString TWidgetRenderEngine::VisibleEnabled(const QString& AVisible, const QString& AEnabled) const
{
    QString text;
    // AVisible comes first, then AEnabled, each only when its flag is set.
    if (FWidget->Visible())
        text += AVisible;
    if (FWidget->Enabled())
        text += AEnabled;
    return text;
}

QString TWidgetRenderEngine::CaptionText() const
{
    return QuotedText(FWidget->Caption());
}

TFlexControl* TWidgetRenderEngine::TargetFrame() const
{
    return FWidget->Reference();
}

void TWidgetRenderEngine::DisplayStub(TFStrings& AText) const
{
    const QString tag = T();
    if (tag.isEmpty())
        return;
    // The stub is written only for a bound tag, and its body is empty.
    AText.Add(QStringLiteral("static void %s_display_%s(PVAR pv)"), U(), tag);
    AText.Add(QStringLiteral("{ "));
    AText.Add(QStringLiteral("}"));
}

void TWidgetRenderEngine::DisplayFunction(TFStrings& AText, const QStringList& ABody) const
{
    AText.Add(QStringLiteral("static void %s_display_%s(PVAR pv)"), U(), T());
    AText.Add(QStringLiteral("{"));
    // The body lines are indented one level inside the braces.
    AText.tab();
    for (const QString& line : ABody)
        AText.Writeln(line);
    AText.untab();
    AText.Add(QStringLiteral("}"));
}

void TWidgetRenderEngine::ValueHandler(TFStrings& AText, const QString& AHead, const QString& AEvent,
                                       const QString& AArguments, const QString& ATagWrite, const QStringList& ADisplay) const
{
    AText.Add(AHead);
    AText.Add(QStringLiteral("{"));
    // Outside ladder frames, the handler calls the user event with AArguments if one is set, then
    // ends with two blank lines and no display function.
    if (!IsSoftPLC()) {
        const QString event = EventText(AEvent);
        if (!event.isEmpty())
            AText.Add(QStringLiteral("  %s(%s);"), event, AArguments);
        AText.Add(QStringLiteral("}"));
        AText.Add(QString());
        AText.Add(QString());
        return;
    }
    const QString tag = T();
    // In a ladder frame, ATagWrite is a format that takes the tag. An unbound widget gets an empty
    // handler and no display function.
    if (!tag.isEmpty())
        AText.Writeln(ATagWrite, tag);
    AText.Add(QStringLiteral("}"));
    AText.Writeln();
    if (!tag.isEmpty())
        DisplayFunction(AText, ADisplay);
}

// ---------------------------------------------------------------- factory

namespace {

template <class TEngine, class TWidget>
std::shared_ptr<IRenderEngine> EngineOf(TFlexControl* AControl, const TFrameRender& AFrame)
{
    // A failed cast gives null, so the factory loop tries the next entry.
    if (auto* widget = dynamic_cast<TWidget*>(AControl))
        return std::make_shared<TEngine>(widget, AFrame);
    return nullptr;
}

} // namespace

std::shared_ptr<IRenderEngine> RenderEngine(TFlexControl* AControl, const TFrameRender& AFrame)
{
    using TFactory = std::shared_ptr<IRenderEngine> (*)(TFlexControl*, const TFrameRender&);
    // The first entry whose cast succeeds wins. If one listed widget class derives from another,
    // its place in this list decides which engine it gets.
    static const TFactory factories[] = {
        EngineOf<TTextPushButtonRenderEngine, TFlexTextPushButton>,
        EngineOf<TFlexBitButtonRenderEngine, TFlexBitButton>,
        EngineOf<TFlexHotSpotWidgetRenderEngine, TFlexHotSpotWidget>,
        EngineOf<TSliderWidgetRenderEngine, TFlexSliderWidget>,
        EngineOf<TFlexCheckBoxWidgetRenderEngine, TFlexCheckBoxWidget>,
        EngineOf<TFlexLabelWidgetRenderEngine, TFlexLabelWidget>,
        EngineOf<TFlexTimerRenderEngine, TFlexTimer>,
        EngineOf<TFlexPaintBoxRenderEngine, TFlexPaintBox>,
        EngineOf<TFlexRadioButtonRenderEngine, TFlexRadioButton>,
    };
    for (const TFactory make : factories)
        if (auto engine = make(AControl, AFrame))
            return engine;
    // A control that matches no entry gets the plain base engine.
    return std::make_shared<TRenderEngine>(AControl, AFrame);
}
