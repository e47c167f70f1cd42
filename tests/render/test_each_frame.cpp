// The C file of one frame: its canvas, paint function, background, widget
// creation and removal, event calls, tag bindings and entry function.
#include "RenderFixture.h"

#include "document/uFlexLayer.h"
#include "document/uFlexPropKinds.h"
#include "document/uFlexTimer.h"
#include "document/uFlexWidget.h"
#include "project/uErrors.h"
#include "render/gen_EachFrame.h"
#include "render/uDrawImage.h"
#include "render/uRenderCommon.h"
#include "render/uRenderState.h"
#include "render/uRenderVector.h"

namespace {

// The part of name before the first dot picks the property, and the rest goes to SetPropValue as
// the sub-property. "Font.Size" gives prop "Font" and sub "Size"; "TagName" gives "TagName" and an
// empty sub. ASSERT_NE returns from this void function on failure, so a misspelt name stops the
// setter instead of crashing on null.
void SetProp(TFlexControl* c, const QString& name, const PropValue& value)
{
    TCustomProp* prop = c->Props()->ByName(name.section('.', 0, 0));
    ASSERT_NE(prop, nullptr) << name.toStdString();
    prop->SetPropValue(name.section('.', 1), value);
}

// Sets a property of lines (events, texts) to one line.
void SetLines(TFlexControl* c, const QString& name, const QString& text)
{
    // dynamic_cast gives null both when the name is unknown and when the property is not a list of
    // lines, and the assertion catches both cases.
    auto* prop = dynamic_cast<TStrListProp*>(c->Props()->ByName(name));
    ASSERT_NE(prop, nullptr) << name.toStdString();
    prop->setItems({text});
}

// Builds frames and widgets straight in the fixture's document and renders one frame at a time,
// without the render driver's other files. Document coordinates are thousandths of a pixel:
// QRect(10000, 20000, 80000, 40000) comes out as "10, 20, 80, 40" in the widget's C.
class EachFrameTest : public RenderTest {
protected:
    void SetUp() override
    {
        RenderTest::SetUp();
        openProject();
        // 320000 by 240000 matches the 320 by 240 profile set in frameLines, so the canvas and
        // background fill span "320, 240".
        document.setDocWidth(320000);
        document.setDocHeight(240000);
        // Identifiers below 90 are the tests' own.
        document.Schemes()->setID(97);
        document.Layers()->setID(98);
        document.setActiveLayer(TFlexControl::Create<TFlexLayer>(&document, document.Layers()));
        document.ActiveLayer()->setID(99);
    }

    // The frame's C names join its name and number: "Main" rendered as frame 1 gives
    // hmi_OnMain1Paint and hmi_InitFrameWidgets1. ps_Ladder frames bind widgets to tags;
    // ps_Standard_C frames call event texts instead.
    TFlexScheme* frame(const QString& name, quint32 id, TProgramStyle style = ps_Ladder)
    {
        auto* f = TFlexControl::Create<TFlexScheme>(&document, document.Schemes());
        document.BeginLoading();
        f->setProgramStyle(style);
        document.EndLoading();
        f->setName(name);
        f->setID(id);
        return f;
    }

    // The widget's C identifier is its name followed by its ID: name "Start" with ID 3 gives
    // Start3.
    TFlexWidget* widget(const QString& cls, TFlexScheme* on, const QString& name, quint32 id, const QRect& r)
    {
        auto* w = dynamic_cast<TFlexWidget*>(
            document.CreateControl(cls, r.left(), r.top(), r.width(), r.height(), on, nullptr, false));
        w->setName(name);
        w->setID(id);
        return w;
    }

