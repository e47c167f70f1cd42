/*
 * Emits the C code for the three widgets that are pressed and released: text push buttons, bit
 * buttons and hot spots. Each kind's DeclareWidget writes its widget structure, which names a
 * click handler and "hmi_On" + U + "Release". DeclareFunction defines those two handlers, and
 * DeclareHeader declares them in _frame0.h, so the three must use the same names. The shared
 * helpers of TButtonRenderEngine choose each line by frame style: StandardEvent is empty in
 * "SoftPLC" style and T() is empty in "Standard" style, so a frame gets either the user's handlers
 * or the tag writes.
 */
#include "render/uRenderEngineButtons.h"

#include "document/uFlexBitButton.h"
#include "document/uFlexHotSpotWidget.h"
#include "document/uFlexTextPushButton.h"
#include "project/uFStrings.h"
#include "render/uRenderVector.h"

#include <algorithm>

namespace {

// Gives the indentation of the emitted lines: ACount spaces.
QString Blanks(int ACount)
{
    return QString(ACount, QLatin1Char(' '));
}

// A whole-number property of the widget that only some frames give it
// (0 without it).
quint32 LongWordProp(TFlexControl* AControl, const QString& AName)
{
    // The cast yields null when the property is absent or is of another type, and then the value
    // is 0.
    const auto* prop = dynamic_cast<const TLongWordProp*>(AControl->Props()->ByName(AName));
    return prop ? prop->Value() : 0;
}

} // namespace

// ---------------------------------------------------------------- TButtonRenderEngine

void TButtonRenderEngine::ClickHandler(TFStrings& AText, const QString& AHead, int ATagIndent) const
{
    AText.Add(AHead);
    AText.Add(QStringLiteral("{"));
    // In "SoftPLC" style the event is always empty, so the tag write runs. In "Standard" style
    // without an "OnClick" text the tag is empty too, so the handler's body stays empty.
    const QString event = StandardEvent(QStringLiteral("OnClick"));
    if (!event.isEmpty())
        AText.Add(QStringLiteral("  %s(pWidget);"), event);
    else
        TagWrite(AText, ATagIndent, QStringLiteral("1"));
    AText.Add(QStringLiteral("}"));
}

void TButtonRenderEngine::ReleaseHead(TFStrings& AText) const
{
    // This name has to match the release handler that DeclareWidget names and that
    // HandlerDeclarations declares.
    AText.Add(QStringLiteral("void hmi_On%sRelease(%s)"), U(), Proto());
    AText.Add(QStringLiteral("{"));
}

void TButtonRenderEngine::ReleaseHandler(TFStrings& AText, int ATagIndent) const
{
    ReleaseHead(AText);
    ReleaseEvent(AText);
    // With a target frame, the release switches frames and emits no write of 0 to the tag.
    if (TargetFrame())
        GotoTarget(AText, 2);
    else
        TagWrite(AText, ATagIndent, QStringLiteral("0"));
    AText.Add(QStringLiteral("}"));
    AText.Add(QString());
}

void TButtonRenderEngine::ReleaseEvent(TFStrings& AText) const
{
    const QString event = StandardEvent(QStringLiteral("OnRelease"));
    if (!event.isEmpty())
        AText.Add(QStringLiteral("  %s(pWidget);"), event);
}

void TButtonRenderEngine::GotoTarget(TFStrings& AText, int AIndent) const
{
    // Checks for a target on its own, so callers such as the hot spot can call it without checking
    // first. The frame's name goes through QuotedText so that it stays inside the C string.
    if (const TFlexControl* target = TargetFrame())
        AText.Add(QStringLiteral("%shmi_GotoFrameByName(\"%s\");"), Blanks(AIndent), QuotedText(target->Name()));
}

void TButtonRenderEngine::TagWrite(TFStrings& AText, int AIndent, const QString& AValue) const
{
    const QString tag = T();
    // In "Standard" style the tag is empty, so nothing is written.
    if (!tag.isEmpty())
        AText.Writeln(QStringLiteral("%sVAR_WRITE_DEVICE(%s, %s);"), Blanks(AIndent), tag, AValue);
}

void TButtonRenderEngine::HandlerDeclarations(TFStrings& AText, const QString& AClick) const
{
    // The click handler's name is passed in because the hot spot's name carries an extra "hmi_"
    // prefix.
    AText.Add(QStringLiteral("extern void %s(%s);"), AClick, Proto());
    AText.Add(QStringLiteral("extern void hmi_On%sRelease(%s);"), U(), Proto());
    AText.Add(QString());
}

// ---------------------------------------------------------------- text push button

