// Touch widgets: the property set each program style gives, the file forms
// and undo of every class, the text that follows the name, radio groups,
// slider limits, fixed-size icons, double clicks, the preview and the
// renaming of tags.
#include "WidgetTestSupport.h"
#include "document/uFlexBitButton.h"
#include "document/uFlexCheckBoxWidget.h"
#include "document/uFlexLabelWidget.h"
#include "document/uFlexPanelMouse.h"
#include "document/uFlexRadioButton.h"
#include "document/uFlexSliderWidget.h"
#include "document/uFlexTextPushButton.h"
#include "document/uFlexTimer.h"

namespace {

// The ten registered widget classes. The file-form and painting tests walk this list so that each
// class is covered once per loop; the TFlexWidget base is left out because it is not registered.
const char* const WidgetClasses[] = {
    "TFlexTextPushButton", "TFlexSliderWidget", "TFlexBitButton", "TFlexHotSpotWidget", "TFlexCheckBoxWidget",
    "TFlexLabelWidget",    "TFlexRadioButton",  "TFlexTimer",     "TFlexPaintBox",      "TFlexObjectList",
};

int PaintedPixels(const QImage& image, const QRect& rect)
{
    int count = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            count += image.pixel(x, y) != qRgb(255, 255, 255) ? 1 : 0;
    return count;
}

} // namespace

// ------------------------------------------------------------ the classes

TEST(WidgetClasses, RegisteredStoredAndPrototyped)
{
    // The class lookups below expect the registration made here.
    RegisterTestControls();
    // cls is the class as created, stored is the name written into files, and proto is the
    // argument list text Proto() returns; only the radio button is stored under its own class
    // name.
    struct Case {
        const char* cls;
        const char* stored;
        const char* proto;
    };
    const Case cases[] = {
        {"TFlexTextPushButton", "THMITextPushButton", "tWidget *pWidget"},
        {"TFlexSliderWidget", "THMISliderWidget", "tWidget *pWidget, long lValue"},
        {"TFlexBitButton", "THMIBitButton", "tWidget *pWidget"},
        {"TFlexHotSpotWidget", "THMIHotSpotWidget", "tWidget *pWidget"},
        {"TFlexCheckBoxWidget", "THMICheckBoxWidget", "tWidget *pWidget, unsigned long bSelected"},
        {"TFlexLabelWidget", "THMILabelWidget", "tWidget *pWidget"},
        {"TFlexRadioButton", "TFlexRadioButton", "tWidget *pWidget, unsigned char ucValue"},
        {"TFlexTimer", "THMITimer", "tWidget *pWidget"},
        {"TFlexPaintBox", "THMIPaintBox", "tWidget *pWidget, tContext *pContext"},
        {"TFlexObjectList", "THMIObjectList", "tWidget *pWidget"},
    };
    TFlexPanel panel;
    // A new document gives CreateControl a place for the controls; zero rectangles are enough
    // because only the class is checked.
    panel.NewDocument();
    for (const Case& c : cases) {
        ASSERT_TRUE(IsFlexControlClassRegistered(c.cls)) << c.cls;
        EXPECT_EQ(StoredClassName(c.cls), c.stored);
        // The dynamic_cast fails, and the assertion stops the test, for any registered class that
        // does not derive from TFlexWidget.
        auto* w = dynamic_cast<TFlexWidget*>(panel.CreateControl(c.cls, 0, 0, 0, 0));
        ASSERT_TRUE(w) << c.cls;
        EXPECT_TRUE(w->IsWidget());
        EXPECT_EQ(w->Proto(), c.proto);
    }
    // The base class cannot be created by name, and an ordinary shape such as TFlexBox reports
    // IsWidget() false.
    EXPECT_FALSE(IsFlexControlClassRegistered("TFlexWidget"));
    EXPECT_FALSE(panel.CreateControl("TFlexBox", 0, 0, 0, 0)->IsWidget());
}

// -------------------------------------------------- properties by style

struct PropCase {
    const char* cls;
    TProgramStyle style;
    const char* prop;   // "Name" or "Name.Sub"
    const char* value;  // null: the property does not exist
    int shown;          // -1: not checked
};