    // The text of the frame at this position, rendered as the render driver does.
    QStringList frameLines(int number)
    {
        TRenderContext c = context();
        // The size must match the document's, or the canvas and background lines in MainFile would
        // differ.
        c.Profile.Width = 320;
        c.Profile.Height = 240;
        TImageRender images(c);
        const TPanelFonts fonts(c);
        // Frame numbers start at 1 while FrameList is indexed from 0.
        const QString text = FrameText(TFrameRender{c, images, fonts, FrameList(document).at(size_t(number - 1)), number});
        // The text ends in CR LF, so the last piece of the split is empty; the check confirms the
        // final line end, and the piece is then dropped.
        QStringList result = text.split(QStringLiteral("\r\n"));
        EXPECT_EQ(result.last(), QString());
        result.removeLast();
        return result;
    }
};

// The whole expected C of frame 1 "Main" holding the one push button Start3 bound to Motor. The
// user header is included in lower case ("__main.h"). The press writes 1 and the release writes 0.
// display_Motor is hooked to Motor only while g_hmi_CurrentFrame is 1, and unhooked when the
// frame's widgets are freed.
const QStringList MainFile = {
    "#include \"velmaris.h\"",
    "#pragma GCC diagnostic ignored \"-Wunused-variable\"",
    "",
    "static tWidget *thisCanvas = (tWidget *)&CanvasMain;",
    "static tContext globalContext;",
    "static tContext *thisContext = &globalContext;",
    "",
    "#pragma GCC diagnostic warning \"-Wunused-variable\"",
    "",
    "",
    "static void hmi_ConnectWidgetVariable();",
    "static void hmi_DisconnectWidgetVariable();",
    "",
    "#include \"__main.h\"",
    "",
    "RectangularButton(Start3,",
    "  WIDGET_ROOT, 0, 0, HMI_DISPLAY_DRIVER_PTR, 10, 20, 80, 40,",
    "  PB_STYLE_TEXT_OPAQUE | PB_STYLE_TEXT | PB_STYLE_OUTLINE | PB_STYLE_FILL | PB_AOPT_VISIBLE | PB_AOPT_ENABLED,",
    "  0xc0c0c0, 0x808080, 0x000000, 0x000000,",
    "  g_pFontCm20, \"Start\", 0, 0, 0,",
    "  hmi_OnStart3Click, hmi_OnStart3Release, 0, 0, -1, 0);",
    "",
    "",
    "Canvas(CanvasMain, WIDGET_ROOT, 0, 0, HMI_DISPLAY_DRIVER_PTR, 0, 0,",
    "  320, 240, (CANVAS_STYLE_APP_DRAWN | CV_AOPT_VISIBLE), 0, 0, 0, 0, 0, 0, hmi_OnMain1Paint);",
    "",
    "void hmi_renderMain1Vector(tContext *pContext, int ox, int oy) {",
    "}",
    "void hmi_OnMain1Paint(tWidget *pWidget, tContext *pContext)",
    "{",
    "  hmi_SetForeground(pContext, 0xffffff);",
    "  hmi_FillRect(pContext, 0, 0, 320, 240);",
    "  hmi_renderMain1Vector(pContext, 0, 0);",
    "}",
    "",
    "static void hmi_InitGlobalContext()",
    "{",
    "  GrContextInit(thisContext, thisCanvas->pDisplay);",
    "  GrContextClipRegionSet(thisContext, &(thisCanvas->sPosition));",
    "}",
    "void hmi_InitFrameWidgets1()",
    "{",
    "  hmi_EnableDrawings(0);",
    "  WidgetAdd(WIDGET_ROOT, (tWidget *)(&CanvasMain));",
    "  WidgetAdd(WIDGET_ROOT, (tWidget *)&Start3);",
    "  hmi_InitGlobalContext();",
    "  hmi_ConnectWidgetVariable();",
    "  hmi_EnableDrawings(1);",
    "}",
    "",
    "void hmi_FreeFrameWidgets1()",
    "{",
    "  hmi_DisconnectWidgetVariable();",
    "  WidgetRemove((tWidget *)(&CanvasMain));",
    "  WidgetRemove((tWidget *)(&Start3));",
    "}",
    "",
    "",
    "static void Start3_display_Motor(PVAR pv)",
    "{ ",
    "}",
    "void hmi_OnStart3Release(tWidget *pWidget)",
    "{",
    "     VAR_WRITE_DEVICE(Motor, 0);",
    "}",
    "",
    "void hmi_OnStart3Click(tWidget *pWidget)",
    "{",
    "     VAR_WRITE_DEVICE(Motor, 1);",
    "}",
    "",
    "",
    "static void display_Motor(PVAR pv)",
    "{",
    "  Start3_display_Motor(pv);",
    "}",
    "",
    "static void hmi_ConnectWidgetVariable()",
    "{",
    "  if (g_hmi_CurrentFrame != 1) return;",
    "  Motor.display = display_Motor;",
    "  display_Motor(&Motor);",
    "}",
    "",
    "static void hmi_DisconnectWidgetVariable()",
    "{",
    "  Motor.display = 0;",
    "}",
    "",
    "void hmi_Main()",
    "{",
    "  hmi_FreeCurrentFrame();",
    "  g_hmi_CurrentFrame = 1;",
    "  hmi_InitFrameWidgets1();",
    "}",
    "",
};

// Font.Size is 14, yet the structure names g_pFontCm20, so the font code string, not the size,
// picks the font. The colours 0xC0C0C0 and 0x808080 appear as fill and press fill in lower-case
// hex.
TEST_F(EachFrameTest, FrameMainWithOneBoundPushButton)
{
    TFlexScheme* main = frame("Main", 1);
    TFlexWidget* start = widget("TFlexTextPushButton", main, "Start", 3, QRect(10000, 20000, 80000, 40000));
    SetLines(start, "Text", "Start");
    SetProp(start, "TagName", PropValue(QStringLiteral("Motor")));
    SetProp(start, "FillColor", PropValue(0xC0C0C0));
    SetProp(start, "PressFillColor", PropValue(0x808080));
    SetProp(start, "OutlineColor", PropValue(0));
    SetProp(start, "Font.Color", PropValue(0));
    SetProp(start, "Font.Size", PropValue(14));
    SetProp(start, "Font.HMIFontCodeString", PropValue(QStringLiteral("Cm,Regular,20")));
    EXPECT_EQ(frameLines(1), MainFile);
}

// Frame events call the handlers named after the frame; blank texts count as unset.
TEST_F(EachFrameTest, FrameEventsAndTimers)
{
    // Each event text set on the frame adds a call to a function named frame name, number and
    // event, such as Main1OnPaint. OnShow holds only blanks, so it gives no call.
    TFlexScheme* main = frame("Main", 1, ps_Standard_C);
    SetLines(main, "OnCreate", "x");
    SetLines(main, "OnShow", "   ");
    SetLines(main, "OnHide", "y");
    SetLines(main, "OnDestroy", "z");
    SetLines(main, "OnPaint", "p");
    widget("TFlexTimer", main, "Tick", 7, QRect(0, 0, 32000, 32000));
    const QStringList lines = frameLines(1);
    const auto after = [&lines](const QString& line) { return lines.value(int(lines.indexOf(line)) + 1); };
    EXPECT_EQ(after("  hmi_renderMain1Vector(pContext, 0, 0);"), "  Main1OnPaint();");
    EXPECT_EQ(after("  hmi_EnableDrawings(0);"), "  Main1OnCreate();");
    EXPECT_EQ(after("  hmi_ConnectWidgetVariable();"), "  hmi_EnableDrawings(1);");
    // The frame's timer is reset last, after drawing is enabled again.
    EXPECT_EQ(after("  hmi_EnableDrawings(1);"), "  TimerReset(&Tick7);");
    EXPECT_EQ(after("  hmi_DisconnectWidgetVariable();"), "  Main1OnHide();");
    EXPECT_TRUE(lines.contains("  Main1OnDestroy();"));
    EXPECT_FALSE(lines.contains("  Main1OnShow();"));
    // A "Standard" frame binds no tags.
    EXPECT_EQ(after("static void hmi_ConnectWidgetVariable()"), "{");
    // Only one line stands between the braces of the connect function, so no tag gets a display
    // hook.
    EXPECT_EQ(lines.value(int(lines.indexOf("static void hmi_ConnectWidgetVariable()")) + 3), "}");
}

// With BrushStyle 1 the paint function has no SetForeground or FillRect lines: the line after its
// opening brace already draws the vector layer.
TEST_F(EachFrameTest, AClearBackgroundPaintsNothingBeforeTheDrawings)
{
    TFlexScheme* main = frame("Main", 1);
    SetProp(main, "BrushStyle", PropValue(1));
    const QStringList lines = frameLines(1);
    const int paint = int(lines.indexOf("void hmi_OnMain1Paint(tWidget *pWidget, tContext *pContext)"));
    ASSERT_GE(paint, 0) << lines.join("\n").toStdString();
    EXPECT_EQ(lines.value(paint + 2), "  hmi_renderMain1Vector(pContext, 0, 0);");
}

// One display function per tag, sorted ignoring case; names that differ only
// in case bind only the spelling met first in paint order.
TEST_F(EachFrameTest, TagsBindInPaintOrderWithTheFirstSpelling)
{
    // The tag " beta " is trimmed to beta and sorts before Lamp. D's "LAMP" comes after B's "Lamp"
    // in paint order, so it adds no display function and no call, while E's "Lamp" joins B's.
    TFlexScheme* main = frame("Main", 1);
    const struct {
        const char* name;
        quint32 id;
        const char* tag;
    } widgets[] = {{"B", 4, "Lamp"}, {"C", 5, " beta "}, {"D", 6, "LAMP"}, {"E", 7, "Lamp"}};
    for (const auto& w : widgets)
        SetProp(widget("TFlexLabelWidget", main, w.name, w.id, QRect(0, 0, 20000, 10000)), "TagName",
                PropValue(QString::fromLatin1(w.tag)));
    const QStringList lines = frameLines(1);
    const int first = int(lines.indexOf("static void display_beta(PVAR pv)"));
    ASSERT_GE(first, 0);
    EXPECT_EQ(lines.mid(first, 12), QStringList({"static void display_beta(PVAR pv)", "{", "  C5_display_beta(pv);", "}", "",
                                                "static void display_Lamp(PVAR pv)", "{", "  B4_display_Lamp(pv);",
                                                "  E7_display_Lamp(pv);", "}", "", "static void hmi_ConnectWidgetVariable()"}));
}

TEST_F(EachFrameTest, TheUserHeaderIsCreatedOnceAndKept)
{
    // The header's name is the frame name in lower case.
    frame("Pumps", 1);
    const QString header = projectPath("__pumps.h");
    // The first render creates the header holding only these three bytes; the second render leaves
    // the user's text in it untouched.
    frameLines(1);
    EXPECT_EQ(ReadTestFile(header), QByteArray("\xEF\xBB\xBF"));
    WriteTestFile(header, "void mine(void);\r\n");
    frameLines(1);
    EXPECT_EQ(ReadTestFile(header), QByteArray("void mine(void);\r\n"));
}

// A header the event editor wrote in the frame's own spelling is the one the
// frame's C includes; no second, lower-case header appears beside it.
TEST_F(EachFrameTest, TheUserHeaderInAnotherLetterCaseIsIncludedNotDuplicated)
{
    // On a file system that tells letter case apart, __Pumps.h and __pumps.h are two files, so the
    // check on __pumps.h shows that no second header was created.
    frame("Pumps", 1, ps_Standard_C);
    WriteTestFile(projectPath("__Pumps.h"), "void mine(void);\r\n");
    EXPECT_TRUE(frameLines(1).contains("#include \"__Pumps.h\""));
    EXPECT_FALSE(QFileInfo::exists(projectPath("__pumps.h")));
    EXPECT_EQ(ReadTestFile(projectPath("__Pumps.h")), QByteArray("void mine(void);\r\n"));
}

// Names read from a file reach the C as identifiers: the render refuses a
// document whose control or bound tag could not compile, naming both, before
// it writes any file.
TEST_F(EachFrameTest, ControlAndTagNamesThatCannotBeCNamesAreRefused)
{
    // Three ways a name can fail: a blank in the control's name, a letter outside ASCII (given
    // here as UTF-8 bytes), and a ";" in the bound tag. Each message names the control and its
    // frame.
    const struct {
        const char* cls;
        const char* name;
        const char* tag;
        const char* message;
    } cases[] = {
        {"TFlexTextPushButton", "Start now", "", "The control \"Start now\" of the frame \"Main\" cannot be rendered: its name holds a blank"},
        {"TFlexGroup", "Gr\xC3\xBCn", "", "The control \"Gr\xC3\xBCn\" of the frame \"Main\" cannot be rendered: its name holds a character outside ASCII"},
        {"TFlexLabelWidget", "Level", "Motor;x", "The control \"Level\" of the frame \"Main\" cannot be rendered: the tag \"Motor;x\" it is bound to holds the character \";\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty document; the layer is created again because the empty
        // document has no active layer.
        document.EmptyDocument();
        document.setActiveLayer(TFlexControl::Create<TFlexLayer>(&document, document.Layers()));
        TFlexScheme* main = frame("Main", 1);
        TFlexControl* control = document.CreateControl(QString::fromLatin1(c.cls), 0, 0, 20000, 10000, main, nullptr, false);
        control->setName(QString::fromUtf8(c.name));
        // An empty tag in the table means the case sets no TagName at all.
        if (*c.tag)
            SetProp(control, "TagName", PropValue(QString::fromLatin1(c.tag)));
        // render must throw; reaching the next line fails the case.
        try {
            render();
            ADD_FAILURE() << "rendered";
        } catch (const Exception& e) {
            EXPECT_TRUE(e.Message().startsWith(QString::fromUtf8(c.message))) << e.Message().toStdString();
        }
        // The file check runs after each refused render, showing that the refusal comes before any
        // frame file is written.
        EXPECT_FALSE(QFileInfo::exists(projectPath("_Main.c")));
    }
}

} // namespace