TTextPushButtonRenderEngine::TTextPushButtonRenderEngine(TFlexTextPushButton* AButton, const TFrameRender& AFrame)
    : TButtonRenderEngine(AButton, AFrame), FButton(AButton)
{
}

QString TTextPushButtonRenderEngine::StyleText(const TWidgetImageList& AImages) const
{
    QString style;
    // With an image list the button draws its pictures and no text flags are set. Without one it
    // is a filled, outlined text button.
    if (AImages.Present()) {
        style = QStringLiteral("PB_STYLE_IMG");
        if (AImages.Transparent)
            style += QStringLiteral(" | PB_STYLE_TP");
    } else {
        style = QStringLiteral("PB_STYLE_TEXT_OPAQUE | PB_STYLE_TEXT | PB_STYLE_OUTLINE | PB_STYLE_FILL");
        // Alignment 1 adds left text and 2 adds right text. Any other value adds no alignment
        // flag.
        if (FButton->Alignment() == 1)
            style += QStringLiteral(" | PB_STYLE_TEXT_LEFT");
        else if (FButton->Alignment() == 2)
            style += QStringLiteral(" | PB_STYLE_TEXT_RIGHT");
    }
    style += VisibleEnabled(QStringLiteral(" | PB_AOPT_VISIBLE"), QStringLiteral(" | PB_AOPT_ENABLED"));
    // A frame without the property reads as 0, so its button gets no auto repeat.
    if (LongWordProp(FButton, QStringLiteral("AutoRepeatPeriod")) != 0)
        style += QStringLiteral(" | PB_STYLE_AUTO_REPEAT");
    return style;
}

void TTextPushButtonRenderEngine::DeclareWidget(TFStrings& AText)
{
    const TWidgetImageList images = ImageList();
    // A circular button is given by its centre and radius, computed in half pixels and rounded to
    // even. For example, X 10 and W 25 give 45 halves, so the centre x is 22. With min(W, H) equal
    // to 25, the radius is 12.
    if (FButton->IsCircular()) {
        AText.Add(QStringLiteral("CircularButton(%s,"), U());
        AText.Add(QStringLiteral("  WIDGET_ROOT, 0, 0, HMI_DISPLAY_DRIVER_PTR, %d, %d, %d,"), RoundHalves(2 * X() + W()),
                  RoundHalves(2 * Y() + H()), RoundHalves(std::min(W(), H())));
    } else {
        AText.Add(QStringLiteral("RectangularButton(%s,"), U());
        AText.Add(QStringLiteral("  WIDGET_ROOT, 0, 0, HMI_DISPLAY_DRIVER_PTR, %d, %d, %d, %d,"), X(), Y(), W(), H());
    }
    AText.Add(QStringLiteral("  %s,"), StyleText(images));
    AText.Add(QStringLiteral("  %s, %s, %s, %s,"), PanelColor(FButton->FillColor()), PanelColor(FButton->PressFillColor()),
              PanelColor(FButton->OutlineColor()), FontColor());
    // With an image list the caption is emptied. The two auto-repeat values are divided by 10 with
    // integer division, so 255 gives 25.
    AText.Add(QStringLiteral("  %s, \"%s\", %s, %d, %d,"), FontName(), images.Present() ? QString() : CaptionText(),
              images.Name, qint64(LongWordProp(FButton, QStringLiteral("AutoRepeatThreshold")) / 10),
              qint64(LongWordProp(FButton, QStringLiteral("AutoRepeatPeriod")) / 10));
    // The last two values are the image list's count minus one and its count. Without a list they
    // are -1 and 0.
    AText.Add(QStringLiteral("  %s, hmi_On%sRelease, %d, 0, %d, %d);"), ClickHandlerName(), U(), FButton->Aux(),
              images.Count - 1, images.Count);
}

void TTextPushButtonRenderEngine::DeclareFunction(TFStrings& AText)
{
    DisplayStub(AText);
    // Tag writes in these handlers are indented by 5 blanks. The display stub comes first, then
    // the release handler and then the click handler.
    ReleaseHandler(AText, 5);
    ClickHandler(AText, Fmt(QStringLiteral("void %s(%s)"), ClickHandlerName(), Proto()), 5);
    AText.Add(QString());
    AText.Add(QString());
}

void TTextPushButtonRenderEngine::DeclareHeader(TFStrings& AText)
{
    AText.Add(QStringLiteral("extern tPushButtonWidget %s;"), U());
    // Only the text push button declares this paint function: "_" followed by hmi_OnUPaint, taking
    // a widget pointer and an unsigned long.
    AText.Add(QStringLiteral("extern void _%s(%s);"), Handler(QStringLiteral("Paint")), QStringLiteral("tWidget *, unsigned long"));
    HandlerDeclarations(AText, ClickHandlerName());
}

