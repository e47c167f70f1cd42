#include "render/uRenderEngineSystem.h"

#include "document/uFlexPaintBox.h"
#include "document/uFlexTimer.h"
#include "project/uFStrings.h"

namespace {

// The handler a timer or paint box hands to its widget structure,
// "hmi_" + "hmi_OnU<kind>": its function calls the user's handler of the
// event with AArguments when there is one, and its declaration has no
// empty line after it.
void DefineHandler(TFStrings& AText, const QString& AHandler, const QString& AProto, const QString& AEvent,
                   const QString& AArguments)
{
    AText.Add(QStringLiteral("void hmi_%s(%s)"), AHandler, AProto);
    AText.Add(QStringLiteral("{"));
    if (!AEvent.isEmpty())
        AText.Add(QStringLiteral("  %s(%s);"), AEvent, AArguments);
    AText.Add(QStringLiteral("}"));
    AText.Add(QString());
    AText.Add(QString());
}

void DeclareHandler(TFStrings& AText, const QString& AType, const QString& AName, const QString& AHandler,
                    const QString& AProto)
{
    AText.Add(QStringLiteral("extern %s %s;"), AType, AName);
    AText.Add(QStringLiteral("extern void hmi_%s(%s);"), AHandler, AProto);
}

} // namespace

// ---------------------------------------------------------------- timer

TFlexTimerRenderEngine::TFlexTimerRenderEngine(TFlexTimer* ATimer, const TFrameRender& AFrame)
    : TWidgetRenderEngine(ATimer, AFrame), FTimer(ATimer)
{
}

void TFlexTimerRenderEngine::DeclareWidget(TFStrings& AText)
{
    AText.Add(QStringLiteral("TimerWidget(%s, WIDGET_ROOT, 0, 0, HMI_DISPLAY_DRIVER_PTR, 0, 0, 32, 32,"), U());
    AText.Add(QStringLiteral("  %s, %d, 0, hmi_%s);"),
              FTimer->Enabled() ? QStringLiteral("TS_STYLE_TIMER_ENABLED") : QStringLiteral("0"), FTimer->Interval(),
              Handler(QStringLiteral("Execute")));
}

// The widget structure names the handler in every style, so it is defined
// in every style: a "SoftPLC" frame's timer has no event and gets an empty one.
void TFlexTimerRenderEngine::DeclareFunction(TFStrings& AText)
{
    DefineHandler(AText, Handler(QStringLiteral("Execute")), Proto(), EventText(QStringLiteral("OnExecute")),
                  QStringLiteral("pWidget"));
}

void TFlexTimerRenderEngine::DeclareHeader(TFStrings& AText)
{
    DeclareHandler(AText, QStringLiteral("tTimerWidget"), U(), Handler(QStringLiteral("Execute")), Proto());
}

// ---------------------------------------------------------------- paint box

TFlexPaintBoxRenderEngine::TFlexPaintBoxRenderEngine(TFlexPaintBox* APaintBox, const TFrameRender& AFrame)
    : TWidgetRenderEngine(APaintBox, AFrame)
{
}

void TFlexPaintBoxRenderEngine::DeclareWidget(TFStrings& AText)
{
    AText.Add(QStringLiteral("PaintBoxWidget(%s, WIDGET_ROOT, 0, 0, HMI_DISPLAY_DRIVER_PTR, %d, %d, %d, %d,"), U(), X(), Y(),
              W(), H());
    AText.Add(QStringLiteral("  0, hmi_%s);"), Handler(QStringLiteral("Paint")));
}

void TFlexPaintBoxRenderEngine::DeclareFunction(TFStrings& AText)
{
    DefineHandler(AText, Handler(QStringLiteral("Paint")), Proto(), EventText(QStringLiteral("OnPaint")),
                  QStringLiteral("pWidget, pContext"));
}

void TFlexPaintBoxRenderEngine::DeclareHeader(TFStrings& AText)
{
    DeclareHandler(AText, QStringLiteral("tPaintBoxWidget"), U(), Handler(QStringLiteral("Paint")), Proto());
}
