/*
 * Generates C declarations, callbacks and header lines for sliders, check boxes and canvas labels,
 * each widget's text built from its document properties. Each engine writes its widget's struct
 * initializer in DeclareWidget, its callback and tag display function in DeclareFunction, and
 * matching extern lines in DeclareHeader; the check box also writes its add call in AddWidget. The
 * callback name produced by Handler in DeclareWidget must match the one DeclareFunction defines
 * and DeclareHeader exports. Colours pass through PanelColor, and fonts through FontName and
 * FontColor.
 */
#include "render/uRenderEngineValues.h"

#include "document/uFlexCheckBoxWidget.h"
#include "document/uFlexLabelWidget.h"
#include "document/uFlexSliderWidget.h"
#include "project/uFStrings.h"
#include "project/uQQ.h"
#include "render/uRenderContext.h"
#include "render/uRenderState.h"
#include "render/uRenderVector.h"

namespace {

// A colour property of the control by name (white without it).
qint32 ColorProp(TFlexControl* AControl, const QString& AName)
{
    // A missing property and one of another type both end as a null pointer after the cast, so
    // either yields white.
    const auto* prop = dynamic_cast<const TColorProp*>(AControl->Props()->ByName(AName));
    return prop ? prop->Value() : 0xFFFFFF;
}

// A number property of the control by name (0 without it).
qint32 IntProp(TFlexControl* AControl, const QString& AName)
{
    const auto* prop = dynamic_cast<const TIntProp*>(AControl->Props()->ByName(AName));
    return prop ? prop->Value() : 0;
}

} // namespace

// ---------------------------------------------------------------- slider

TSliderWidgetRenderEngine::TSliderWidgetRenderEngine(TFlexSliderWidget* ASlider, const TFrameRender& AFrame)
    : TWidgetRenderEngine(ASlider, AFrame), FSlider(ASlider)
{
}

// Each fragment ends in " |" because DeclareWidget writes it between a line opening the style
// expression with "(" and a line that closes it. Example: a vertical slider with opaque pictures
// gets "SL_STYLE_VERTICAL |", the VisibleEnabled part, then " SL_STYLE_BACKG_IMG | SL_STYLE_IMG
// |".
QString TSliderWidgetRenderEngine::Options(const TWidgetImageList& AImages) const
{
    QString options;
    if (FSlider->Vertical())
        options += QStringLiteral("SL_STYLE_VERTICAL |");
    options += VisibleEnabled(QStringLiteral(" SL_AOPT_VISIBLE |"), QStringLiteral(" SL_AOPT_ENABLED |"));
    if (AImages.Present()) {
        options += QStringLiteral(" SL_STYLE_BACKG_IMG | SL_STYLE_IMG |");
        if (AImages.Transparent)
            options += QStringLiteral("SL_STYLE_TP | ");
    }
    return options;
}

void TSliderWidgetRenderEngine::ColorLine(TFStrings& AText) const
{
    TQV local;
    // With no shared macro table the values go to a local one that is discarded afterwards. With a
    // shared table, each slider overwrites the same five names, so the values must be set right
    // before qqv reads them.
    IQV& macros = FFrame.Render.Macros ? *FFrame.Render.Macros : local;
    macros.setValue(QStringLiteral("FillColor"), PanelColor(FSlider->FillColor()));
    macros.setValue(QStringLiteral("BackgroundFillColor"), PanelColor(FSlider->BackgroundFillColor()));
    macros.setValue(QStringLiteral("OutlineColor"), PanelColor(FSlider->OutlineColor()));
    macros.setValue(QStringLiteral("TextColor"), FontColor());
    // The background text colour is read by property name, so a slider without that property gets
    // white.
    macros.setValue(QStringLiteral("BackgroundTextColor"), PanelColor(ColorProp(FSlider, QStringLiteral("BackgroundTextColor"))));
    AText.qqv(QStringLiteral("  $FillColor, $BackgroundFillColor, $OutlineColor, $TextColor, $BackgroundTextColor,"), macros);
}

