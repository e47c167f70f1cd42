// The static content of a frame as drawing calls: the panel colours, the
// panel font names (each of which must exist in the kit's build), the drawing
// functions of frames and groups, and the widgets that use the maker's
// extended fonts. The drawing functions are compiled for the panel and run
// on the host against the kit.
#include "CaseName.h"
#include "TestInstall.h"
#include "test_vector_fixture.h"

#include "document/uFlexCheckBoxWidget.h"
#include "document/uFlexHotSpotWidget.h"
#include "document/uFlexLabelWidget.h"
#include "document/uFlexTextPushButton.h"
#include "project/uIniObject.h"

#include <set>

namespace {

// ------------------------------------------------------------------- colours

TEST(PanelColours, DocumentColoursAsRedGreenBlue)
{
    struct Case {
        qint32 color;
        unsigned rgb;
    } cases[] = {
        {0x000000FF, 0xFF0000},              // red is the document's low byte
        {0x00FF0000, 0x0000FF},
        {0x00123456, 0x563412},
        {0x1FFFFFFF, 0xFFFFFF},              // no colour: white
        {qint32(0xFF00000F), 0xF0F0F0},      // a system colour: button face
        {qint32(0xFF000008), 0x000000},      // window text
        {qint32(0x80000005), 0xFFFFFF},      // the older form: window
        {qint32(0xFF0000FE), 0x000000},      // no such system colour
    };
    for (const Case& c : cases)
        EXPECT_EQ(PanelRgb(c.color), c.rgb) << std::hex << c.color;
    EXPECT_EQ(PanelColor(0x0000FF), "0xff0000");
    EXPECT_EQ(ShapeColor(0x0000FF), "0x00ff0000");
    EXPECT_EQ(ShapeColor(0x1FFFFFFF), "0x00ffffff");
}

// --------------------------------------------------------------- panel fonts

struct FontCase {
    std::string Name;
    TLanguageSupport language;
    bool scaling;
    bool ebModel;
    const char* code;  // the font code string
    const char* style;
    int size;
    const char* panelFont;
    int padding;
};

const FontCase FontCases[] = {
    {"UnscaledFourteenPoints", English, false, false, "Crimson Pro,Regular,14", "[]", 14, "g_pFontCrimsonPro20", 0},
    {"ScaledOddSizeRaised", English, true, false, "Cm,Regular,14", "[]", 14, "g_pFontCm20", 0},
    {"ScaledBelowTheRange", English, true, false, "Cm,Regular,6", "[]", 6, "g_pFontCm12", 0},
    {"ScaledEndOfTheRange", English, true, false, "Cm,Bold,32", "[fsBold]", 32, "g_pFontCm40b", 3},
    {"ScaledAboveTheRange", English, true, false, "Cm,Bold,72", "[fsBold]", 72, "g_pFontCm40b", 3},
    {"ListedBoldItalicKept", English, true, false, "Cmss,Bold Italic,20", "[fsBold,fsItalic]", 20, "g_pFontCmss26bi", 1},
    {"ItalicSuffix", English, true, false, "Cmtt,Italic,12", "[fsItalic]", 12, "g_pFontCmtt18i", 0},
    {"PaddingOfTheFamily", English, true, false, "Crimson Pro,Regular,20", "[]", 20, "g_pFontCrimsonPro26", 6},
    // English projects: an unlisted family falls back to Cm, bold italic to bold.
    {"EnglishFallback", English, true, false, "Tolvek_cs_french,Bold Italic,20", "[fsBold,fsItalic]", 20,
     "g_pFontCm26b", 1},
    {"NoCommaMeansCm", English, true, false, "Cmss", "[]", 12, "g_pFontCm18", 0},
    {"ExtendedFamilyOnItsModel", English, true, true, "Tolvek_eb_,Regular,10", "[]", 10, "g_pFontTolvek_eb_16", 0},
    {"ExtendedFamilyUnscaled", Russian, false, true, "Tolvek_eb_,Bold,42", "[fsBold]", 42, "g_pFontTolvek_eb_48b", 0},
    {"ExtendedFamilyElsewhere", English, true, false, "Tolvek_eb_,Regular,10", "[]", 10, "g_pFontCm14", 0},
    {"ExtendedFamilyElsewhereKeepsBoldItalic", French, true, false, "Tolvek_eb_,Bold Italic,26",
     "[fsBold,fsItalic]", 26, "g_pFontCm34bi", 2},
    {"LanguageFamily", Russian, true, false, "Tolvek_cs_cyrillic,Bold Italic,16", "[fsBold,fsItalic]", 16,
     "g_pFontTolvek_cs_cyrillic22bi", 4},
    {"OtherLanguagesFamily", Russian, true, false, "Cmss,Regular,16", "[]", 16, "g_pFontCmss22", 0},
    // Names the firmware could not link are not emitted: a family the table
    // does not know, or one that makes no identifier, is drawn in Cm; an
    // unscaled size beyond the family's panel sizes is kept within them.
    {"FamilyInAnotherLetterCase", English, true, false, "crimson PRO,Regular,12", "[]", 12, "g_pFontCrimsonPro18", 3},
    {"UnknownFamily", Latin1s, true, false, "Arial,Regular,12", "[]", 12, "g_pFontCm18", 0},
    {"FamilyThatMakesNoIdentifier", French, true, false, "Cm20); x(,Regular,12", "[]", 12, "g_pFontCm18", 0},
    {"UnscaledBeyondTheFamily", English, false, false, "Cm,Regular,40", "[]", 40, "g_pFontCm40", 0},
    {"UnscaledOddSize", English, false, false, "Cm,Regular,13", "[]", 13, "g_pFontCm20", 0},
    {"UnscaledExtendedSizeInCm", English, false, false, "Tolvek_eb_,Regular,42", "[]", 42, "g_pFontCm40", 0},
};

class PanelFontNames : public VectorTest, public ::testing::WithParamInterface<FontCase> {};

TEST_P(PanelFontNames, FamilySizeAndStyle)
{
    const FontCase& c = GetParam();
    context.Vector.Language = c.language;
    context.Vector.FontScaling = c.scaling;
    context.Vector.EbFontModel = c.ebModel;
    TFontProp* font = text()->Font();
    font->setHMIFontCodeString(c.code);
    font->SetPropValue("Style", PropValue(QString(c.style)));
    font->setSize(c.size);
    const TPanelFonts fonts(context);
    EXPECT_EQ(fonts.PanelFontName(font), c.panelFont);
    EXPECT_EQ(fonts.PaddingSize(font), c.padding);
}

INSTANTIATE_TEST_SUITE_P(Fonts, PanelFontNames, ::testing::ValuesIn(FontCases), TNamedCase());

// --------------------------------------------------------- drawing functions

QStringList Lines(std::initializer_list<const char*> lines)
{
    QStringList r;
    for (const char* l : lines)
        r << QString::fromUtf8(l);
    return r;
}

// One frame with a shape of every kind: a group's function comes first, and
// the frame's function draws each child in child order (widgets are not drawn).
TEST_F(VectorTest, FrameWithEveryKindOfShape)
{
    context.Vector.FillPolygon = true;
    auto* box = add<TFlexBox>("Box", 10, 20, 100, 50);
    box->BrushStyleProp()->setEnumIndex(0);
    box->setFillColor(0x00FF00);
    box->setOutlineColor(0x0000FF);
    add<TFlexCircle>("Circle", 200, 10, 41, 41)->setFillColor(0xFF0000);
    add<TFlexEllipse>("Ellipse", 250, 10, 60, 30);
    add<TFlexPicture>("Picture", 5, 6, 20, 20);
    images.Registry().Register("pucImage_Logo1");
    images.Registry().MapTo("pucImage_Picture7", "pucImage_Logo1");
    auto* image = addText("Image", "Alarm", "Cm,Regular,12", 400, 10, 50, 20);
    image->setTextAsImage(true);
    image->setFillColor(0xFFFFFF);
    image->Font()->setColor(0x0000FF);
    addText("Left", "Temp\u00e9rature", "Crimson Pro,Regular,12", 30, 100, 120, 20)->Font()->setColor(0xFF0000);
    addText("Centre", "F\u00fcllstand", "Cmss,Regular,12", 30, 130, 120, 20, taCenter);
    addText("Right", "Level", "Cmtt,Regular,12", 30, 160, 120, 20, taRight);
    add<TFlexLabelWidget>("Label", 0, 200, 80, 20);
    auto* group = add<TFlexGroup>("Group", 300, 100, 50, 50);
    add<TFlexBox>("Inner", 1, 2, 10, 10, group);
    addCurve("Line", {{1000, 2000}, {30000, 2000}}, false, group);
    auto* polygon = addCurve("Polygon", {{0, 0}, {20000, 0}, {20000, 20000}}, true);
    polygon->setLeft(60000);
    polygon->Brush()->setColor(0x808080);
    polygon->Pen()->setColor(0x00FFFF);

    EXPECT_EQ(functions(), Lines({
        "void hmi_renderGroup13Vector(tContext *pContext, int ox, int oy) {",
        "hmi_SetForeground(pContext, 0x00000000);",
        "hmi_DrawRect(pContext, 0 + ox, 0 + oy, 10 + ox, 10 + oy);",
        "hmi_SetForeground(pContext, 0x00000000);",
        "hmi_DrawLine(pContext, ox+1, oy+2, ox+30, oy+2);",
        "}",
        "void hmi_renderMain2Vector(tContext *pContext, int ox, int oy) {",
        "hmi_SetForeground(pContext, 0x0000ff00);",
        "hmi_FillRect(pContext, 10 + ox, 20 + oy, 110 + ox, 70 + oy);",
        "hmi_SetForeground(pContext, 0x00ff0000);",
        "hmi_DrawRect(pContext, 10 + ox, 20 + oy, 110 + ox, 70 + oy);",
        "hmi_SetForeground(pContext, 0x000000ff);",
        "hmi_FillCircle(pContext, ox+219, oy+29, 20);",
        "hmi_SetForeground(pContext, 0x00000000);",
        "hmi_DrawCircle(pContext, ox+219, oy+29, 20);",
        "hmi_SetForeground(pContext, 0x00000000);",
        "hmi_DrawEllipse(pContext, 250 + ox, 10 + oy, 310 + ox, 40 + oy);",
        "  hmi_DrawImage(pContext, pucImage_Logo1, ox+5, oy+6);",
        "  hmi_SetForeground(pContext, 0xffffff);",
        "  hmi_SetBackground(pContext, 0xff0000);",
        "  hmi_DrawImage(pContext, pucImage_Image8, ox+400, oy+10);",
        "  GrContextFontSet(pContext, g_pFontCrimsonPro18);",
        "  hmi_SetForeground(pContext, 0x000000ff);",
        "  hmi_DrawString(pContext, \"Temp\u00e9rature\", -1, ox+30, oy +100 +3, 0);",
        "  GrContextFontSet(pContext, g_pFontCmss18);",
        "  hmi_SetForeground(pContext, 0x00000000);",
        "  {",
        "   char *ps=\"F\u00fcllstand\";",
        "   int ix=GrStringWidthGet(pContext, ps, -1);",
        "   ix=30 + ((150 - 30) - ix) / 2;",
        "   if (ix < 30) ix=30;",
        "   hmi_DrawString(pContext, ps, -1, ox+ ix, oy +130 +0, 0);",
        "  }",
        "  GrContextFontSet(pContext, g_pFontCmtt18);",
        "  hmi_SetForeground(pContext, 0x00000000);",
        "  {",
        "   char *ps=\"Level\";",
        "   int ix=GrStringWidthGet(pContext, ps, -1);",
        "   ix=150 - ix;",
        "   hmi_DrawString(pContext, ps, -1, ox+ ix, oy +160 +0, 0);",
        "  }",
        "  hmi_renderGroup13Vector(pContext, ox+301, oy+102);",
        "{static const short points[] = {",
        "0, 0,",
        "20, 0,",
        "20, 20,",
        "};",
        "hmi_SetForeground(pContext, 0x00808080);",
        "hmi_FillPolygon(pContext, ox+60, oy+0, (sizeof(points)/sizeof(short))/2, points);",
        "hmi_SetForeground(pContext, 0x00ffff00);",
        "hmi_DrawPolygon(pContext, ox+60, oy+0, (sizeof(points)/sizeof(short))/2, points);",
        "}",
        "}",
    }));
}

// The rules of each kind, one small frame a case: the lines of the frame's
// function between its head and its closing brace.
TEST_F(VectorTest, ShapeRules)
{
    const auto polyline = [this] {
        return addCurve("Polyline", {{0, 0}, {400, 300}, {1000, 1000}, {1900, 1100}, {5000, 0}, {900, 900}});
    };
    const auto polygon = [this] {
        auto* c = addCurve("Polygon", {{0, 0}, {10000, 0}, {10000, 10000}}, true);
        c->setTop(3000);
        c->Brush()->setColor(0x0000FF);
        return c;
    };
    const QStringList polygonPoints = Lines({"{static const short points[] = {", "0, 0,", "10, 0,", "10, 10,", "};"});
    struct Case {
        std::string name;
        std::function<void()> build;
        QStringList lines;
        bool fillPolygon = false;
    };
    const std::vector<Case> cases = {
        {"ClearBoxOnlyOutlined", [this] { add<TFlexBox>("Box", 1, 2, 3, 4); },
         Lines({"hmi_SetForeground(pContext, 0x00000000);", "hmi_DrawRect(pContext, 1 + ox, 2 + oy, 4 + ox, 6 + oy);"})},
        {"NoColourPenOutlinesInWhite",
         [this] {
             auto* b = add<TFlexBox>("Box", 0, 0, 5, 5);
             b->BrushStyleProp()->setEnumIndex(0);
             b->setFillColor(0x123456);
             b->setOutlineColor(clNone);
         },
         Lines({"hmi_SetForeground(pContext, 0x00563412);", "hmi_FillRect(pContext, 0 + ox, 0 + oy, 5 + ox, 5 + oy);",
                "hmi_SetForeground(pContext, 0x00ffffff);", "hmi_DrawRect(pContext, 0 + ox, 0 + oy, 5 + ox, 5 + oy);"})},
        {"TenthOfAPixelCircle",
         [this] {
             auto* c = add<TFlexCircle>("Circle", 0, 0, 0, 0);
             c->setWidth(100);
             c->setHeight(100);
             c->setFillColor(clNone);
         },
         Lines({"hmi_SetForeground(pContext, 0x00000000);", "hmi_DrawCircle(pContext, ox+-1, oy+-1, 0);"})},
        {"CircleFilledByItsBrushColour", [this] { add<TFlexCircle>("Circle", 10, 10, 10, 10); },
         Lines({"hmi_SetForeground(pContext, 0x00ffffff);", "hmi_FillCircle(pContext, ox+14, oy+14, 5);",
                "hmi_SetForeground(pContext, 0x00000000);", "hmi_DrawCircle(pContext, ox+14, oy+14, 5);"})},
        {"ClearEllipseWithoutPenDrawsNothing", [this] { add<TFlexEllipse>("Ellipse", 1, 1, 8, 4)->setOutlineColor(clNone); },
         {}},
        {"ArcWithoutAnglesDrawnAsEllipse",
         [this] {
             auto* e = add<TFlexArc>("Arc", -5, 1, 8, 4);
             e->BrushStyleProp()->setEnumIndex(0);
             e->setFillColor(0x00FF00);
         },
         Lines({"hmi_SetForeground(pContext, 0x0000ff00);", "hmi_FillEllipse(pContext, -5 + ox, 1 + oy, 3 + ox, 5 + oy);",
                "hmi_SetForeground(pContext, 0x00000000);", "hmi_DrawEllipse(pContext, -5 + ox, 1 + oy, 3 + ox, 5 + oy);"})},
        {"PolylineListsEachPositionOnce", [&] { polyline(); },
         Lines({"{static const short points[] = {", "0, 0,", "1, 1,", "5, 0,", "0, 0,", "};",
                "hmi_SetForeground(pContext, 0x00000000);",
                "hmi_DrawPolyLine(pContext, ox+0, oy+0, (sizeof(points)/sizeof(short))/2, points);", "}"})},
        {"PolylineWithoutPen", [&] { polyline()->Pen()->setColor(clNone); },
         Lines({"{static const short points[] = {", "0, 0,", "1, 1,", "5, 0,", "0, 0,", "};", "}"})},
        {"PolygonFilled", [&] { polygon(); },
         polygonPoints +
             Lines({"hmi_SetForeground(pContext, 0x00ff0000);",
                    "hmi_FillPolygon(pContext, ox+0, oy+3, (sizeof(points)/sizeof(short))/2, points);",
                    "hmi_SetForeground(pContext, 0x00000000);",
                    "hmi_DrawPolygon(pContext, ox+0, oy+3, (sizeof(points)/sizeof(short))/2, points);", "}"}),
         true},
        {"PolygonNotFilledWithoutTheSetting", [&] { polygon(); },
         polygonPoints +
             Lines({"hmi_SetForeground(pContext, 0x00000000);",
                    "hmi_DrawPolygon(pContext, ox+0, oy+3, (sizeof(points)/sizeof(short))/2, points);", "}"})},
        {"PolygonWithoutBrushColourNotFilled", [&] { polygon()->Brush()->setColor(clNone); },
         polygonPoints +
             Lines({"hmi_SetForeground(pContext, 0x00000000);",
                    "hmi_DrawPolygon(pContext, ox+0, oy+3, (sizeof(points)/sizeof(short))/2, points);", "}"}),
         true},
        {"TextEscapedForTheLiteral", [this] { addText("T", "a\"b\\c\r\nd\t??=", "Cm,Regular,12", 2, 3, 50, 20); },
         Lines({"  GrContextFontSet(pContext, g_pFontCm18);", "  hmi_SetForeground(pContext, 0x00000000);",
                "  hmi_DrawString(pContext, \"a\\\"b\\\\c\\r\\nd\\t?\\?=\", -1, ox+2, oy +3 +0, 0);"})},
        {"RightAlignedText", [this] { addText("T", "1", "Cm,Regular,12", -4, 3, 20, 20, taRight); },
         Lines({"  GrContextFontSet(pContext, g_pFontCm18);", "  hmi_SetForeground(pContext, 0x00000000);", "  {",
                "   char *ps=\"1\";", "   int ix=GrStringWidthGet(pContext, ps, -1);", "   ix=16 - ix;",
                "   hmi_DrawString(pContext, ps, -1, ox+ ix, oy +3 +0, 0);", "  }"})},
        {"PictureTheImagePassDidNotRegister", [this] { add<TFlexPicture>("Photo", 3, 4, 5, 6); },
         Lines({"  hmi_DrawImage(pContext, pucImage_Photo%1, ox+3, oy+4);"})},
        {"WidgetsAreNotDrawn", [this] { add<TFlexTextPushButton>("Button", 0, 0, 50, 20); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        panel.NewDocument();
        context.Vector.FillPolygon = c.fillPolygon;
        c.build();
        QStringList expected = c.lines;
        if (frame()->Count() == 1)
            expected.replaceInStrings("%1", QString::number(frame()->Control(0)->ID()));
        EXPECT_EQ(body(), expected);
    }
}

// A group's function is written before the function that calls it, nested
// groups first; each is called at the group's position in its container.
TEST_F(VectorTest, GroupFunctionsBeforeTheirCallers)
{
    auto* outer = add<TFlexGroup>("Outer", 0, 0, 0, 0);
    auto* inner = add<TFlexGroup>("Inner", 0, 0, 0, 0, outer);
    add<TFlexBox>("A", 40, 30, 10, 10, inner);
    add<TFlexBox>("B", 20, 10, 10, 10, outer);
    auto* other = add<TFlexGroup>("Other", 0, 0, 0, 0);
    add<TFlexBox>("C", 5, 6, 10, 10, other);
    const auto call = [](TFlexControl* g) {
        return QStringLiteral("  hmi_render%1Vector(pContext, ox+%2, oy+%3);")
            .arg(g->UniqName())
            .arg(g->Left() / 1000)
            .arg(g->Top() / 1000);
    };
    QStringList heads, calls;
    for (const QString& line : functions()) {
        if (line.startsWith("void "))
            heads << line.section('(', 0, 0).mid(5);
        else if (line.contains("Vector(pContext"))
            calls << line;
    }
    const auto name = [](TFlexControl* c) { return "hmi_render" + c->UniqName() + "Vector"; };
    EXPECT_EQ(heads, (QStringList{name(inner), name(outer), name(other), name(frame())}));
    EXPECT_EQ(calls, (QStringList{call(inner), call(outer), call(other)}));
    EXPECT_EQ(call(other), QStringLiteral("  hmi_render%1Vector(pContext, ox+5, oy+6);").arg(other->UniqName()))
        << "a group takes the place of its children";
}

// ------------------------------------------------------------ extended fonts

TEST_F(VectorTest, WidgetsThatUseTheExtendedFonts)
{
    const QString eb = QStringLiteral("Tolvek_eb_,Regular,26");
    add<TFlexTextPushButton>("Start", 0, 0, 50, 20)->Font()->setHMIFontCodeString(eb);
    add<TFlexLabelWidget>("Plain", 0, 0, 50, 20)->Font()->setHMIFontCodeString("Cm,Regular,12");
    addText("Shape", "x", eb, 0, 0, 50, 20);  // a shape, not a widget
    auto* group = add<TFlexGroup>("Group", 0, 0, 0, 0);
    auto* inner = add<TFlexGroup>("Inner", 0, 0, 0, 0, group);
    add<TFlexCheckBoxWidget>("Check", 0, 0, 50, 20, inner)->Font()->setHMIFontCodeString(eb);
    auto* second = TFlexControl::Create<TFlexScheme>(&panel, panel.Schemes());
    second->setName("Second");
    add<TFlexLabelWidget>("Title", 0, 0, 50, 20, second)->Font()->setHMIFontCodeString("Tolvek_eb_");
    add<TFlexHotSpotWidget>("Hot", 0, 0, 50, 20, second);

    std::vector<std::pair<QString, QString>> uses;
    for (const TEbFontUse& use : EbFontUses(panel))
        uses.emplace_back(use.Frame, use.Widget);
    const auto uniq = [&](const char* name) {
        TFlexControl* c = panel.Schemes()->FindByName(name);
        return c ? c->UniqName() : QString();
    };
    EXPECT_EQ(uses, (std::vector<std::pair<QString, QString>>{
                        {"Main", uniq("Start")}, {"Main", uniq("Check")}, {"Second", uniq("Title")}}));
}

} // namespace