// Each case creates a fresh widget of the class in a frame of the given program style and reads
// one property. It expects either the given text or "<missing>" where value is null, because that
// style lacks the property. Where shown is 0 or 1, the top-level property's psVisible flag must
// match it; -1 skips that check, as every missing property does.
TEST_F(WidgetTest, EachFrameStyleGivesItsPropertySet)
{
    // C and L only shorten the table; the failure message spells them out as Standard and SoftPLC.
    const TProgramStyle C = ps_Standard_C, L = ps_Ladder;
    const PropCase cases[] = {
        {"TFlexTextPushButton", C, "PressFillColor", "255", 1},
        {"TFlexTextPushButton", C, "Font.HMIFontCodeString", "Crimson Pro,Regular,12", 1},
        {"TFlexTextPushButton", C, "Font.InHMI", "True", -1},
        {"TFlexTextPushButton", C, "Shape", "Rectangular", 1},
        {"TFlexTextPushButton", C, "Alignment", "Center", 1},
        {"TFlexTextPushButton", C, "RefObject", "", 1},
        {"TFlexTextPushButton", C, "OnClick", "", 1},
        {"TFlexTextPushButton", C, "OnRelease", "", 1},
        {"TFlexTextPushButton", C, "AutoRepeatThreshold", "2000", 1},
        {"TFlexTextPushButton", C, "AutoRepeatPeriod", "1000", 1},
        {"TFlexTextPushButton", C, "TagName", nullptr, -1},
        {"TFlexTextPushButton", C, "GoToFrame", "", 1},
        {"TFlexTextPushButton", C, "Aux", "0", 1},
        {"TFlexTextPushButton", C, "Enabled", "True", 1},
        {"TFlexTextPushButton", C, "Visible", "True", 1},
        {"TFlexTextPushButton", C, "BrushStyle", "Solid", 0},
        {"TFlexTextPushButton", C, "FillColor", "16777215", 1},
        {"TFlexTextPushButton", C, "OutlineColor", "0", 1},
        {"TFlexTextPushButton", L, "TagName", "", 1},
        {"TFlexTextPushButton", L, "OnClick", nullptr, -1},
        {"TFlexTextPushButton", L, "OnRelease", nullptr, -1},
        {"TFlexTextPushButton", L, "AutoRepeatThreshold", nullptr, -1},
        {"TFlexTextPushButton", L, "AutoRepeatPeriod", nullptr, -1},
        {"TFlexSliderWidget", C, "Min", "0", 1},
        {"TFlexSliderWidget", C, "Max", "100", 1},
        {"TFlexSliderWidget", C, "Position", "0", 1},
        {"TFlexSliderWidget", C, "Vertical", "False", 1},
        {"TFlexSliderWidget", C, "BackgroundFillColor", "16777215", 1},
        {"TFlexSliderWidget", C, "BackgroundTextColor", "16777215", 1},
        {"TFlexSliderWidget", C, "Font.IsTolvek_eb_", "False", -1},
        {"TFlexSliderWidget", C, "Font.InHMI", "True", -1},
        {"TFlexSliderWidget", C, "FillColor", "0", 1},
        {"TFlexSliderWidget", C, "Brush.Color", "0", -1},
        {"TFlexSliderWidget", C, "OnSliderChange", "", 1},
        {"TFlexSliderWidget", C, "GoToFrame", "", 0},
        {"TFlexSliderWidget", L, "TagName", "", 1},
        {"TFlexSliderWidget", L, "OnSliderChange", nullptr, -1},
        {"TFlexBitButton", C, "Text", "BitButton", 1},
        {"TFlexBitButton", C, "Font.Name", "Arial", 1},
        {"TFlexBitButton", C, "Font.Size", "12", -1},
        {"TFlexBitButton", C, "Font.InHMI", "False", -1},
        {"TFlexBitButton", C, "FillColor", "16777215", 0},
        {"TFlexBitButton", C, "OutlineColor", "0", 0},
        {"TFlexBitButton", C, "GoToFrame", "", 1},
        {"TFlexBitButton", C, "OnClick", "", 1},
        {"TFlexBitButton", L, "TagName", "", 1},
        {"TFlexHotSpotWidget", C, "OnRelease", "", 1},
        {"TFlexHotSpotWidget", C, "Transparency", "60", 0},
        {"TFlexHotSpotWidget", C, "Visible", "True", 0},
        {"TFlexHotSpotWidget", C, "FillColor", "16777215", 0},
        {"TFlexHotSpotWidget", C, "Enabled", "True", 1},
        {"TFlexHotSpotWidget", C, "GoToFrame", "", 1},
        {"TFlexHotSpotWidget", L, "TagName", "", 1},
        {"TFlexCheckBoxWidget", C, "BoxSize", "16", 1},
        {"TFlexCheckBoxWidget", C, "Selected", "False", 1},
        {"TFlexCheckBoxWidget", C, "Outline", "True", 1},
        {"TFlexCheckBoxWidget", C, "DisplayType", "TopLeft", 1},
        {"TFlexCheckBoxWidget", C, "OnChange", "", 1},
        {"TFlexCheckBoxWidget", C, "Font.InHMI", "True", -1},
        {"TFlexCheckBoxWidget", L, "TagName", "", 1},
        {"TFlexCheckBoxWidget", L, "OnChange", nullptr, -1},
        {"TFlexLabelWidget", C, "Alignment", "Center", 1},
        {"TFlexLabelWidget", C, "Outline", "True", 1},
        {"TFlexLabelWidget", C, "Fill", "True", 1},
        {"TFlexLabelWidget", C, "Enabled", "True", 0},
        {"TFlexLabelWidget", C, "Visible", "True", 1},
        {"TFlexLabelWidget", C, "TagName", nullptr, -1},
        {"TFlexLabelWidget", C, "DecimalDigits", nullptr, -1},
        {"TFlexLabelWidget", L, "TagName", "", 1},
        {"TFlexLabelWidget", L, "DecimalDigits", "0", 1},
        {"TFlexRadioButton", C, "CircleSize", "18", 1},
        {"TFlexRadioButton", C, "Selected", "False", 1},
        {"TFlexRadioButton", C, "RadioGroup", "Group0", 1},
        {"TFlexRadioButton", C, "SerialNumber", "0", 1},
        {"TFlexRadioButton", C, "OnRadioChange", "", 1},
        {"TFlexRadioButton", L, "TagName", "", 1},
        {"TFlexTimer", C, "Interval", "1000", 1},
        {"TFlexTimer", C, "OnExecute", "", 1},
        {"TFlexTimer", C, "Enabled", "True", 1},
        {"TFlexTimer", C, "Visible", "True", 0},
        {"TFlexTimer", C, "Width", "32000", 0},
        {"TFlexTimer", C, "Height", "32000", 0},
        {"TFlexTimer", C, "OutlineColor", "0", 0},
        {"TFlexTimer", L, "OnExecute", nullptr, -1},
        {"TFlexTimer", L, "TagName", nullptr, -1},
        {"TFlexPaintBox", C, "OnPaint", "", 1},
        {"TFlexPaintBox", C, "FillColor", "16777215", 0},
        {"TFlexPaintBox", L, "OnPaint", nullptr, -1},
        {"TFlexPaintBox", L, "TagName", nullptr, -1},
        {"TFlexObjectList", C, "Objects", "", 1},
        {"TFlexObjectList", C, "FitToWidget", "True", 0},
        {"TFlexObjectList", C, "HiColor", "True", 0},
        {"TFlexObjectList", C, "ForceCompile", "False", 0},
        {"TFlexObjectList", C, "FillColor", "16777215", 0},
        {"TFlexObjectList", C, "Width", "32000", 1},
        {"TFlexObjectList", L, "TagName", nullptr, -1},
    };
    // frames is indexed by the style value itself, so its order must follow the numeric values of
    // ps_Standard_C and ps_Ladder.
    TFlexScheme* frames[] = {frameWithStyle(ps_Standard_C), frameWithStyle(ps_Ladder)};
    for (const PropCase& c : cases) {
        TFlexWidget* w = widget(c.cls, frames[c.style]);
        const QString what = QString("%1 %2 %3").arg(c.cls, c.style == C ? "Standard" : "SoftPLC", c.prop);
        ASSERT_TRUE(w) << what.toStdString();
        EXPECT_EQ(w->ProgramStyle(), c.style);
        // An absent property reads as "<missing>", so present and absent cases both compare as
        // plain text.
        EXPECT_EQ(ValueOf(w, c.prop), c.value ? QString(c.value) : QString("<missing>")) << what.toStdString();
        if (c.value && c.shown >= 0) {
            // Visibility is a flag of the top-level property, so "Font.InHMI" is checked through
            // "Font": section('.', 0, 0) keeps the text before the first dot.
            TCustomProp* prop = w->Props()->ByName(QString(c.prop).section('.', 0, 0));
            EXPECT_EQ(prop->Style().contains(psVisible), c.shown == 1) << what.toStdString();
        }
        // Each case's widget is freed before the next case creates its own.
        w->Free();
    }
}

