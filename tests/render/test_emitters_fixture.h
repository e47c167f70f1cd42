#pragma once
// The widget emitters over a frame document built in the test: frames of
// either program style, widgets with the identifiers and properties a case
// needs, and the lines of a dispatcher pass (or of one widget's emitter).
// The kit project's frames Main and Setup are built as its frame document
// (tests/kit/project/Kit.hwd) holds them; tests/kit/expected has their files.
#include "RenderFixture.h"

#include "document/uFlexBitButton.h"
#include "document/uFlexBox.h"
#include "document/uFlexCheckBoxWidget.h"
#include "document/uFlexGroup.h"
#include "document/uFlexHotSpotWidget.h"
#include "document/uFlexLabelWidget.h"
#include "document/uFlexObjectList.h"
#include "document/uFlexPaintBox.h"
#include "document/uFlexRadioButton.h"
#include "document/uFlexSliderWidget.h"
#include "document/uFlexTextPushButton.h"
#include "document/uFlexTimer.h"
#include "project/uFStrings.h"
#include "render/uDrawImage.h"
#include "render/uRenderEngine.h"
#include "render/uRenderState.h"
#include "render/uRenderVector.h"

#include <memory>

// Desktop colours (blue in the high byte) of the panel colours the kit project uses.
const qint32 Silver = 0xC0C0C0, Grey = 0x808080, Black = 0, White = 0xFFFFFF, Red = 0x0000FF, Maroon = 0x000080,
             Blue = 0xFF0000;

class EmitterTest : public RenderTest {
protected:
    void SetUp() override
    {
        RenderTest::SetUp();
        openProject();
        FContext = std::make_unique<TRenderContext>(MakeRenderContext(Tdm(), &document, macros));
        FImages = std::make_unique<TImageRender>(*FContext);
        FFonts = std::make_unique<TPanelFonts>(*FContext);
    }

    // A frame with an identifier out of the widgets' way.
    TFlexScheme* addFrame(const QString& name, TProgramStyle style)
    {
        auto* frame = TFlexControl::Create<TFlexScheme>(&document, document.Schemes());
        frame->setName(name);
        document.BeginLoading();  // the style is read-only but for loading
        frame->setProgramStyle(style);
        document.EndLoading();
        frame->setID(100 + quint32(document.Schemes()->Count()));
        return frame;
    }

    // A control named name with identifier id at (left, top) with the size
    // w × h, all in pixels. Widgets get a 14-point font of the panel family
    // "Cm" (the panel's 20-pixel font) in black.
    template <class T>
    T* add(TFlexControl* parent, const QString& name, quint32 id, int left, int top, int w, int h)
    {
        auto* control = TFlexControl::Create<T>(&document, parent);
        control->setID(id);
        EXPECT_EQ(control->ID(), id) << name.toStdString();
        control->setName(name);
        control->setLeft(left * 1000);
        control->setTop(top * 1000);
        control->setWidth(w * 1000);
        control->setHeight(h * 1000);
        if (auto* widget = dynamic_cast<TFlexWidget*>(static_cast<TFlexControl*>(control)); widget && widget->Font()) {
            widget->Font()->setHMIFontCodeString(QStringLiteral("Cm"));
            widget->Font()->setSize(14);
            widget->Font()->setColor(Black);
        }
        return control;
    }