// ---------------------------------------------------------------- bit button

TFlexBitButtonRenderEngine::TFlexBitButtonRenderEngine(TFlexBitButton* AButton, const TFrameRender& AFrame)
    : TButtonRenderEngine(AButton, AFrame)
{
}

void TFlexBitButtonRenderEngine::DeclareWidget(TFStrings& AText)
{
    AText.Add(QStringLiteral("RectangularButton(%s, WIDGET_ROOT, 0, 0, HMI_DISPLAY_DRIVER_PTR,"), U());
    // The bit button uses fixed silver colours and no font or caption.
    AText.Add(QStringLiteral("  %d, %d, %d, %d, PB_STYLE_FILL|PB_STYLE_IMG %s, ClrSilver, ClrSilver, 0, ClrSilver,"), X(), Y(),
              W(), H(), VisibleEnabled(QStringLiteral("|PB_AOPT_VISIBLE"), QStringLiteral("|PB_AOPT_ENABLED")));
    // Its picture comes from an array named "ImageArr_" followed by U, and its last two values are
    // fixed at 1 and 2.
    AText.Add(QStringLiteral("  0, 0, %s, 0, 0,"), QStringLiteral("ImageArr_") + U());
    AText.Add(QStringLiteral("  %s, hmi_On%sRelease, %d, 0, 1, 2);"), ClickHandlerName(), U(), Widget()->Aux());
}

void TFlexBitButtonRenderEngine::DeclareFunction(TFStrings& AText)
{
    DisplayStub(AText);
    AText.Add(QString());
    // Unlike the text push button, the bit button has an empty line after the display stub, and
    // its tag writes are indented by 6 blanks.
    ReleaseHandler(AText, 6);
    ClickHandler(AText, Fmt(QStringLiteral("void %s(%s) "), ClickHandlerName(), Proto()), 6);
    AText.Add(QString());
}

void TFlexBitButtonRenderEngine::DeclareHeader(TFStrings& AText)
{
    AText.Add(QStringLiteral("extern tPushButtonWidget %s;"), U());
    HandlerDeclarations(AText, ClickHandlerName());
}

// ---------------------------------------------------------------- hot spot

TFlexHotSpotWidgetRenderEngine::TFlexHotSpotWidgetRenderEngine(TFlexHotSpotWidget* AHotSpot, const TFrameRender& AFrame)
    : TButtonRenderEngine(AHotSpot, AFrame)
{
}

void TFlexHotSpotWidgetRenderEngine::DeclareWidget(TFStrings& AText)
{
    AText.Add(QStringLiteral("HotSpot(%s, WIDGET_ROOT, 0, 0, HMI_DISPLAY_DRIVER_PTR,"), U());
    // A hot spot has only the enabled option; it has no visibility flag.
    AText.Add(QStringLiteral("  %d, %d, %d, %d, %s, ClrSilver, ClrSilver, 0, ClrSilver,"), X(), Y(), W(), H(),
              Widget()->Enabled() ? QStringLiteral("HS_AOPT_ENABLED") : QStringLiteral("0"));
    AText.Add(QStringLiteral("  g_pFontCm20, \"-\", NULL, NULL, 0, 0,"));
    // The click handler here is "hmi_" + hmi_OnUClick. DeclareFunction and DeclareHeader add the
    // same prefix.
    AText.Add(QStringLiteral("  hmi_%s, hmi_On%sRelease, %d, 0, 0);"), ClickHandlerName(), U(), Widget()->Aux());
}

void TFlexHotSpotWidgetRenderEngine::DeclareFunction(TFStrings& AText)
{
    DisplayStub(AText);
    // The hot spot builds its release handler by hand, in its own order. The write of 0 comes
    // first and is made even when there is a target frame. After it come the user's "OnRelease"
    // handler and the frame switch, indented by 3 blanks.
    ReleaseHead(AText);
    TagWrite(AText, 5, QStringLiteral("0"));
    ReleaseEvent(AText);
    GotoTarget(AText, 3);
    AText.Add(QStringLiteral("}"));
    AText.Add(QString());
    ClickHandler(AText, Fmt(QStringLiteral("void hmi_%s(%s)"), ClickHandlerName(), Proto()), 5);
    AText.Add(QString());
    AText.Add(QString());
}

void TFlexHotSpotWidgetRenderEngine::DeclareHeader(TFStrings& AText)
{
    AText.Add(QStringLiteral("extern tHotSpotWidget %s;"), U());
    HandlerDeclarations(AText, QStringLiteral("hmi_") + ClickHandlerName());
}