void TSliderWidgetRenderEngine::DeclareWidget(TFStrings& AText)
{
    const TWidgetImageList images = ImageList();
    AText.Add(QStringLiteral("tSliderWidget %s = SliderStruct(WIDGET_ROOT, 0, 0,"), U());
    AText.Add(QStringLiteral("  HMI_DISPLAY_DRIVER_PTR, %d, %d, %d, %d,   %d, %d, %d,"), X(), Y(), W(), H(), FSlider->Min(),
              FSlider->Max(), FSlider->Position());
    // The style expression spans three or four lines: this opening, the optional options, and the
    // closing line. An empty options string writes no line at all.
    AText.Add(QStringLiteral("  (SL_STYLE_FILL | SL_STYLE_BACKG_FILL | SL_STYLE_OUTLINE |"));
    const QString options = Options(images);
    if (!options.isEmpty())
        AText.Add(QStringLiteral("  %s"), options);
    AText.Add(QStringLiteral("  SL_STYLE_TEXT | SL_STYLE_BACKG_TEXT),"));
    ColorLine(AText);
    // The empty string literal sits between the font and the image list; the trailing numbers are
    // Aux and the picture count.
    AText.Add(QStringLiteral("  %s, \"\", %s, %s, %d, %d);"), FontName(), images.Name, Handler(QStringLiteral("SliderChange")),
              FSlider->Aux(), images.Count);
}

void TSliderWidgetRenderEngine::DeclareFunction(TFStrings& AText)
{
    // The handler's signature, the standard event name, its argument list, the tag write line and
    // the display line are handed to ValueHandler, which decides what it emits from them.
    ValueHandler(AText, Fmt(QStringLiteral("void %s(%s)"), Handler(QStringLiteral("SliderChange")), Proto()),
                 QStringLiteral("OnSliderChange"), QStringLiteral("pWidget, lValue"),
                 QStringLiteral("  VAR_WRITE_DEVICE(%s, lValue);"),
                 {Fmt(QStringLiteral("SliderValueSet(&%s, PVAR_GET(pv));"), U())});
}

void TSliderWidgetRenderEngine::DeclareHeader(TFStrings& AText)
{
    // These names must equal those that DeclareWidget and DeclareFunction write, so other
    // generated files can link to them.
    AText.Add(QStringLiteral("extern tSliderWidget %s;"), U());
    AText.Add(QStringLiteral("extern void %s(%s);"), Handler(QStringLiteral("SliderChange")), Proto());
    AText.Add(QString());
}

// ---------------------------------------------------------------- check box

TFlexCheckBoxWidgetRenderEngine::TFlexCheckBoxWidgetRenderEngine(TFlexCheckBoxWidget* ACheckBox, const TFrameRender& AFrame)
    : TWidgetRenderEngine(ACheckBox, AFrame), FCheckBox(ACheckBox)
{
}

QString TFlexCheckBoxWidgetRenderEngine::StyleText(const TWidgetImageList& AImages) const
{
    QString style;
    // Pictures win over the text styles, so Outline is ignored whenever images are present.
    // Example: no pictures, outline on and selected gives "CB_STYLE_TEXT | CB_STYLE_OUTLINE |
    // CB_STYLE_FILL | CB_STYLE_SELECTED", followed by the VisibleEnabled part.
    if (AImages.Present())
        style = AImages.Transparent ? QStringLiteral("CB_STYLE_IMG | CB_STYLE_TP") : QStringLiteral("CB_STYLE_IMG");
    else if (FCheckBox->Outline())
        style = QStringLiteral("CB_STYLE_TEXT | CB_STYLE_OUTLINE | CB_STYLE_FILL");
    else
        style = QStringLiteral("CB_STYLE_TEXT | CB_STYLE_FILL");
    if (FCheckBox->Selected())
        style += QStringLiteral(" | CB_STYLE_SELECTED");
    return style + VisibleEnabled(QStringLiteral(" | CB_AOPT_VISIBLE"), QStringLiteral(" | CB_AOPT_ENABLED"));
}