// A widget created with no parent frame counts as standard: it has the OnClick event and no
// TagName property, as in a Standard C frame.
TEST_F(WidgetTest, AWidgetOutsideAnyFrameIsStandard)
{
    auto* orphan = TFlexControl::Create<TFlexTextPushButton>(&panel, nullptr, layer());
    EXPECT_TRUE(orphan->IsStandard());
    EXPECT_NE(orphan->Props()->ByName("OnClick"), nullptr);
    EXPECT_EQ(orphan->TagNameProp(), nullptr);
    orphan->Free();
}

// A frame holding one button that carries both the Standard item OnClick and the SoftPLC item
// TagName. %1 takes the frame's ProgramStyle, so one text serves both styles. The button's Text is
// unquoted, and its OnClick list spans two lines.
const char* const kButtonDocument =
    "document Doc\r\n"
    "  object Layer1: THMILayer\r\n"
    "    ID = 2\r\n"
    "  end\r\n"
    "  object Main: THMIFrame\r\n"
    "    ProgramStyle = %1\r\n"
    "    object TextPushButton: THMITextPushButton\r\n"
    "      ID = 3\r\n"
    "      Layer = Layer1\r\n"
    "      OnClick = (\r\n"
    "        'hmi_Start' )\r\n"
    "      TagName = Pump\r\n"
    "      Text = Hello world\r\n"
    "    end\r\n"
    "  end\r\n"
    "end\r\n";

TEST_F(WidgetTest, LoadingKeepsOnlyTheItemsTheFrameStyleKnows)
{
    struct Case {
        const char* style;
        const char* onClick;
        const char* tagName;
    };
    // Under SoftPLC the OnClick list is dropped and TagName kept; under Standard it is the other
    // way round.
    const Case cases[] = {{"SoftPLC", "<missing>", "Pump"}, {"Standard", "hmi_Start", "<missing>"}};
    for (const Case& c : cases) {
        // QString::arg fills %1 before the text is turned into UTF-8 bytes for loading.
        LoadBytes(panel, QString(kButtonDocument).arg(c.style).toUtf8());
        TFlexControl* button = panel.FindControl("TextPushButton");
        ASSERT_TRUE(button) << c.style;
        EXPECT_EQ(ValueOf(button, "OnClick"), c.onClick) << c.style;
        EXPECT_EQ(ValueOf(button, "TagName"), c.tagName) << c.style;
        // An older file's unquoted text of a control named so is one line.
        EXPECT_EQ(ValueOf(button, "Text"), "Hello world");
        // The stored ID survives loading in both styles.
        EXPECT_EQ(button->ID(), 3u);
    }
}