    // A property of the control, of the kind the test expects.
    template <class P>
    static P* prop(TFlexControl* control, const QString& name)
    {
        auto* p = dynamic_cast<P*>(control->Props()->ByName(name));
        EXPECT_NE(p, nullptr) << name.toStdString();
        return p;
    }
    static void setText(TFlexWidget* widget, const QString& text)
    {
        if (auto* lines = dynamic_cast<TStrListProp*>(widget->TextProp()))
            lines->setItems({text});
        else
            static_cast<TStrProp*>(widget->TextProp())->setValue(text);
    }
    static void setEvent(TFlexControl* control, const QString& event, const QString& handler)
    {
        prop<TEventCodeProp>(control, event)->setItems({handler});
    }
    static void setTag(TFlexWidget* widget, const QString& tag) { widget->TagNameProp()->setValue(tag); }
    static void setTarget(TFlexControl* control, TFlexControl* frame) { prop<TSchemeRefProp>(control, "GoToFrame")->setTarget(frame); }
    static void setBool(TFlexControl* control, const QString& name, bool value) { prop<TBoolProp>(control, name)->setValue(value); }
    static void setEnum(TFlexControl* control, const QString& name, int index) { prop<TEnumProp>(control, name)->setEnumIndex(index); }
    static void setInt(TFlexControl* control, const QString& name, qint32 value) { prop<TIntProp>(control, name)->setValue(value); }
    static void setLongWord(TFlexControl* control, const QString& name, quint32 value)
    {
        prop<TLongWordProp>(control, name)->setValue(value);
    }
    static void setColor(TFlexControl* control, const QString& name, qint32 value) { prop<TColorProp>(control, name)->setValue(value); }

    // An object list of the frame with these entries, its pictures not fitted to the widget.
    TFlexObjectList* addList(TFlexControl* frame, quint32 id, const QStringList& entries)
    {
        auto* list = add<TFlexObjectList>(frame, QStringLiteral("ObjectList"), id, 0, 0, 32, 32);
        list->Objects()->setItems(entries);
        setBool(list, QStringLiteral("FitToWidget"), false);
        return list;
    }

    // The lines of a dispatcher pass over the control (a frame or group: its
    // controls in order), with the frame state of the control's frame.
    QStringList lines(TFlexControl* control, TRenderMode mode, int frameNumber = 1)
    {
        TFStrings text;
        RenderWidgets(text, control, mode, TFrameRender{*FContext, *FImages, *FFonts, control->ParentScheme(), frameNumber});
        return text.StringList();
    }
    // The panel font the widget's font maps to.
    QString fontOf(const TFlexWidget* widget) const { return FFonts->PanelFontName(widget->Font()); }