void TFlexCheckBoxWidgetRenderEngine::DeclareWidget(TFStrings& AText)
{
    const TWidgetImageList images = ImageList();
    AText.Add(QStringLiteral("tCheckBoxWidget %s ="), U());
    AText.Add(QStringLiteral("  CheckBoxStruct(WIDGET_ROOT, 0, 0, HMI_DISPLAY_DRIVER_PTR, %d, %d, %d, %d,"), X(), Y(), W(), H());
    AText.Add(QStringLiteral("  %s,"), StyleText(images));
    // With pictures the caption is written as an empty string, because the pictures replace the
    // text.
    AText.Add(QStringLiteral("  %d, %s, %s, %s, %s, \"%s\","), FCheckBox->BoxSize(), PanelColor(FCheckBox->FillColor()),
              PanelColor(FCheckBox->OutlineColor()), FontColor(), FontName(),
              images.Present() ? QString() : CaptionText());
    // Without pictures the count is the fixed 2, not images.Count.
    AText.Add(QStringLiteral("  %s, %s, %d, 0, %d);"), images.Name, Handler(QStringLiteral("CheckChange")), FCheckBox->Aux(),
              images.Present() ? images.Count : 2);
}

void TFlexCheckBoxWidgetRenderEngine::DeclareFunction(TFStrings& AText)
{
    const QString tag = T();
    AText.Add(QString());
    // The callback is always defined, even without a tag, because DeclareWidget and DeclareHeader
    // always name it.
    AText.Add(QStringLiteral("void %s(%s)"), Handler(QStringLiteral("CheckChange")), Proto());
    AText.Add(QStringLiteral("{"));
    const QString event = StandardEvent(QStringLiteral("OnChange"));
    // The call to the standard event is written only when StandardEvent returns a name.
    if (!event.isEmpty())
        AText.Add(QStringLiteral("  %s(pWidget, bSelected);"), event);
    if (!tag.isEmpty())
        AText.Writeln(QStringLiteral("  VAR_WRITE_DEVICE(%s, CheckBoxValueGet(pWidget));"), tag);
    AText.Add(QStringLiteral("}"));
    // Without a tag there is no display function. AddWidget skips its initial state in that case
    // as well.
    if (tag.isEmpty())
        return;
    AText.Writeln(QStringLiteral("static void %s_display_%s(PVAR pv)"), U(), tag);
    AText.Writeln(QStringLiteral("{"));
    // Without pictures the display function is written with an empty body.
    if (ImageList().Present())
        AText.Writeln(QStringLiteral("  CheckBoxValueSet(&%s, PVAR_GET(pv));"), U());
    AText.Writeln(QStringLiteral("}"));
}

void TFlexCheckBoxWidgetRenderEngine::AddWidget(TFStrings& AText)
{
    AText.Writeln(QStringLiteral("  WidgetAdd(WIDGET_ROOT, (tWidget *)&%s);"), U());
    const QString tag = T();
    if (tag.isEmpty() || !ImageList().Present())
        return;
    // The tag's value is reduced to 0 or 1 before it sets the initial selected state. This happens
    // only in the tag-and-pictures case, the same case in which the display function updates the
    // box.
    AText.Writeln(QStringLiteral("  CheckBoxSelectedSetNP(&%s, VAR_GET(%s)?1:0);"), U(), tag);
    AText.Writeln();
}

void TFlexCheckBoxWidgetRenderEngine::DeclareHeader(TFStrings& AText)
{
    AText.Add(QStringLiteral("extern tCheckBoxWidget %s;"), U());
    AText.Add(QStringLiteral("extern void %s(%s);"), Handler(QStringLiteral("CheckChange")), Proto());
    AText.Add(QString());
}

// ---------------------------------------------------------------- label

TFlexLabelWidgetRenderEngine::TFlexLabelWidgetRenderEngine(TFlexLabelWidget* ALabel, const TFrameRender& AFrame)
    : TWidgetRenderEngine(ALabel, AFrame), FLabel(ALabel)
{
}