// ------------------------------------------------- file forms and undo

TEST_F(WidgetTest, EveryClassRoundTripsThroughTextAndBinaryFiles)
{
    // Each style starts from a new document, since each widget's main property, and so what the
    // loop below fills in, depends on the style.
    for (TProgramStyle style : {ps_Standard_C, ps_Ladder}) {
        panel.NewDocument();
        TFlexScheme* frame = frameWithStyle(style);
        auto* list = static_cast<TFlexObjectList*>(widget("TFlexObjectList", frame));
        // The two entries hold brackets, parentheses, a backslash and an apostrophe, so the round
        // trip covers list items with such characters.
        list->Objects()->setItems({"[Pictures]\\Start.hwd", "Button(M)\\it's.hwd"});
        // The frame's own reference points at the list too, so a reference held by the frame is
        // saved and loaded as well.
        frame->setRefObject(list);
        // Every class gets Aux = 7, a reference to the list where it has a RefObject property, and
        // a value for its main property. TagName gets "Pump", and an event list gets "hmi_" plus
        // the name, such as "hmi_TextPushButton". The object list keeps the Objects set above, and
        // a widget without a main property gets nothing more.
        for (const char* cls : WidgetClasses) {
            TFlexWidget* w = widget(cls, frame);
            SetValue(w, "Aux", qint32(7));
            if (w->RefObjectProp())
                w->RefObjectProp()->setTarget(list);
            if (w->MainPropName() == "TagName")
                SetValue(w, "TagName", QString("Pump"));
            else if (!w->MainPropName().isEmpty() && w->MainPropName() != "Objects")
                SetValue(w, w->MainPropName(), QStringList{"hmi_" + w->Name()});
        }
        // The text form must reproduce itself byte for byte after a load.
        const QByteArray saved = text();
        TFlexPanel other;
        LoadBytes(other, saved);
        EXPECT_EQ(SaveBytes(other), saved) << style;
        // The loaded copy is written in binary form, and that binary is read into a third panel.
        // Saving it as text must give the first text again, so the binary form keeps everything
        // the text form holds.
        other.SaveAsBinary = true;
        const QByteArray binary = SaveBytes(other);
        TFlexPanel third;
        LoadBytes(third, binary);
        third.SaveAsBinary = false;
        EXPECT_EQ(SaveBytes(third), saved) << style;
        auto* loaded = dynamic_cast<TFlexTextPushButton*>(third.FindControl("TextPushButton"));
        ASSERT_TRUE(loaded);
        // The loaded button's reference reaches a list with the same two entries, so the reference
        // is resolved after a binary load.
        EXPECT_EQ(loaded->RefObjectList()->Objects()->Items(), list->Objects()->Items());
        EXPECT_EQ(loaded->ProgramStyle(), style);
        // Which font dialog a loaded widget's font opens is not stored: it
        // comes from the class.
        for (int i = 0; i < frame->Count(); ++i) {
            TFlexControl* original = frame->Control(i);
            auto* font = dynamic_cast<TFontProp*>(original->Props()->ByName("Font"));
            // Only controls with a font property are looked up in the third panel, by the ID they
            // had in the original frame.
            TFlexControl* back = font ? third.FindControlByID(original->ID()) : nullptr;
            if (back)
                EXPECT_EQ(static_cast<TFontProp*>(back->Props()->ByName("Font"))->InHMI(), font->InHMI())
                    << original->ClassName().toStdString();
        }
    }
}

// A new button's empty OnClick list is still written, as "( )", and so is its AutoRepeatPeriod of
// 1000; the six spaces are the indentation of a control inside a frame.
TEST_F(WidgetTest, EventListsAreWrittenEvenWhenEmpty)
{
    widget("TFlexTextPushButton", frameWithStyle(ps_Standard_C));
    const QByteArray saved = text();
    EXPECT_TRUE(saved.contains("      OnClick = ( )\r\n"));
    EXPECT_TRUE(saved.contains("      AutoRepeatPeriod = 1000\r\n"));
}

// For one property per class, the edit must change the saved text, Undo must bring back the exact
// text from before it, and Redo the text from after it. The widgets stay in the frame, so each
// case's before text already holds the widgets of the earlier cases.
TEST_F(WidgetTest, PropertyEditsOfEveryClassAreUndoneAndRedone)
{
    struct Case {
        const char* cls;
        const char* prop;
        PropValue value;
    };
    // Plain values are given as text, and event and object lists as string lists.
    const Case cases[] = {
        {"TFlexTextPushButton", "Shape", QString("Circular")},
        {"TFlexSliderWidget", "Vertical", QString("True")},
        {"TFlexBitButton", "Text", QString("Go")},
        {"TFlexHotSpotWidget", "OnClick", QStringList{"hmi_Touch"}},
        {"TFlexCheckBoxWidget", "BoxSize", QString("20")},
        {"TFlexLabelWidget", "Alignment", QString("Right")},
        {"TFlexRadioButton", "CircleSize", QString("24")},
        {"TFlexTimer", "Interval", QString("250")},
        {"TFlexPaintBox", "OnPaint", QStringList{"hmi_Draw"}},
        {"TFlexObjectList", "Objects", QStringList{"a.hwd", "b.hwd"}},
    };
    TFlexScheme* frame = frameWithStyle(ps_Standard_C);
    for (const Case& c : cases) {
        TFlexWidget* w = widget(c.cls, frame);
        const QByteArray before = text();
        SetValue(w, c.prop, c.value);
        const QByteArray after = text();
        ASSERT_NE(after, before) << c.cls;
        ASSERT_TRUE(history()->Undo()) << c.cls;
        EXPECT_EQ(text(), before) << c.cls;
        ASSERT_TRUE(history()->Redo()) << c.cls;
        EXPECT_EQ(text(), after) << c.cls;
    }
}