    // The kit project's frames (without the shapes, which emit nothing of
    // their own; one box in a group stands for them). Main ("SoftPLC")
    // holds every widget kind bound to a tag; Setup ("Standard") every kind
    // with its user handlers.
    void buildKitFrames()
    {
        main = addFrame(QStringLiteral("Main"), ps_Ladder);
        setup = addFrame(QStringLiteral("Setup"), ps_Standard_C);

        auto* start = add<TFlexTextPushButton>(main, "Start", 3, 10, 20, 80, 40);
        setText(start, "Start");
        setTag(start, "Motor");
        start->setFillColor(Silver);
        setColor(start, "PressFillColor", Grey);

        auto* level = add<TFlexSliderWidget>(main, "Level", 4, 10, 80, 200, 20);
        setTag(level, "Level");

        auto* lamp = add<TFlexCheckBoxWidget>(main, "Lamp", 5, 10, 110, 100, 20);
        setText(lamp, "Lamp");
        setTag(lamp, "Lamp");

        auto* pump = add<TFlexCheckBoxWidget>(main, "Pump", 6, 120, 110, 24, 24);
        setTag(pump, "Pump");
        pump->RefObjectProp()->setTarget(addList(main, 90, {"[Pictures]\\pump_off.hwd", "[Pictures]\\pump_on.hwd"}));

        const char* modes[] = {"Off", "Auto", "Hand"};
        for (int i = 0; i < 3; ++i) {
            auto* radio = add<TFlexRadioButton>(main, QStringLiteral("R"), quint32(7 + i), 10, 140 + 25 * i, 80, 20);
            setText(radio, modes[i]);
            setTag(radio, "Mode");
            radio->setSelected(i == 1);
        }

        auto* speed = add<TFlexLabelWidget>(main, "Speed", 10, 120, 140, 100, 20);
        setTag(speed, "Speed");
        setInt(speed, "DecimalDigits", 1);

        auto* count = add<TFlexLabelWidget>(main, "Count", 11, 120, 165, 20, 10);
        setTag(count, "Count");
        setBool(count, "Fill", false);
        setBool(count, "Outline", false);
        setEnum(count, "Alignment", 1);

        setTag(add<TFlexBitButton>(main, "Jog", 12, 230, 20, 60, 30), "Jog");

        auto* stop = add<TFlexTextPushButton>(main, "Stop", 13, 235, 60, 30, 30);
        setEnum(stop, "Shape", 0);
        setText(stop, "Stop");
        setTag(stop, "Stop");
        stop->setFillColor(Red);
        setColor(stop, "PressFillColor", Maroon);
        stop->Font()->setColor(White);

        auto* hot = add<TFlexHotSpotWidget>(main, "Hot", 14, 230, 100, 60, 30);
        setTag(hot, "Hot");
        setTarget(hot, setup);

        auto* fan = add<TFlexTextPushButton>(main, "Fan", 15, 230, 140, 8, 6);
        setTag(fan, "Fan");
        setColor(fan, "PressFillColor", Red);
        fan->RefObjectProp()->setTarget(addList(main, 16, {"[Pictures]\\fan_off.hwd", "[Pictures]\\fan_on.hwd"}));

        auto* group = add<TFlexGroup>(main, "Group", 17, 300, 225, 10, 10);
        add<TFlexBox>(group, "Box", 18, 0, 0, 10, 10);

        auto* back = add<TFlexTextPushButton>(setup, "Back", 20, 10, 10, 80, 30);
        setText(back, "Back");
        back->setFillColor(Silver);
        setColor(back, "PressFillColor", Grey);
        setLongWord(back, "AutoRepeatThreshold", 300);
        setLongWord(back, "AutoRepeatPeriod", 100);
        setEvent(back, "OnClick", "UserBackClick");
        setTarget(back, main);

        auto* tick = add<TFlexTimer>(setup, "Tick", 21, 0, 0, 32, 32);
        setInt(tick, "Interval", 500);
        setEvent(tick, "OnExecute", "UserTick");

        setEvent(add<TFlexPaintBox>(setup, "Plot", 22, 100, 10, 50, 40), "OnPaint", "UserPlot");

        auto* slider = add<TFlexSliderWidget>(setup, "Std", 23, 160, 10, 20, 101);
        slider->setMax(10);
        slider->setPosition(5);
        setBool(slider, "Vertical", true);
        slider->setFillColor(Blue);
        slider->Font()->setColor(White);
        setColor(slider, "BackgroundTextColor", Black);
        setEvent(slider, "OnSliderChange", "UserSlider");

        auto* check = add<TFlexCheckBoxWidget>(setup, "Std", 24, 10, 60, 80, 20);
        setText(check, "Check");
        setBool(check, "Outline", false);
        setEvent(check, "OnChange", "UserCheck");

        const char* numbers[] = {"One", "Two"};
        for (int i = 0; i < 2; ++i) {
            auto* radio = add<TFlexRadioButton>(setup, "Std", quint32(25 + i), 10, 90 + 25 * i, 80, 20);
            radio->setRadioGroup(1);
            setText(radio, numbers[i]);
            radio->setSelected(i == 0);
            setEvent(radio, "OnRadioChange", "UserRadio");
        }

        setEvent(add<TFlexHotSpotWidget>(setup, "HotStd", 27, 200, 150, 50, 50), "OnClick", "UserHot");
    }

    TQV macros;
    TFlexScheme* main = nullptr;
    TFlexScheme* setup = nullptr;

private:
    std::unique_ptr<TRenderContext> FContext;
    std::unique_ptr<TImageRender> FImages;
    std::unique_ptr<TPanelFonts> FFonts;
};
