// The widget emitters and their dispatcher: the kit project's frames give
// the lines of its expected frame files, each kind's variants as golden
// lines, the positions of circular buttons and of grouped widgets, radio
// groups per parent, texts that C strings must escape, and the widgets'
// declarations in _frame0.h.
#include "test_emitters_fixture.h"

#include "test_frame0_fixture.h"

namespace {

// The lines of one of the kit project's expected generated files (UTF-8
// with a byte-order mark, CR LF line ends).
QStringList ExpectedLines(const QString& name)
{
    // VELMARIS_SOURCE_DIR is a string literal that joins the path by literal concatenation. The
    // byte-order mark reads as U+FEFF and is removed. The CR LF at the end leaves an empty last
    // piece, which is dropped.
    QString text = QString::fromUtf8(ReadTestFile(QStringLiteral(VELMARIS_SOURCE_DIR "/tests/kit/expected/") + name));
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    QStringList lines = text.split(QStringLiteral("\r\n"));
    if (lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// The lines after the first line equal to from up to the line before to
// (from the end when to is empty).
QStringList Between(const QStringList& lines, const QString& from, const QString& to)
{
    // Example: with lines {a, b, c, d}, from "a" and to "d" give first 0 and last 3, so mid(1, 2)
    // returns {b, c}. The search for to starts after from, so an earlier equal line is not taken.
    // A missing line only records a failure and goes on, so the caller still gets some list.
    const qsizetype first = lines.indexOf(from);
    EXPECT_GE(first, 0) << from.toStdString();
    const qsizetype last = to.isEmpty() ? lines.size() : lines.indexOf(to, first + 1);
    EXPECT_GE(last, 0) << to.toStdString();
    return lines.mid(first + 1, last - first - 1);
}

// A frame file cut into what the four dispatcher passes write.
struct TFramePasses {
    QStringList declareWidget, addWidget, removeWidget, declareFunction;
};

// Cuts the expected frame file at its fixed landmarks so each dispatcher pass can be compared
// alone. The frame's name picks the include (lower case), the canvas and its WidgetAdd and
// WidgetRemove lines; number picks the free function; firstBinding is the first line after the
// widgets' functions.
TFramePasses CutFrameFile(const QString& file, const QString& frame, int number, const QString& firstBinding)
{
    const QStringList lines = ExpectedLines(file);
    TFramePasses passes;
    // The widgets follow the user header's include and an empty line, and
    // two empty lines come before the canvas.
    passes.declareWidget = Between(lines, QStringLiteral("#include \"__%1.h\"").arg(frame.toLower()),
                                   QStringLiteral("Canvas(Canvas%1, WIDGET_ROOT, 0, 0, HMI_DISPLAY_DRIVER_PTR, 0, 0,").arg(frame))
                               .mid(1);
    // Drops the two empty lines that precede the canvas.
    passes.declareWidget.resize(passes.declareWidget.size() - 2);
    // The widget additions run from after the canvas's WidgetAdd up to the context setup, so the
    // canvas itself is not part of this pass.
    passes.addWidget = Between(lines, QStringLiteral("  WidgetAdd(WIDGET_ROOT, (tWidget *)(&Canvas%1));").arg(frame),
                               QStringLiteral("  hmi_InitGlobalContext();"));
    passes.removeWidget = Between(lines, QStringLiteral("  WidgetRemove((tWidget *)(&Canvas%1));").arg(frame), QStringLiteral("}"));
    // Frame events end the removal; the handlers follow two empty lines after it.
    while (!passes.removeWidget.isEmpty() && !passes.removeWidget.last().startsWith(QStringLiteral("  WidgetRemove(")))
        passes.removeWidget.removeLast();
    const QStringList afterFree = Between(lines, QStringLiteral("void hmi_FreeFrameWidgets%1()").arg(number), firstBinding);
    // In the free function, indexOf finds its closing brace; +3 steps over that brace and the two
    // empty lines after it. In MainFile this lands on "static void Start3_display_Motor(PVAR pv)".
    passes.declareFunction = afterFree.mid(afterFree.indexOf(QStringLiteral("}")) + 3);
    return passes;
}

} // namespace

// ---- the kit project's frames ------------------------------------------------------------------

TEST_F(EmitterTest, TheKitProjectsFramesGiveItsFrameFiles)
{
    // The kit's frames, main and setup, are built into the fixture by this call, and the checks
    // below depend on it.
    buildKitFrames();
    // The frame files use the kit's 20-pixel font.
    ASSERT_EQ(fontOf(static_cast<TFlexWidget*>(main->FindByName("Start"))), QStringLiteral("g_pFontCm20"));

    struct Case {
        TFlexScheme* frame;
        int number;
        const char* file;
        const char* firstBinding;
    };
    // Main's widget functions end where its display functions begin (display_Count). Setup's have
    // no display function, so they run up to the connect function.
    for (const Case& c : {Case{main, 1, "_Main.c", "static void display_Count(PVAR pv)"},
                          Case{setup, 2, "_Setup.c", "static void hmi_ConnectWidgetVariable()"}}) {
        SCOPED_TRACE(c.file);
        TFramePasses expected = CutFrameFile(c.file, c.frame->Name(), c.number, c.firstBinding);
        // Fan15's object list holds a transparent picture: the picture pass,
        // which marks such lists, does not run here.
        expected.declareWidget.replaceInStrings(QStringLiteral("PB_STYLE_IMG | PB_STYLE_TP"), QStringLiteral("PB_STYLE_IMG"));
        // Each pass is rendered separately with the frame's number, and must equal the matching
        // part of the expected file line for line.
        EXPECT_EQ(lines(c.frame, rmDeclareWidget, c.number), expected.declareWidget);
        EXPECT_EQ(lines(c.frame, rmAddWidget, c.number), expected.addWidget);
        EXPECT_EQ(lines(c.frame, rmRemoveWidget, c.number), expected.removeWidget);
        EXPECT_EQ(lines(c.frame, rmDeclareFunction, c.number), expected.declareFunction);
    }
    // _frame0.h declares the widgets after the shared functions, before the paint functions.
    const QStringList header = ExpectedLines(QStringLiteral("_frame0.h"));
    // The two frames' header lines joined in frame order must equal the block between the two
    // landmarks. mid(1) drops the empty line that follows hmi_IOScan_Process.
    EXPECT_EQ(lines(main, rmDeclareHeader, 1) + lines(setup, rmDeclareHeader, 2),
              Between(header, QStringLiteral("extern void hmi_IOScan_Process(void);"),
                      QStringLiteral("extern void hmi_OnMain1Paint(tWidget *pWidget, tContext *pContext);"))
                  .mid(1));
}

// ---- the worked example of the frame file: one push button ----------------------------------------

TEST_F(EmitterTest, ThePushButtonOfTheWorkedExample)
{
    // The kit's button is the same one as in the frame test's MainFile: Start3 at 10, 20, 80 by
    // 40, bound to Motor. Each pass is rendered for the button alone.
    buildKitFrames();
    TFlexControl* start = main->FindByName("Start");
    EXPECT_EQ(lines(start, rmDeclareWidget),
              QStringList({"RectangularButton(Start3,",
                           "  WIDGET_ROOT, 0, 0, HMI_DISPLAY_DRIVER_PTR, 10, 20, 80, 40,",
                           "  PB_STYLE_TEXT_OPAQUE | PB_STYLE_TEXT | PB_STYLE_OUTLINE | PB_STYLE_FILL | PB_AOPT_VISIBLE | "
                           "PB_AOPT_ENABLED,",
                           "  0xc0c0c0, 0x808080, 0x000000, 0x000000,",
                           "  g_pFontCm20, \"Start\", 0, 0, 0,",
                           "  hmi_OnStart3Click, hmi_OnStart3Release, 0, 0, -1, 0);"}));
    EXPECT_EQ(lines(start, rmAddWidget), QStringList({"  WidgetAdd(WIDGET_ROOT, (tWidget *)&Start3);"}));
    EXPECT_EQ(lines(start, rmRemoveWidget), QStringList({"  WidgetRemove((tWidget *)(&Start3));"}));
    EXPECT_EQ(lines(start, rmDeclareFunction),
              QStringList({"static void Start3_display_Motor(PVAR pv)", "{ ", "}", "void hmi_OnStart3Release(tWidget *pWidget)",
                           "{", "     VAR_WRITE_DEVICE(Motor, 0);", "}", "", "void hmi_OnStart3Click(tWidget *pWidget)", "{",
                           "     VAR_WRITE_DEVICE(Motor, 1);", "}", "", ""}));
    // The header also declares a paint function _hmi_OnStart3Paint, which the function pass does
    // not define.
    EXPECT_EQ(lines(start, rmDeclareHeader),
              QStringList({"extern tPushButtonWidget Start3;", "extern void _hmi_OnStart3Paint(tWidget *, unsigned long);",
                           "extern void hmi_OnStart3Click(tWidget *pWidget);",
                           "extern void hmi_OnStart3Release(tWidget *pWidget);", ""}));
}

// ---- variants of each kind ------------------------------------------------------------------------

// A circular button's centre and radius are rounded to the nearest pixel,
// halves to the even neighbour.
TEST_F(EmitterTest, CircularButtonsRoundCentreAndRadiusHalvesToEven)
{
    // The centre is left plus half the width and top plus half the height. The radius is half the
    // smaller side: 10 + 41 / 2 = 30.5 rounds to the even 30, and min(41, 30) / 2 = 15.
    TFlexScheme* frame = addFrame("Main", ps_Ladder);
    struct Case {
        int left, top, w, h;
        const char* position;
    };
    const Case cases[] = {
        {10, 20, 41, 30, "30, 35, 15"},  // 30.5 -> 30, radius min(20.5, 15)
        {11, 20, 41, 30, "32, 35, 15"},  // 31.5 -> 32
        {0, 0, 41, 41, "20, 20, 20"},    // 20.5 -> 20 everywhere
        {0, 0, 43, 43, "22, 22, 22"},    // 21.5 -> 22
        {5, 7, 30, 61, "20, 38, 15"},    // 37.5 -> 38, radius min(15, 30.5)
        {0, 0, 25, 40, "12, 20, 12"},    // 12.5 -> 12
    };
    // Each case takes a fresh ID so the six buttons have distinct names.
    quint32 id = 3;
    for (const Case& c : cases) {
        auto* button = add<TFlexTextPushButton>(frame, "B", id++, c.left, c.top, c.w, c.h);
        // Shape 0 makes a circular button, which declares itself with CircularButton instead of
        // RectangularButton.
        setEnum(button, "Shape", 0);
        const QStringList widget = lines(button, rmDeclareWidget);
        // Six lines as for the rectangular push button, and the centre and radius replace its
        // left, top, width and height.
        ASSERT_EQ(widget.size(), 6);
        EXPECT_EQ(widget[0], "CircularButton(" + button->UniqName() + ",");
        EXPECT_EQ(widget[1], QStringLiteral("  WIDGET_ROOT, 0, 0, HMI_DISPLAY_DRIVER_PTR, %1,").arg(c.position))
            << c.left << "," << c.top << " " << c.w << "x" << c.h;
    }
}

// Each case changes a default button and compares the style line and the three after it. The
// caption line ends in three numbers (0, 200, 100 by default). With AutoRepeatPeriod 0 the
// AUTO_REPEAT flag goes and the last of them becomes 0. Hidden drops PB_AOPT_VISIBLE and disabled
// drops PB_AOPT_ENABLED. Aux goes into the last line. Only the first caption line is used.
TEST_F(EmitterTest, PushButtonStylesCaptionsAndImageLists)
{
    TFlexScheme* frame = addFrame("Main", ps_Standard_C);
    TFlexObjectList* list = addList(frame, 40, {"a.hwd", "b.hwd", "c.hwd"});
    struct Case {
        const char* what;
        std::function<void(TFlexTextPushButton*)> setup;
        QStringList expected;  // the style line and the three lines after it
    };
    const QString full = "PB_STYLE_TEXT_OPAQUE | PB_STYLE_TEXT | PB_STYLE_OUTLINE | PB_STYLE_FILL";
    const Case cases[] = {
        {"a new button repeats by default", [](TFlexTextPushButton*) {},
         {"  " + full + " | PB_AOPT_VISIBLE | PB_AOPT_ENABLED | PB_STYLE_AUTO_REPEAT,",
          "  0xffffff, 0xff0000, 0x000000, 0x000000,", "  $FONT, \"B3\", 0, 200, 100,",
          "  hmi_OnB3Click, hmi_OnB3Release, 0, 0, -1, 0);"}},
        {"left, hidden, disabled, no repeat, aux",
         [](TFlexTextPushButton* b) {
             setEnum(b, "Alignment", 1);
             b->setVisible(false);
             b->setEnabled(false);
             setLongWord(b, "AutoRepeatPeriod", 0);
             setLongWord(b, "AutoRepeatThreshold", 25);
             prop<TIntProp>(b, "Aux")->setValue(7);
         },
         {"  " + full + " | PB_STYLE_TEXT_LEFT,", "  0xffffff, 0xff0000, 0x000000, 0x000000,", "  $FONT, \"B3\", 0, 2, 0,",
          "  hmi_OnB3Click, hmi_OnB3Release, 7, 0, -1, 0);"}},
        {"right, several caption lines",
         [](TFlexTextPushButton* b) {
             setEnum(b, "Alignment", 2);
             b->Text()->setItems({"First", "Second"});
             b->setEnabled(false);
         },
         {"  " + full + " | PB_STYLE_TEXT_RIGHT | PB_AOPT_VISIBLE | PB_STYLE_AUTO_REPEAT,",
          "  0xffffff, 0xff0000, 0x000000, 0x000000,", "  $FONT, \"First\", 0, 200, 100,",
          "  hmi_OnB3Click, hmi_OnB3Release, 0, 0, -1, 0);"}},
        {"an object list: pictures instead of the caption, its entries counted",
         [list](TFlexTextPushButton* b) {
             b->RefObjectProp()->setTarget(list);
             setLongWord(b, "AutoRepeatPeriod", 0);
             // The font colour 0x123456 comes out as 0x563412: the first and third bytes are
             // swapped. Fill 0x00FF00 reads the same either way.
             b->setFillColor(0x00FF00);
             b->Font()->setColor(0x123456);
         },
         {"  PB_STYLE_IMG | PB_AOPT_VISIBLE | PB_AOPT_ENABLED,", "  0x00ff00, 0xff0000, 0x000000, 0x563412,",
          "  $FONT, \"\", B3_ObjectList40, 200, 0,", "  hmi_OnB3Click, hmi_OnB3Release, 0, 0, 2, 3);"}},
        {"an object list without entries shows no pictures",
         [this, frame](TFlexTextPushButton* b) {
             b->RefObjectProp()->setTarget(addList(frame, 41, {}));
             setLongWord(b, "AutoRepeatPeriod", 0);
         },
         {"  " + full + " | PB_AOPT_VISIBLE | PB_AOPT_ENABLED,", "  0xffffff, 0xff0000, 0x000000, 0x000000,",
          "  $FONT, \"B3\", 0, 200, 0,", "  hmi_OnB3Click, hmi_OnB3Release, 0, 0, -1, 0);"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All cases use ID 3, so every expected line can name B3; Free at the end of the case
        // removes the button before the next one reuses the name.
        auto* button = add<TFlexTextPushButton>(frame, "B", 3, 1, 2, 30, 20);
        c.setup(button);
        QStringList expected = c.expected;
        expected.replaceInStrings("$FONT", fontOf(button));
        // mid(2) skips the RectangularButton line and the position line.
        EXPECT_EQ(lines(button, rmDeclareWidget).mid(2), expected);
        button->Free();
    }
}

// The list name carries the widget's size when the list fits its pictures to the widget.
TEST_F(EmitterTest, AFittingObjectListIsNamedWithTheWidgetsSize)
{
    TFlexScheme* frame = addFrame("Main", ps_Ladder);
    TFlexObjectList* list = addList(frame, 40, {"a.hwd", "b.hwd"});
    setBool(list, "FitToWidget", true);
    auto* check = add<TFlexCheckBoxWidget>(frame, "C", 3, 1, 2, 30, 20);
    check->RefObjectProp()->setTarget(list);
    // With FitToWidget set, the button's size of 30 by 20 is appended to the list name as _30x20.
    EXPECT_EQ(lines(check, rmDeclareWidget).last(), "  C3_ObjectList40_30x20, hmi_OnC3CheckChange, 0, 0, 2);");
}

// The press and release handlers of push buttons, bit buttons and hot spots
// in both styles, with and without a target frame.
TEST_F(EmitterTest, ButtonHandlers)
{
    // The kinds differ in details the expected lines pin down. Push and hot spot presses write 1.
    // A push button's release with a target frame switches frames instead of writing 0, while a
    // hot spot's release writes 0 and switches. A bit button's click line ends in a blank. Tags
    // and handler names are trimmed, so " Motor " writes Motor and "  Pressed " calls Pressed.
    TFlexScheme* plc = addFrame("Plc", ps_Ladder);
    TFlexScheme* std = addFrame("Std", ps_Standard_C);
    enum TKind { Push, Bit, Hot };
    struct Case {
        const char* what;
        TKind kind;
        bool softPLC;  // in frame Plc (else Std)
        const char* tag;
        const char* click;    // "Standard" handlers
        const char* release;
        bool target;  // GoToFrame names the other frame
        QStringList expected;
    };
    const Case cases[] = {
        {"SoftPLC push button with a target frame: the release switches, the press still writes 1", Push, true, " Motor ", "",
         "", true,
         {"static void P3_display_Motor(PVAR pv)", "{ ", "}", "void hmi_OnP3Release(tWidget *pWidget)", "{",
          "  hmi_GotoFrameByName(\"Std\");", "}", "", "void hmi_OnP3Click(tWidget *pWidget)", "{",
          "     VAR_WRITE_DEVICE(Motor, 1);", "}", "", ""}},
        {"SoftPLC push button without a tag", Push, true, "", "", "", false,
         {"void hmi_OnP3Release(tWidget *pWidget)", "{", "}", "", "void hmi_OnP3Click(tWidget *pWidget)", "{", "}", "", ""}},
        {"Standard push button with both handlers", Push, false, "", "  Pressed ", "Released", false,
         {"void hmi_OnP3Release(tWidget *pWidget)", "{", "  Released(pWidget);", "}", "",
          "void hmi_OnP3Click(tWidget *pWidget)", "{", "  Pressed(pWidget);", "}", "", ""}},
        {"Standard push button with a release handler and a target frame", Push, false, "", "", "Released", true,
         {"void hmi_OnP3Release(tWidget *pWidget)", "{", "  Released(pWidget);", "  hmi_GotoFrameByName(\"Plc\");", "}", "",
          "void hmi_OnP3Click(tWidget *pWidget)", "{", "}", "", ""}},
        {"SoftPLC bit button", Bit, true, "Jog", "", "", false,
         {"static void P3_display_Jog(PVAR pv)", "{ ", "}", "", "void hmi_OnP3Release(tWidget *pWidget)", "{",
          "      VAR_WRITE_DEVICE(Jog, 0);", "}", "", "void hmi_OnP3Click(tWidget *pWidget) ", "{",
          "      VAR_WRITE_DEVICE(Jog, 1);", "}", ""}},
        {"SoftPLC bit button with a target frame", Bit, true, "Jog", "", "", true,
         {"static void P3_display_Jog(PVAR pv)", "{ ", "}", "", "void hmi_OnP3Release(tWidget *pWidget)", "{",
          "  hmi_GotoFrameByName(\"Std\");", "}", "", "void hmi_OnP3Click(tWidget *pWidget) ", "{",
          "      VAR_WRITE_DEVICE(Jog, 1);", "}", ""}},
        {"Standard bit button", Bit, false, "", "Pressed", "Released", false,
         {"", "void hmi_OnP3Release(tWidget *pWidget)", "{", "  Released(pWidget);", "}", "",
          "void hmi_OnP3Click(tWidget *pWidget) ", "{", "  Pressed(pWidget);", "}", ""}},
        {"SoftPLC hot spot with a target frame: the release writes 0 and switches", Hot, true, "Hot", "", "", true,
         {"static void P3_display_Hot(PVAR pv)", "{ ", "}", "void hmi_OnP3Release(tWidget *pWidget)", "{",
          "     VAR_WRITE_DEVICE(Hot, 0);", "   hmi_GotoFrameByName(\"Std\");", "}", "",
          "void hmi_hmi_OnP3Click(tWidget *pWidget)", "{", "     VAR_WRITE_DEVICE(Hot, 1);", "}", "", ""}},
        {"Standard hot spot with both handlers and a target frame", Hot, false, "", "Pressed", "Released", true,
         {"void hmi_OnP3Release(tWidget *pWidget)", "{", "  Released(pWidget);", "   hmi_GotoFrameByName(\"Plc\");", "}", "",
          "void hmi_hmi_OnP3Click(tWidget *pWidget)", "{", "  Pressed(pWidget);", "}", "", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A SoftPLC case gets a tag and a Standard case event texts; the target is always the
        // other frame, so "Plc" switches to "Std" and the reverse.
        TFlexScheme* frame = c.softPLC ? plc : std;
        TFlexWidget* widget = c.kind == Push ? static_cast<TFlexWidget*>(add<TFlexTextPushButton>(frame, "P", 3, 0, 0, 10, 10))
                              : c.kind == Bit ? static_cast<TFlexWidget*>(add<TFlexBitButton>(frame, "P", 3, 0, 0, 10, 10))
                                              : add<TFlexHotSpotWidget>(frame, "P", 3, 0, 0, 10, 10);
        if (c.softPLC)
            setTag(widget, c.tag);
        else {
            setEvent(widget, "OnClick", c.click);
            setEvent(widget, "OnRelease", c.release);
        }
        if (c.target)
            setTarget(widget, c.softPLC ? std : plc);
        EXPECT_EQ(lines(widget, rmDeclareFunction), c.expected);
        // Free lets the next case reuse the name P3.
        widget->Free();
    }
}

// A bit button uses fixed ClrSilver colours and the list name ImageArr_Bit3. Aux 4 is the first of
// the last four numbers. Hiding it leaves only PB_AOPT_ENABLED in the style.
TEST_F(EmitterTest, BitButtonAndHotSpotStructures)
{
    TFlexScheme* frame = addFrame("Main", ps_Standard_C);
    auto* bit = add<TFlexBitButton>(frame, "Bit", 3, 5, 6, 70, 25);
    bit->setVisible(false);
    prop<TIntProp>(bit, "Aux")->setValue(4);
    EXPECT_EQ(lines(bit, rmDeclareWidget),
              QStringList({"RectangularButton(Bit3, WIDGET_ROOT, 0, 0, HMI_DISPLAY_DRIVER_PTR,",
                           "  5, 6, 70, 25, PB_STYLE_FILL|PB_STYLE_IMG |PB_AOPT_ENABLED, ClrSilver, ClrSilver, 0, ClrSilver,",
                           "  0, 0, ImageArr_Bit3, 0, 0,", "  hmi_OnBit3Click, hmi_OnBit3Release, 4, 0, 1, 2);"}));
    bit->setEnabled(false);
    // Disabling also drops PB_AOPT_ENABLED, leaving a blank before the comma.
    EXPECT_EQ(lines(bit, rmDeclareWidget)[1],
              "  5, 6, 70, 25, PB_STYLE_FILL|PB_STYLE_IMG , ClrSilver, ClrSilver, 0, ClrSilver,");
    // Unlike the push button, the bit button's header declares no paint function.
    EXPECT_EQ(lines(bit, rmDeclareHeader),
              QStringList({"extern tPushButtonWidget Bit3;", "extern void hmi_OnBit3Click(tWidget *pWidget);",
                           "extern void hmi_OnBit3Release(tWidget *pWidget);", ""}));

    auto* hot = add<TFlexHotSpotWidget>(frame, "Hot", 4, 1, 2, 3, 4);
    hot->setEnabled(false);
    // A disabled hot spot gets 0 as its style; an enabled one shows HS_AOPT_ENABLED in the
    // grouped-widget test below. Its click handler carries a doubled hmi_ prefix.
    EXPECT_EQ(lines(hot, rmDeclareWidget),
              QStringList({"HotSpot(Hot4, WIDGET_ROOT, 0, 0, HMI_DISPLAY_DRIVER_PTR,",
                           "  1, 2, 3, 4, 0, ClrSilver, ClrSilver, 0, ClrSilver,", "  g_pFontCm20, \"-\", NULL, NULL, 0, 0,",
                           "  hmi_hmi_OnHot4Click, hmi_OnHot4Release, 0, 0, 0);"}));
    EXPECT_EQ(lines(hot, rmDeclareHeader),
              QStringList({"extern tHotSpotWidget Hot4;", "extern void hmi_hmi_OnHot4Click(tWidget *pWidget);",
                           "extern void hmi_OnHot4Release(tWidget *pWidget);", ""}));
}

// The slider's colours go through the macro table, where they stay for later generators.
TEST_F(EmitterTest, SliderColoursAndOptions)
{
    // Every colour is written with its first and third bytes swapped: FillColor 0x112233 becomes
    // 0x332211, and BackgroundTextColor 0xDDEEFF becomes 0xffeedd. Min, max and position (-5, 50,
    // 7) go on the position line. The list adds the two IMG flags. Aux 2 and the list's four
    // entries end the last line. Being hidden, the slider has no VISIBLE flag.
    TFlexScheme* frame = addFrame("Main", ps_Ladder);
    TFlexObjectList* list = addList(frame, 40, {"a.hwd", "b.hwd", "c.hwd", "d.hwd"});
    auto* slider = add<TFlexSliderWidget>(frame, "S", 3, 4, 5, 100, 20);
    slider->setMin(-5);
    slider->setMax(50);
    slider->setPosition(7);
    slider->setFillColor(0x112233);
    setColor(slider, "BackgroundFillColor", 0x445566);
    slider->setOutlineColor(0x778899);
    slider->Font()->setColor(0xAABBCC);
    setColor(slider, "BackgroundTextColor", 0xDDEEFF);
    slider->RefObjectProp()->setTarget(list);
    slider->setVisible(false);
    prop<TIntProp>(slider, "Aux")->setValue(2);
    EXPECT_EQ(lines(slider, rmDeclareWidget),
              QStringList({"tSliderWidget S3 = SliderStruct(WIDGET_ROOT, 0, 0,",
                           "  HMI_DISPLAY_DRIVER_PTR, 4, 5, 100, 20,   -5, 50, 7,",
                           "  (SL_STYLE_FILL | SL_STYLE_BACKG_FILL | SL_STYLE_OUTLINE |",
                           "   SL_AOPT_ENABLED | SL_STYLE_BACKG_IMG | SL_STYLE_IMG |",
                           "  SL_STYLE_TEXT | SL_STYLE_BACKG_TEXT),", "  0x332211, 0x665544, 0x998877, 0xccbbaa, 0xffeedd,",
                           "  " + fontOf(slider) + ", \"\", S3_ObjectList40, hmi_OnS3SliderChange, 2, 4);"}));
    // The macro table holds the colours as written in the C, byte-swapped.
    EXPECT_EQ(macros.value("FillColor"), "0x332211");
    EXPECT_EQ(macros.value("BackgroundTextColor"), "0xffeedd");

    // Nothing between the fixed style lines when no option is set.
    slider->RefObjectProp()->setTarget(nullptr);
    slider->setEnabled(false);
    // The two fixed style lines are now adjacent, because no list and being disabled remove both
    // optional flag lines.
    EXPECT_EQ(lines(slider, rmDeclareWidget).mid(2, 2),
              QStringList({"  (SL_STYLE_FILL | SL_STYLE_BACKG_FILL | SL_STYLE_OUTLINE |", "  SL_STYLE_TEXT | SL_STYLE_BACKG_TEXT),"}));
    EXPECT_EQ(lines(slider, rmDeclareHeader),
              QStringList({"extern tSliderWidget S3;", "extern void hmi_OnS3SliderChange(tWidget *pWidget, long lValue);", ""}));
    // A slider bound to no tag has a handler that does nothing, and no display function.
    EXPECT_EQ(lines(slider, rmDeclareFunction),
              QStringList({"void hmi_OnS3SliderChange(tWidget *pWidget, long lValue)", "{", "}", ""}));
}

// Selected adds CB_STYLE_SELECTED, and disabled leaves out CB_AOPT_ENABLED. BoxSize 12 opens the
// fourth line, and the caption defaults to the widget's name C3. Without a list the last number is
// 2.
TEST_F(EmitterTest, CheckBoxVariants)
{
    TFlexScheme* frame = addFrame("Main", ps_Ladder);
    TFlexObjectList* list = addList(frame, 40, {"a.hwd", "b.hwd", "c.hwd"});
    auto* check = add<TFlexCheckBoxWidget>(frame, "C", 3, 1, 2, 30, 20);
    check->setSelected(true);
    check->setEnabled(false);
    setInt(check, "BoxSize", 12);
    const QString font = fontOf(check);
    EXPECT_EQ(lines(check, rmDeclareWidget),
              QStringList({"tCheckBoxWidget C3 =", "  CheckBoxStruct(WIDGET_ROOT, 0, 0, HMI_DISPLAY_DRIVER_PTR, 1, 2, 30, 20,",
                           "  CB_STYLE_TEXT | CB_STYLE_OUTLINE | CB_STYLE_FILL | CB_STYLE_SELECTED | CB_AOPT_VISIBLE,",
                           "  12, 0xffffff, 0x000000, 0x000000, " + font + ", \"C3\",",
                           "  0, hmi_OnC3CheckChange, 0, 0, 2);"}));
    // Bound to a tag without pictures: the tag is written, but the display shows nothing.
    setTag(check, "Lamp");
    EXPECT_EQ(lines(check, rmAddWidget), QStringList({"  WidgetAdd(WIDGET_ROOT, (tWidget *)&C3);"}));
    EXPECT_EQ(lines(check, rmDeclareFunction),
              QStringList({"", "void hmi_OnC3CheckChange(tWidget *pWidget, unsigned long bSelected)", "{",
                           "  VAR_WRITE_DEVICE(Lamp, CheckBoxValueGet(pWidget));", "}",
                           "static void C3_display_Lamp(PVAR pv)", "{", "}"}));
    // With pictures: the initial state and the display come from the tag.
    check->RefObjectProp()->setTarget(list);
    // The list replaces the text, outline and fill styles by CB_STYLE_IMG, empties the caption and
    // names C3_ObjectList40. The last number becomes 3, the list's entry count.
    EXPECT_EQ(lines(check, rmDeclareWidget).mid(2),
              QStringList({"  CB_STYLE_IMG | CB_STYLE_SELECTED | CB_AOPT_VISIBLE,",
                           "  12, 0xffffff, 0x000000, 0x000000, " + font + ", \"\",",
                           "  C3_ObjectList40, hmi_OnC3CheckChange, 0, 0, 3);"}));
    // With pictures, adding the widget also sets its selection from the tag's current value.
    EXPECT_EQ(lines(check, rmAddWidget), QStringList({"  WidgetAdd(WIDGET_ROOT, (tWidget *)&C3);",
                                                      "  CheckBoxSelectedSetNP(&C3, VAR_GET(Lamp)?1:0);", ""}));
    EXPECT_EQ(lines(check, rmDeclareFunction).mid(5),
              QStringList({"static void C3_display_Lamp(PVAR pv)", "{", "  CheckBoxValueSet(&C3, PVAR_GET(pv));", "}"}));
    EXPECT_EQ(lines(check, rmRemoveWidget), QStringList({"  WidgetRemove((tWidget *)(&C3));"}));
}

// Only the two style lines and the last line change between cases; the position lines and the
// colour line are checked as fixed below. Without fill and without a list the label gets
// CANVAS_STYLE_IMG and the name L3_objectlist, in lower case, unlike the names of real lists.
// Dropping Fill also drops CANVAS_STYLE_TEXT_OPAQUE.
TEST_F(EmitterTest, LabelVariants)
{
    TFlexScheme* frame = addFrame("Main", ps_Ladder);
    TFlexObjectList* list = addList(frame, 40, {"a.hwd", "b.hwd"});
    struct Case {
        const char* what;
        std::function<void(TFlexLabelWidget*)> setup;
        QStringList expected;  // the two style lines and the last line
    };
    const Case cases[] = {
        {"filled, outlined, centred", [](TFlexLabelWidget*) {},
         {"   CANVAS_STYLE_TEXT | CANVAS_STYLE_FILL | CANVAS_STYLE_OUTLINE",
          "    | CANVAS_STYLE_TEXT_HCENTER | CV_AOPT_VISIBLE | CV_AOPT_ENABLED | CANVAS_STYLE_TEXT_OPAQUE",
          "  $FONT, \"L3\", 0, 0);"}},
        {"neither filled nor a list: the background cut out behind it",
         [](TFlexLabelWidget* l) {
             setBool(l, "Fill", false);
             setEnum(l, "Alignment", 2);
             l->setVisible(false);
         },
         {"   CANVAS_STYLE_TEXT | CANVAS_STYLE_OUTLINE", "    | CANVAS_STYLE_TEXT_RIGHT | CV_AOPT_ENABLED | CANVAS_STYLE_IMG",
          "  $FONT, \"L3\", L3_objectlist, 0);"}},
        {"an object list", [list](TFlexLabelWidget* l) {
             l->RefObjectProp()->setTarget(list);
             setBool(l, "Outline", false);
             setEnum(l, "Alignment", 1);
         },
         {"   CANVAS_STYLE_TEXT | CANVAS_STYLE_FILL",
          "    | CANVAS_STYLE_TEXT_LEFT | CV_AOPT_VISIBLE | CV_AOPT_ENABLED | CANVAS_STYLE_IMG",
          "  $FONT, \"L3\", L3_ObjectList40, 0);"}},
        {"an object list without pictures: neither pictures nor a cut-out", [this, frame](TFlexLabelWidget* l) {
             // An empty list counts as no list here too, and also prevents the cut-out that a
             // label without fill would get.
             l->RefObjectProp()->setTarget(addList(frame, 41, {}));
             setBool(l, "Fill", false);
         },
         {"   CANVAS_STYLE_TEXT | CANVAS_STYLE_OUTLINE", "    | CANVAS_STYLE_TEXT_HCENTER | CV_AOPT_VISIBLE | CV_AOPT_ENABLED",
          "  $FONT, \"L3\", 0, 0);"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* label = add<TFlexLabelWidget>(frame, "L", 3, 7, 8, 90, 15);
        c.setup(label);
        QStringList expected = c.expected;
        expected.replaceInStrings("$FONT", fontOf(label));
        const QStringList widget = lines(label, rmDeclareWidget);
        ASSERT_EQ(widget.size(), 6);
        EXPECT_EQ(widget.mid(0, 2), QStringList({"Canvas(L3, WIDGET_ROOT, 0, 0,", "   HMI_DISPLAY_DRIVER_PTR, 7, 8, 90, 15,"}));
        EXPECT_EQ(QStringList({widget[2], widget[3], widget[5]}), expected);
        EXPECT_EQ(widget[4], "  , 0xffffff, 0x000000, 0x000000,");
        label->Free();
    }
}

// A label without a tag emits no function at all and declares only itself.
TEST_F(EmitterTest, LabelDisplaysItsTagWithOrWithoutDecimals)
{
    TFlexScheme* frame = addFrame("Main", ps_Ladder);
    auto* label = add<TFlexLabelWidget>(frame, "L", 3, 0, 0, 50, 10);
    EXPECT_EQ(lines(label, rmDeclareFunction), QStringList());
    EXPECT_EQ(lines(label, rmDeclareHeader), QStringList({"extern tCanvasWidget L3;"}));
    setTag(label, "Speed");
    // The display function formats the tag's value into a static buffer and sets it as the label's
    // text.
    EXPECT_EQ(lines(label, rmDeclareFunction),
              QStringList({"static void L3_display_Speed(PVAR pv)", "{", "  static char buf[13];",
                           "  usprintf(buf, \"%d\", PVAR_GET(pv));", "  LabelTextSet(&L3, buf);", "}"}));
    setInt(label, "DecimalDigits", 2);
    // With DecimalDigits set, only the formatting line changes, to LongToDecString with that digit
    // count.
    EXPECT_EQ(lines(label, rmDeclareFunction)[3], "  LongToDecString(PVAR_GET(pv), buf, 2);");
}

// Timers and paint boxes declare their handler in the structure, the function pass and the header
// alike.
TEST_F(EmitterTest, TimersAndPaintBoxes)
{
    TFlexScheme* std = addFrame("Std", ps_Standard_C);
    auto* timer = add<TFlexTimer>(std, "T", 3, 50, 60, 32, 32);
    timer->setEnabled(false);
    // A disabled timer's structure ends in 0, 1000, 0 and the handler name, with the doubled hmi_
    // prefix.
    EXPECT_EQ(lines(timer, rmDeclareWidget),
              QStringList({"TimerWidget(T3, WIDGET_ROOT, 0, 0, HMI_DISPLAY_DRIVER_PTR, 0, 0, 32, 32,",
                           "  0, 1000, 0, hmi_hmi_OnT3Execute);"}));
    EXPECT_EQ(lines(timer, rmDeclareFunction), QStringList({"void hmi_hmi_OnT3Execute(tWidget *pWidget)", "{", "}", "", ""}));
    EXPECT_EQ(lines(timer, rmDeclareHeader),
              QStringList({"extern tTimerWidget T3;", "extern void hmi_hmi_OnT3Execute(tWidget *pWidget);"}));

    // A "SoftPLC" frame's timer has no event, but its structure names the
    // handler: the handler is defined all the same, or the panel would not link.
    TFlexScheme* plc = addFrame("Plc", ps_Ladder);
    auto* plcTimer = add<TFlexTimer>(plc, "T", 4, 0, 0, 32, 32);
    EXPECT_EQ(lines(plcTimer, rmDeclareFunction), QStringList({"void hmi_hmi_OnT4Execute(tWidget *pWidget)", "{", "}", "", ""}));

    auto* box = add<TFlexPaintBox>(std, "P", 5, 1, 2, 3, 4);
    EXPECT_EQ(lines(box, rmDeclareWidget),
              QStringList({"PaintBoxWidget(P5, WIDGET_ROOT, 0, 0, HMI_DISPLAY_DRIVER_PTR, 1, 2, 3, 4,", "  0, hmi_hmi_OnP5Paint);"}));
    EXPECT_EQ(lines(box, rmDeclareFunction),
              QStringList({"void hmi_hmi_OnP5Paint(tWidget *pWidget, tContext *pContext)", "{", "}", "", ""}));
    EXPECT_EQ(lines(box, rmDeclareHeader),
              QStringList({"extern tPaintBoxWidget P5;", "extern void hmi_hmi_OnP5Paint(tWidget *pWidget, tContext *pContext);"}));
    // A paint box is added straight to the root like the other widgets.
    EXPECT_EQ(lines(box, rmAddWidget), QStringList({"  WidgetAdd(WIDGET_ROOT, (tWidget *)&P5);"}));
}

// ---- radio groups ------------------------------------------------------------------------------

// Three buttons of Group1 on a frame and two of Group1 inside a group make
// two containers, one per parent; a Group2 button between them has its own.
TEST_F(EmitterTest, RadioGroupsArePerParentAndGroupNumber)
{
    // The radio helper places each button at x 5 and the given top, with the given group number.
    TFlexScheme* frame = addFrame("Main", ps_Standard_C);
    auto radio = [this](TFlexControl* parent, quint32 id, int group, int top) {
        auto* r = add<TFlexRadioButton>(parent, "R", id, 5, top, 60, 20);
        r->setRadioGroup(group);
        return r;
    };
    radio(frame, 3, 1, 10);
    radio(frame, 4, 2, 30);
    radio(frame, 5, 1, 50);
    auto* group = add<TFlexGroup>(frame, "Group", 6, 100, 100, 100, 100);
    radio(group, 7, 1, 0);
    TFlexRadioButton* grouped = radio(group, 8, 1, 25);
    grouped->setSelected(true);
    radio(frame, 9, 1, 70)->setSelected(true);

    const QStringList widgets = lines(frame, rmDeclareWidget);
    // Containers come in order of their first member, and each names that member. A frame's
    // container is named radioGroup, group number and frame name. One inside a group is named
    // after the group's name and ID (Group6).
    EXPECT_EQ(widgets.filter("Container(").join('\n'),
              QStringList({"Container(radioGroup1Main, WIDGET_ROOT, 0, &R3, HMI_DISPLAY_DRIVER_PTR, ",
                           "Container(radioGroup2Main, WIDGET_ROOT, 0, &R4, HMI_DISPLAY_DRIVER_PTR, ",
                           "Container(radioGroup1Group6, WIDGET_ROOT, 0, &R7, HMI_DISPLAY_DRIVER_PTR, "})
                  .join('\n'));
    // Each button points to the next member of its container in creation order, R3 to R5 to R9,
    // and the last points to 0. R4 of group 2 is alone.
    EXPECT_EQ(widgets.filter("RadioButton(").join('\n'),
              QStringList({"RadioButton(R3, &radioGroup1Main, &R5, 0, ", "RadioButton(R5, &radioGroup1Main, &R9, 0, ",
                           "RadioButton(R9, &radioGroup1Main, 0, 0, ", "RadioButton(R4, &radioGroup2Main, 0, 0, ",
                           "RadioButton(R7, &radioGroup1Group6, &R8, 0, ", "RadioButton(R8, &radioGroup1Group6, 0, 0, "})
                  .join('\n'));
    // The grouped buttons lie at the group's place; the numbers are the
    // serial number, the selected member's place and the member count.
    const QRect place = grouped->DocRect();
    EXPECT_GT(place.left(), grouped->Left());
    // Positions are the document rectangle divided by 1000, so a grouped button's line carries the
    // group's offset added to its own.
    EXPECT_TRUE(widgets.contains(QStringLiteral("  HMI_DISPLAY_DRIVER_PTR, %1, %2, 60, 20, ").arg(place.left() / 1000).arg(place.top() / 1000)))
        << widgets.join('\n').toStdString();
    // The three numbers after the handler are each button's place in its container, the selected
    // member's place and the member count. R9 is selected third of three, so it reads 2, 2, 3.
    // With no member selected, R4's container gives 0, 0, 1.
    EXPECT_EQ(widgets.filter("hmi_hmi_On").join('\n'),
              QStringList({"  0, hmi_hmi_OnR3RadioChange, 0, 0, 2, 3);", "  0, hmi_hmi_OnR5RadioChange, 0, 1, 2, 3);",
                           "  0, hmi_hmi_OnR9RadioChange, 0, 2, 2, 3);", "  0, hmi_hmi_OnR4RadioChange, 0, 0, 0, 1);",
                           "  0, hmi_hmi_OnR7RadioChange, 0, 0, 1, 2);", "  0, hmi_hmi_OnR8RadioChange, 0, 1, 1, 2);"})
                  .join('\n'));

    // Each container is added to the root, then its members are added to the container in order;
    // removal follows the same order.
    EXPECT_EQ(lines(frame, rmAddWidget),
              QStringList({"  WidgetAdd(WIDGET_ROOT, (tWidget *)&radioGroup1Main);",
                           "  WidgetAdd((tWidget *)&radioGroup1Main, (tWidget *)&R3);",
                           "  WidgetAdd((tWidget *)&radioGroup1Main, (tWidget *)&R5);",
                           "  WidgetAdd((tWidget *)&radioGroup1Main, (tWidget *)&R9);",
                           "  WidgetAdd(WIDGET_ROOT, (tWidget *)&radioGroup2Main);",
                           "  WidgetAdd((tWidget *)&radioGroup2Main, (tWidget *)&R4);",
                           "  WidgetAdd(WIDGET_ROOT, (tWidget *)&radioGroup1Group6);",
                           "  WidgetAdd((tWidget *)&radioGroup1Group6, (tWidget *)&R7);",
                           "  WidgetAdd((tWidget *)&radioGroup1Group6, (tWidget *)&R8);"}));
    EXPECT_EQ(lines(frame, rmRemoveWidget),
              QStringList({"  WidgetRemove((tWidget *)&radioGroup1Main);", "  WidgetRemove((tWidget *)&R3);",
                           "  WidgetRemove((tWidget *)&R5);", "  WidgetRemove((tWidget *)&R9);",
                           "  WidgetRemove((tWidget *)&radioGroup2Main);", "  WidgetRemove((tWidget *)&R4);",
                           "  WidgetRemove((tWidget *)&radioGroup1Group6);", "  WidgetRemove((tWidget *)&R7);",
                           "  WidgetRemove((tWidget *)&R8);"}));
    // Every button has its handler and declarations; a pass run twice gives the same lines.
    EXPECT_EQ(lines(frame, rmDeclareFunction).filter("void hmi_hmi_On").size(), 6);
    EXPECT_EQ(lines(frame, rmDeclareHeader).filter("extern tRadioButton").size(), 6);
    // A second run of the pass gives the same lines, so no numbering carries over from the first
    // run.
    EXPECT_EQ(lines(frame, rmDeclareWidget), widgets);
}

// Groups of one name (every group is named "Group" without automatic
// numbering) give their radio containers distinct names.
TEST_F(EmitterTest, RadioContainersOfSameNamedGroupsDiffer)
{
    TFlexScheme* frame = addFrame("Main", ps_Standard_C);
    // IDs 3 and 5 give the groups, and the buttons get 4 and 6.
    for (quint32 id : {3u, 5u}) {
        auto* group = add<TFlexGroup>(frame, "Group", id, 0, 0, 50, 50);
        add<TFlexRadioButton>(group, "R", id + 1, 0, 0, 40, 20);
    }
    // The buttons keep the default group number 0, and only the group's ID tells the two container
    // names apart.
    EXPECT_EQ(lines(frame, rmDeclareWidget).filter("Container(").join('\n'),
              QStringList({"Container(radioGroup0Group3, WIDGET_ROOT, 0, &R4, HMI_DISPLAY_DRIVER_PTR, ",
                           "Container(radioGroup0Group5, WIDGET_ROOT, 0, &R6, HMI_DISPLAY_DRIVER_PTR, "})
                  .join('\n'));
}

TEST_F(EmitterTest, RadioButtonStyleAndPictures)
{
    TFlexScheme* frame = addFrame("Main", ps_Ladder);
    auto* radio = add<TFlexRadioButton>(frame, "R", 3, 1, 2, 60, 20);
    radio->RefObjectProp()->setTarget(addList(frame, 40, {"a.hwd", "b.hwd", "c.hwd"}));
    radio->setSelected(true);
    radio->setVisible(false);
    setInt(radio, "CircleSize", 12);
    radio->Text()->setItems({});
    const QString font = fontOf(radio);
    // mid(3) skips the container's three lines. The style keeps RB_STYLE_SELECTED and
    // RB_STYLE_IMG, and drops the visible flag. The empty text list gives an empty caption. The
    // lone member closes with 0, 0, 1.
    EXPECT_EQ(lines(radio, rmDeclareWidget).mid(3),
              QStringList({"RadioButton(R3, &radioGroup0Main, 0, 0, ", "  HMI_DISPLAY_DRIVER_PTR, 1, 2, 60, 20, ",
                           "  (RB_STYLE_OUTLINE | RB_STYLE_TEXT | RB_AOPT_ENABLED | RB_STYLE_IMG | RB_STYLE_SELECTED |RB_STYLE_FILL), ",
                           "  12, 0xffffff, 0x000000, 0x000000, ", "  " + font + ", \"\", ",
                           "  R3_ObjectList40, hmi_hmi_OnR3RadioChange, 0, 0, 0, 1);"}));
    // Without a tag the handler does nothing and there is no display function.
    EXPECT_EQ(lines(radio, rmDeclareFunction),
              QStringList({"void hmi_hmi_OnR3RadioChange(tWidget *pWidget, unsigned char ucValue)", "{", "}", ""}));
}

// ---- positions and texts ----------------------------------------------------------------------------

// A grouped widget lies at its own place plus every enclosing group's.
TEST_F(EmitterTest, GroupedWidgetsAddTheirGroupsPositions)
{
    // Example: outer at 100, 50, plus inner at 10, 20, plus the hot spot's 1, 2 gives 111, 72.
    // DocRect holds the same in thousandths.
    TFlexScheme* frame = addFrame("Main", ps_Standard_C);
    auto* outer = add<TFlexGroup>(frame, "Outer", 3, 100, 50, 200, 200);
    auto* inner = add<TFlexGroup>(outer, "Inner", 4, 10, 20, 100, 100);
    auto* spot = add<TFlexHotSpotWidget>(inner, "H", 5, 1, 2, 30, 40);
    EXPECT_EQ(spot->DocRect().topLeft(), QPoint(111000, 72000));
    EXPECT_EQ(lines(spot, rmDeclareWidget)[1], "  111, 72, 30, 40, HS_AOPT_ENABLED, ClrSilver, ClrSilver, 0, ClrSilver,");
    // The frame pass walks through both groups.
    EXPECT_EQ(lines(frame, rmDeclareWidget), lines(spot, rmDeclareWidget));
}

// Captions, labels and radio texts stand between double quotes: quotes,
// backslashes and line ends are escaped, other texts stay as they are.
TEST_F(EmitterTest, TextsInCStringsAreEscaped)
{
    TFlexScheme* frame = addFrame("Main", ps_Standard_C);
    auto* button = add<TFlexTextPushButton>(frame, "B", 3, 0, 0, 40, 20);
    // The percent sign and letters outside ASCII pass unchanged; only the quotes and the backslash
    // get a backslash.
    setText(button, "Say \"Hi\" \\ 50% ÄÖ");
    auto* label = add<TFlexLabelWidget>(frame, "L", 4, 0, 0, 40, 20);
    setText(label, "Line 1\r\nLine 2");
    auto* check = add<TFlexCheckBoxWidget>(frame, "C", 5, 0, 0, 40, 20);
    setText(check, "a\tb");
    auto* radio = add<TFlexRadioButton>(frame, "R", 6, 0, 0, 40, 20);
    // The two literals join into a trigraph sequence. The expected C escapes its second question
    // mark, so a compiler in strict ISO mode keeps both characters instead of reading a trigraph.
    setText(radio, "?" "?=");
    const QString text = lines(frame, rmDeclareWidget).join('\n');
    EXPECT_TRUE(text.contains(", \"Say \\\"Hi\\\" \\\\ 50% ÄÖ\", 0,")) << text.toStdString();
    EXPECT_TRUE(text.contains(", \"Line 1\\r\\nLine 2\", 0, 0);")) << text.toStdString();
    EXPECT_TRUE(text.contains(", \"a\\tb\",")) << text.toStdString();
    EXPECT_TRUE(text.contains(", \"?\\?=\", ")) << text.toStdString();
}

// Shapes, groups and object lists emit nothing of their own.
TEST_F(EmitterTest, ControlsThatAreNoWidgetsEmitNothing)
{
    TFlexScheme* frame = addFrame("Main", ps_Standard_C);
    add<TFlexBox>(frame, "Box", 3, 0, 0, 10, 10);
    addList(frame, 4, {"a.hwd"});
    add<TFlexGroup>(frame, "Group", 5, 0, 0, 10, 10);
    // All five passes are checked for the frame, and each must give no line.
    for (TRenderMode mode : {rmDeclareWidget, rmAddWidget, rmRemoveWidget, rmDeclareFunction, rmDeclareHeader})
        EXPECT_EQ(lines(frame, mode), QStringList()) << mode;
}

// ---- _frame0.h ---------------------------------------------------------------------------------------

// The widgets' declarations stand after the shared declarations, frame by
// frame, groups walked through; a frame without widgets adds nothing.
TEST_F(Frame0Test, TheHeaderDeclaresEveryFramesWidgets)
{
    // Main holds a timer directly and Last holds a label inside a group, while Empty has no
    // controls. The header must list Tick7's declarations, then Value8's, with nothing for Empty.
    // The next line is already the first paint function, Main's, named after its UniqName.
    openProject();
    TFlexScheme* main = addFrame("Main");
    addFrame("Empty");
    TFlexScheme* last = addFrame("Last");
    main->setID(100);
    last->setID(101);
    auto* timer = TFlexControl::Create<TFlexTimer>(&document, main);
    timer->setID(7);
    timer->setName("Tick");
    auto* group = TFlexControl::Create<TFlexGroup>(&document, last);
    auto* label = TFlexControl::Create<TFlexLabelWidget>(&document, group);
    label->setID(8);
    label->setName("Value");
    writeFrame0();
    const QStringList h = outLines("_frame0.h");
    const qsizetype from = h.indexOf("extern void hmi_IOScan_Process(void);");
    ASSERT_GE(from, 0);
    EXPECT_EQ(h.mid(from + 1, 5), QStringList({"", "extern tTimerWidget Tick7;", "extern void hmi_hmi_OnTick7Execute(tWidget *pWidget);",
                                               "extern tCanvasWidget Value8;",
                                               "extern void hmi_On" + main->UniqName() + "Paint(tWidget *pWidget, tContext *pContext);"}));
}