void TFlexLabelWidgetRenderEngine::DeclareWidget(TFStrings& AText)
{
    AText.Add(QStringLiteral("Canvas(%s, WIDGET_ROOT, 0, 0,"), U());
    AText.Add(QStringLiteral("   HMI_DISPLAY_DRIVER_PTR, %d, %d, %d, %d,"), X(), Y(), W(), H());
    QString style = QStringLiteral("   CANVAS_STYLE_TEXT");
    if (FLabel->Fill())
        style += QStringLiteral(" | CANVAS_STYLE_FILL");
    if (FLabel->Outline())
        style += QStringLiteral(" | CANVAS_STYLE_OUTLINE");
    AText.Add(style);

    static const char* const alignments[] = {" | CANVAS_STYLE_TEXT_HCENTER", " | CANVAS_STYLE_TEXT_LEFT",
                                             " | CANVAS_STYLE_TEXT_RIGHT"};
    const int alignment = FLabel->Alignment();
    // Alignments 0 and 2 index the table directly; any other value, including a negative one or
    // one above 2, falls to index 1. Example: alignment 5 gives CANVAS_STYLE_TEXT_LEFT, and the
    // index never leaves the three entries.
    QString options = QStringLiteral("   ") + QLatin1String(alignments[alignment == 0 || alignment == 2 ? alignment : 1]);
    options += VisibleEnabled(QStringLiteral(" | CV_AOPT_VISIBLE"), QStringLiteral(" | CV_AOPT_ENABLED"));
    const TWidgetImageList images = ImageList();
    // "0" is written as the image whenever none of the three branches below applies.
    QString image = QStringLiteral("0");
    if (images.Present()) {
        options += images.Transparent ? QStringLiteral(" | CANVAS_STYLE_IMG | CANVAS_STYLE_TP") : QStringLiteral(" | CANVAS_STYLE_IMG");
        image = images.Name;
    } else if (FLabel->Fill()) {
        // A filled label draws its text opaque and uses no image.
        options += QStringLiteral(" | CANVAS_STYLE_TEXT_OPAQUE");
    } else if (!FLabel->RefObjectList() && W() > 0 && H() > 0) {
        // The background behind the label, cut out by the picture pass (a
        // label whose list has no pictures gets neither).
        options += QStringLiteral(" | CANVAS_STYLE_IMG");
        image = U() + QStringLiteral("_objectlist");
    }
    AText.Add(options);
    AText.Add(QStringLiteral("  , %s, %s, %s,"), PanelColor(FLabel->FillColor()), PanelColor(FLabel->OutlineColor()), FontColor());
    // The trailing 0 ends the Canvas arguments after the caption and the image.
    AText.Add(QStringLiteral("  %s, \"%s\", %s, 0);"), FontName(), CaptionText(), image);
}

void TFlexLabelWidgetRenderEngine::DeclareFunction(TFStrings& AText)
{
    const QString tag = T();
    // A label without a tag gets no display function, since nothing would call it.
    if (tag.isEmpty())
        return;
    AText.Add(QStringLiteral("static void %s_display_%s(PVAR pv)"), U(), tag);
    AText.Add(QStringLiteral("{"));
    // The buffer is static, so the text still exists after the function returns.
    AText.Writeln(QStringLiteral("  static char buf[13];"));
    // A missing DecimalDigits property reads as 0, which selects the plain integer form.
    const int digits = IntProp(FLabel, QStringLiteral("DecimalDigits"));
    if (digits < 1)
        AText.Writeln(QStringLiteral("  usprintf(buf, \"%d\", PVAR_GET(pv));"));
    else
        AText.Writeln(QStringLiteral("  LongToDecString(PVAR_GET(pv), buf, %d);"), digits);
    AText.Writeln(QStringLiteral("  LabelTextSet(&%s, buf);"), U());
    AText.Add(QStringLiteral("}"));
}

void TFlexLabelWidgetRenderEngine::DeclareHeader(TFStrings& AText)
{
    // Only the canvas is exported, because a label has no change callback.
    AText.Add(QStringLiteral("extern tCanvasWidget %s;"), U());
}