// ------------------------------------------------- text follows the name

TEST_F(WidgetTest, NewWidgetsShowTheirNames)
{
    // withId says whether the caption is the name followed by the widget's ID: a text push button
    // with ID 3 shows "TextPushButton3". A new bit button shows its bare name.
    struct Case {
        const char* cls;
        const char* name;
        bool withId;
    };
    const Case cases[] = {
        {"TFlexTextPushButton", "TextPushButton", true}, {"TFlexCheckBoxWidget", "CheckBox", true},
        {"TFlexRadioButton", "RadioButton", true},       {"TFlexLabelWidget", "Label", true},
        {"TFlexBitButton", "BitButton", false},
    };
    for (const Case& c : cases) {
        TFlexWidget* w = widget(c.cls);
        EXPECT_EQ(w->Name(), c.name);
        EXPECT_EQ(w->Caption(), c.withId ? QString(c.name) + QString::number(w->ID()) : QString(c.name)) << c.cls;
    }
}

// Renaming puts the new name and the ID into the first line of a multi-line text, into the caption
// of the others, and into an empty list as its one line; each rename is a single undo step.
TEST_F(WidgetTest, RenamingReplacesTheFirstLineOrTheWholeText)
{
    auto* button = static_cast<TFlexTextPushButton*>(widget("TFlexTextPushButton"));
    // Two lines, so the rename can be seen to leave the second one alone.
    button->Text()->setItems({"first", "second"});
    auto* bit = widget("TFlexBitButton");
    auto* label = widget("TFlexLabelWidget");
    auto* check = static_cast<TFlexCheckBoxWidget*>(widget("TFlexCheckBoxWidget"));
    check->Text()->setItems({});
    const int steps = history()->ActionCount();
    button->setName("Start");
    // With ID 5 the lines would become "Start5" and "second".
    EXPECT_EQ(button->Text()->Items(), QStringList({"Start" + QString::number(button->ID()), "second"}));
    EXPECT_EQ(history()->ActionCount(), steps + 1);  // the name and its text: one step
    bit->setName("Go");
    // The bit button's caption had no ID before; after the rename it shows the name with the ID
    // appended.
    EXPECT_EQ(bit->Caption(), "Go" + QString::number(bit->ID()));
    label->setName("Speed");
    EXPECT_EQ(label->Caption(), "Speed" + QString::number(label->ID()));
    // An empty list gets the name as its one line.
    check->setName("Pump");
    EXPECT_EQ(check->Text()->Items(), QStringList({"Pump" + QString::number(check->ID())}));

    // Four undos take back the four renames in reverse order, one step each; the last one restores
    // the button's name and both of its lines.
    ASSERT_TRUE(history()->Undo());
    ASSERT_TRUE(history()->Undo());
    ASSERT_TRUE(history()->Undo());
    ASSERT_TRUE(history()->Undo());
    EXPECT_EQ(button->Name(), "TextPushButton");
    EXPECT_EQ(button->Text()->Items(), QStringList({"first", "second"}));
}

// Loading keeps a stored text that differs from the name; the name is not written into it again.
TEST_F(WidgetTest, LoadingKeepsTheStoredText)
{
    auto* button = static_cast<TFlexTextPushButton*>(widget("TFlexTextPushButton"));
    button->Text()->setItems({"On", "Off"});
    TFlexPanel other;
    LoadBytes(other, text());
    auto* loaded = static_cast<TFlexTextPushButton*>(other.FindControl(button->Name()));
    EXPECT_EQ(loaded->Text()->Items(), QStringList({"On", "Off"}));
}

// ----------------------------------------------------------- radio groups

class RadioTest : public WidgetTest {
protected:
    // Creates a radio button 40000 by 20000 at the origin, moves it under parent when one is
    // given, and only then sets its group, so its final number is among the buttons of its final
    // parent and group.
    TFlexRadioButton* radio(int group = 0, TFlexControl* parent = nullptr)
    {
        auto* r = static_cast<TFlexRadioButton*>(
            panel.CreateControl("TFlexRadioButton", 0, 0, 40000, 20000, nullptr, nullptr, false));
        if (parent) {
            parent->Add(r);
        }
        r->setRadioGroup(group);
        return r;
    }
    // Serial numbers in the order the buttons are passed, so one comparison checks a whole group.
    static std::vector<qint32> serials(std::initializer_list<TFlexRadioButton*> radios)
    {
        std::vector<qint32> numbers;
        for (TFlexRadioButton* r : radios)
            numbers.push_back(r->SerialNumber());
        return numbers;
    }
};

// Selecting c in the same group clears a, and selecting b clears c; the button of group 2 keeps
// its own selection. One Undo takes back b's selection and c's clearing together.
TEST_F(RadioTest, SelectingOneClearsTheOthersOfItsGroupInOneStep)
{
    TFlexRadioButton* a = radio(1);
    TFlexRadioButton* b = radio(1);
    TFlexRadioButton* c = radio(1);
    TFlexRadioButton* other = radio(2);
    a->setSelected(true);
    c->setSelected(true);
    other->setSelected(true);
    EXPECT_FALSE(a->Selected());
    b->setSelected(true);
    EXPECT_FALSE(a->Selected());
    EXPECT_FALSE(c->Selected());
    EXPECT_TRUE(other->Selected());
    ASSERT_TRUE(history()->Undo());
    EXPECT_FALSE(b->Selected());
    EXPECT_TRUE(c->Selected());
}

// Buttons are numbered from 0 in creation order within their group. Moving b to group 1 closes the
// gap in group 0 (a 0, c 1) and puts b after d (d 0, b 1). The undo returns a, b, c to 0, 1, 2 and
// d to 0.
TEST_F(RadioTest, NumbersFollowGroupAndChildOrder)
{
    TFlexRadioButton* a = radio();
    TFlexRadioButton* b = radio();
    TFlexRadioButton* c = radio();
    EXPECT_EQ(serials({a, b, c}), (std::vector<qint32>{0, 1, 2}));
    TFlexRadioButton* d = radio(1);  // numbered in group 0, then renumbered in group 1
    EXPECT_EQ(d->SerialNumber(), 0);
    b->setRadioGroup(1);
    EXPECT_EQ(serials({a, b, c, d}), (std::vector<qint32>{0, 0, 1, 1}));
    // The number is not the user's to set.
    SetValue(a, "SerialNumber", QString("5"));
    EXPECT_EQ(a->SerialNumber(), 0);
    EXPECT_TRUE(a->Props()->ByName("SerialNumber")->IsReadOnly());
    // Undoing the move restores the group and the numbers in one step.
    ASSERT_TRUE(history()->Undo());
    EXPECT_EQ(serials({a, b, c, d}), (std::vector<qint32>{0, 1, 2, 0}));
}

// Selecting a button clears only buttons of its group under the same parent. The button inside the
// group control stays selected, and RadioButtonsOf(group) lists only that one.
TEST_F(RadioTest, GroupsBelongToOneParent)
{
    TFlexRadioButton* a = radio();
    TFlexControl* group = create("TFlexGroup");
    TFlexRadioButton* inner = radio(0, group);
    inner->setSelected(true);
    a->setSelected(true);
    EXPECT_TRUE(inner->Selected());
    EXPECT_EQ(RadioButtonsOf(group).size(), 1u);
}

// Freeing a leaves b at 1 and c at 2, and loading the saved text keeps those numbers instead of
// closing the gap.
TEST_F(RadioTest, OpeningKeepsStoredNumbersPastingNumbersAnew)
{
    TFlexRadioButton* a = radio();
    TFlexRadioButton* b = radio();
    TFlexRadioButton* c = radio();
    a->Free();  // a gap: 1 and 2 stay
    TFlexPanel other;
    LoadBytes(other, text());
    EXPECT_EQ(static_cast<TFlexRadioButton*>(other.FindControlByID(b->ID()))->SerialNumber(), 1);
    EXPECT_EQ(static_cast<TFlexRadioButton*>(other.FindControlByID(c->ID()))->SerialNumber(), 2);

    panel.UnselectAll();
    panel.Select(c);
    // Pasting a copy of c renumbers the group: b and c become 0 and 1, and the pasted button takes
    // 2.
    panel.PasteFromText(panel.CopyToText());
    ASSERT_EQ(panel.SelectedCount(), 1);
    auto* pasted = static_cast<TFlexRadioButton*>(panel.Selected(0));
    EXPECT_EQ(serials({b, c, pasted}), (std::vector<qint32>{0, 1, 2}));
}

TEST_F(RadioTest, OpeningAFileWithClashingNumbersNumbersThatGroupAnew)
{
    // A file written without numbers holds the unstored 0 for every button.
    TFlexRadioButton* a = radio();
    TFlexRadioButton* b = radio();
    TFlexRadioButton* c = radio();
    TFlexRadioButton* d = radio(1);
    TFlexRadioButton* e = radio(1);
    // Group 0 holds a, b, c as 0, 1, 2 and group 1 holds d, e as 0, 1 before the saved text is
    // altered.
    ASSERT_EQ(serials({a, b, c, d, e}), (std::vector<qint32>{0, 1, 2, 0, 1}));
    struct TCase {
        const char* name;
        QByteArray from, to;  // a stored number changed
        std::vector<qint32> opened;
    } cases[] = {
        {"two buttons with 0, as without numbers", "SerialNumber = 1", "SerialNumber = 0", {0, 1, 2, 0, 1}},
        {"two buttons with 2", "SerialNumber = 1", "SerialNumber = 2", {0, 1, 2, 0, 1}},
        {"distinct numbers out of order stay", "SerialNumber = 2", "SerialNumber = 5", {0, 1, 5, 0, 1}},
    };
    // Each case edits only the first match. A number that repeats another in its group makes the
    // load number that group again from 0, so a 1 changed to 0 or to 2 opens as 0, 1, 2. Distinct
    // numbers are kept even with a gap, so a 2 changed to 5 opens as 0, 1, 5. Group 1 opens as 0,
    // 1 each time.
    for (const TCase& t : cases) {
        SCOPED_TRACE(t.name);
        QByteArray bytes = text();
        const qsizetype at = bytes.indexOf(t.from);
        ASSERT_GE(at, 0);
        bytes.replace(at, t.from.size(), t.to);
        TFlexPanel other;
        LoadBytes(other, bytes);
        std::vector<qint32> opened;
        for (TFlexRadioButton* r : {a, b, c, d, e}) {
            auto* loaded = dynamic_cast<TFlexRadioButton*>(other.FindControlByID(r->ID()));
            ASSERT_NE(loaded, nullptr);
            opened.push_back(loaded->SerialNumber());
        }
        EXPECT_EQ(opened, t.opened);
    }
}

// ------------------------------------------------------------ slider limits

TEST_F(WidgetTest, SliderLimitsPullThePositionIn)
{
    // Lowering Max below the position pulls the position down from 80 to 50, and one Undo restores
    // Max 100 and position 80 together. Raising Min above the position pulls it up the same way,
    // from 10 to 20. setPosition itself does not clamp: 500 is kept past Max 100 and survives a
    // save and load.
    auto* slider = static_cast<TFlexSliderWidget*>(widget("TFlexSliderWidget"));
    slider->setPosition(80);
    slider->setMax(50);
    EXPECT_EQ(slider->Position(), 50);
    ASSERT_TRUE(history()->Undo());  // one step for both
    EXPECT_EQ(slider->Max(), 100);
    EXPECT_EQ(slider->Position(), 80);
    slider->setPosition(10);
    slider->setMin(20);
    EXPECT_EQ(slider->Position(), 20);
    slider->setPosition(500);  // not clamped by itself
    EXPECT_EQ(slider->Position(), 500);
    TFlexPanel other;
    LoadBytes(other, text());
    EXPECT_EQ(static_cast<TFlexSliderWidget*>(other.FindControl(slider->Name()))->Position(), 500);
}

// ------------------------------------------------------- fixed-size icons

TEST_F(WidgetTest, TimersAndObjectListsStayIcons)
{
    // Whatever rectangle is asked for, at creation, by a resize or by SetDocRect, a timer or an
    // object list stays 32000 by 32000; only the top left follows.
    for (const char* cls : {"TFlexTimer", "TFlexObjectList"}) {
        TFlexControl* icon = panel.CreateControl(cls, 10000, 20000, 100000, 50000);
        EXPECT_EQ(icon->BoundsRect(), QRect(10000, 20000, 32000, 32000)) << cls;
        panel.UnselectAll();
        panel.Select(icon);
        editor.ResizeSelected(40000, 40000, false, false, rcrBottomRight, false);
        EXPECT_EQ(icon->BoundsRect().size(), QSize(32000, 32000)) << cls;
        icon->SetDocRect(QRect(0, 0, 5000, 5000));
        EXPECT_EQ(icon->BoundsRect(), QRect(0, 0, 32000, 32000)) << cls;
    }
    QByteArray saved = text();
    // A width of 64000 in the file is loaded as 32000 as well.
    saved.replace("    Width = 32000", "    Width = 64000");
    TFlexPanel other;
    LoadBytes(other, saved);
    EXPECT_EQ(other.FindControl("Timer")->Width(), 32000);
}

TEST_F(WidgetTest, TheCreationToolMovesAFixedSizeWidgetInsteadOfSizingIt)
{
    // With a fixed-size class chosen, pressing the mouse starts moving rather than sizing, and the
    // drag leaves the 32000 by 32000 size unchanged.
    TFlexPanelMouse mouse(&editor);
    mouse.CreatingControlClass = "TFlexTimer";
    mouse.MouseDown(QPoint(10, 10), Qt::NoModifier);
    EXPECT_EQ(mouse.ToolMode(), ftmMoving);
    mouse.MouseUp(QPoint(40, 60), Qt::NoModifier);
    ASSERT_EQ(panel.SelectedCount(), 1);
    EXPECT_EQ(panel.Selected(0)->BoundsRect().size(), QSize(32000, 32000));
}

// ------------------------------------------------------------ double click

TEST_F(WidgetTest, DoubleClickEditsTheMainProperty)
{
    // A stub editor for the three property kinds records the name of the property it is asked to
    // edit and reports success, so each case sees which property a double click opens.
    QStringList edited;
    auto editor = [&edited](TCustomProp* p) {
        edited << p->Name();
        return true;
    };
    for (const char* kind : {"TEventCodeProp", "TTagNameProp", "TObjectListProp"})
        RegisterPropEditor(kind, editor);
    TFlexScheme* standard = frameWithStyle(ps_Standard_C);
    struct Case {
        const char* cls;
        TFlexScheme* frame;
        const char* edits;  // empty: nothing
    };
    const Case cases[] = {
        {"TFlexTextPushButton", standard, "OnClick"}, {"TFlexTextPushButton", frame(), "TagName"},
        {"TFlexSliderWidget", standard, "OnSliderChange"}, {"TFlexRadioButton", standard, "OnRadioChange"},
        {"TFlexLabelWidget", standard, ""}, {"TFlexLabelWidget", frame(), "TagName"},
        {"TFlexTimer", standard, "OnExecute"}, {"TFlexTimer", frame(), ""},
        {"TFlexObjectList", frame(), "Objects"},
    };
    // DblClick must return true exactly when the stub ran: a standard label and a timer in frame()
    // have no property for a double click to edit.
    for (const Case& c : cases) {
        edited.clear();
        const bool ok = widget(c.cls, c.frame)->DblClick();
        EXPECT_EQ(edited.join(","), c.edits) << c.cls;
        EXPECT_EQ(ok, !edited.isEmpty());
    }
    // The stub registrations are removed again once the cases have run.
    for (const char* kind : {"TEventCodeProp", "TTagNameProp", "TObjectListProp"})
        UnregisterPropEditor(kind);
}

// ----------------------------------------------------------------- preview

TEST_F(WidgetTest, EveryClassPaintsWithinItsRectangle)
{
    // The widget is placed at 1000 document units per image pixel, here at 20000, 20000 and 80000
    // by 40000 units.
    const QRect inside(20, 20, 80, 40);
    for (const char* cls : WidgetClasses) {
        TFlexWidget* w = widget(cls, nullptr, QRect(inside.left() * 1000, inside.top() * 1000,
                                                     inside.width() * 1000, inside.height() * 1000));
        const QImage image = paint(w);
        // The rectangle is taken from the widget after creation, since a timer or an object list
        // ends up 32000 units, 32 pixels, square instead of 80 by 40.
        const QRect rect(w->DocRect().left() / 1000, w->DocRect().top() / 1000, w->Width() / 1000, w->Height() / 1000);
        EXPECT_GT(PaintedPixels(image, rect), 0) << cls;
        // Equal counts mean nothing is painted outside the rectangle.
        EXPECT_EQ(PaintedPixels(image, image.rect()), PaintedPixels(image, rect)) << cls;
    }
}

TEST_F(WidgetTest, PreviewShowsTheState)
{
    // Selecting the check box must change the picture.
    auto* check = static_cast<TFlexCheckBoxWidget*>(widget("TFlexCheckBoxWidget", nullptr, QRect(0, 0, 100000, 30000)));
    const QImage clear = paint(check);
    check->setSelected(true);
    EXPECT_NE(paint(check), clear);

    // The slider is 100 pixels wide with the default fill color 0, black. At position 25 of 0..100
    // the done part covers roughly the first 25 columns, so x 10 is black and x 60 white; at 75, x
    // 60 turns black.
    auto* slider = static_cast<TFlexSliderWidget*>(widget("TFlexSliderWidget", nullptr, QRect(0, 0, 100000, 20000)));
    slider->setPosition(25);
    const QImage quarter = paint(slider);
    EXPECT_EQ(quarter.pixel(10, 10), qRgb(0, 0, 0));  // done part in the fill color
    EXPECT_EQ(quarter.pixel(60, 10), qRgb(255, 255, 255));
    slider->setPosition(75);
    EXPECT_EQ(paint(slider).pixel(60, 10), qRgb(0, 0, 0));
}

// ------------------------------------------------------------ renaming tags

TEST_F(WidgetTest, TagRenameReachesEveryFrameAndGroupAsOneStep)
{
    // button and similar sit in the default frame; inner is a label inside a group in a second,
    // SoftPLC frame.
    TFlexWidget* button = widget("TFlexTextPushButton");
    TFlexWidget* similar = widget("TFlexSliderWidget");
    TFlexScheme* second = frameWithStyle(ps_Ladder);
    TFlexControl* group = panel.CreateControl("TFlexGroup", 0, 0, 10000, 10000, second);
    auto* inner = TFlexControl::Create<TFlexLabelWidget>(&panel, group);
    SetValue(button, "TagName", QString("Pump"));
    SetValue(similar, "TagName", QString("Pump2"));
    SetValue(inner, "TagName", QString("PUMP"));
    const int steps = history()->ActionCount();
    const QByteArray before = text();

    // Names match without regard to case: "pump" matches Pump and PUMP but not Pump2. So two
    // widgets change, the count is returned, and all the changes form one undo step.
    EXPECT_EQ(ChangeTagNameInWidgets(&panel, "pump", "Valve"), 2);
    EXPECT_EQ(ValueOf(button, "TagName"), "Valve");
    EXPECT_EQ(ValueOf(inner, "TagName"), "Valve");
    EXPECT_EQ(ValueOf(similar, "TagName"), "Pump2");
    EXPECT_EQ(history()->ActionCount(), steps + 1);
    ASSERT_TRUE(history()->Undo());
    EXPECT_EQ(text(), before);

    // Nothing for a change of case only or an empty name.
    EXPECT_EQ(ChangeTagNameInWidgets(&panel, "Pump", "PUMP"), 0);
    EXPECT_EQ(ChangeTagNameInWidgets(&panel, "Pump", ""), 0);
    TFlexPanel other;
    other.NewDocument();
    // Several panels can be searched at once; the new empty document adds nothing, and only
    // similar's Pump2 is renamed.
    EXPECT_EQ(ChangeTagNameInWidgets({&panel, &other}, "Pump2", "Flow"), 1);
}
