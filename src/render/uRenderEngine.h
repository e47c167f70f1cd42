#pragma once
// The widget emitters: what each touch widget contributes to its frame's C
// file (its widget structure, its insertion into and removal from the widget
// tree, its handler and display functions) and to _frame0.h (its declarations).
#include <QString>
#include <memory>

class TFStrings;
class TFlexControl;
class TFlexWidget;
struct TFrameRender;

class IRenderEngine {
public:
    virtual ~IRenderEngine() = default;
    virtual void DeclareWidget(TFStrings& AText) = 0;
    virtual void DeclareFunction(TFStrings& AText) = 0;
    virtual void DeclareHeader(TFStrings& AText) = 0;
    virtual void AddWidget(TFStrings& AText) = 0;
    virtual void RemoveWidget(TFStrings& AText) = 0;
};

// The emitter of every control that is not one of the widget kinds: emits nothing.
class TRenderEngine : public IRenderEngine {
public:
    TRenderEngine(TFlexControl* AFlexObject, const TFrameRender& AFrame) : FFlexObject(AFlexObject), FFrame(AFrame) {}
    void DeclareWidget(TFStrings&) override {}
    void DeclareFunction(TFStrings&) override {}
    void DeclareHeader(TFStrings&) override {}
    void AddWidget(TFStrings&) override {}
    void RemoveWidget(TFStrings&) override {}

protected:
    TFlexControl* FFlexObject;
    const TFrameRender& FFrame;
};

// The object list a widget shows its pictures from, as its widget structure
// names it: the array list's name and entry count, and whether a picture of
// it is transparent. Without one the name is "0" and there are no entries.
struct TWidgetImageList {
    QString Name = QStringLiteral("0");
    int Count = 0;
    bool Transparent = false;
    bool Present() const { return Count > 0; }
};

// What the widget emitters share: the values every widget's lines are made
// of, and the common lines that put the widget into the widget tree and
// take it out again.
class TWidgetRenderEngine : public TRenderEngine {
public:
    TWidgetRenderEngine(TFlexWidget* AWidget, const TFrameRender& AFrame);
    // "  WidgetAdd(WIDGET_ROOT, (tWidget *)&U);"
    void AddWidget(TFStrings& AText) override;
    // "  WidgetRemove((tWidget *)(&U));"
    void RemoveWidget(TFStrings& AText) override;

protected:
    TFlexWidget* Widget() const { return FWidget; }
    // The widget's UniqName: the name of its structure and of its functions.
    QString U() const;
    // The position on the panel in pixels: the widget's and every enclosing
    // group's Left (Top) in whole pixels, added up (deeply nested groups
    // of a damaged file may leave the 32-bit range).
    qint64 X() const;
    qint64 Y() const;
    // The size in whole pixels.
    int W() const;
    int H() const;
    // Whether the widget's frame is in "SoftPLC" style (else "Standard").
    bool IsSoftPLC() const;
    // The tag the widget is bound to, trimmed: "SoftPLC" frames only, else empty.
    QString T() const;
    // Whether the widget has the event property, and its text trimmed (the
    // user's handler; empty without one).
    bool HasEvent(const QString& AName) const;
    QString EventText(const QString& AName) const;
    // The event's text in "Standard" style, empty in "SoftPLC" style.
    QString StandardEvent(const QString& AName) const;
    // "hmi_On" + U + AKind, e.g. hmi_OnStart3Click for "Click".
    QString Handler(const QString& AKind) const;
    // The parameter list of the widget's handlers.
    QString Proto() const;
    // The panel font of the widget's "Font", and its colour as "0x%.6x".
    QString FontName() const;
    QString FontColor() const;
    TWidgetImageList ImageList() const;
    // AVisible when the widget is visible, followed by AEnabled when it is enabled.
    QString VisibleEnabled(const QString& AVisible, const QString& AEnabled) const;
    // The first line of "Text", between the double quotes of a C string.
    QString CaptionText() const;
    // The frame that "GoToFrame" names (null without one).
    TFlexControl* TargetFrame() const;

    // "static void U_display_T(PVAR pv)", "{ ", "}" when the widget is
    // bound to a tag: the display function of a widget that shows nothing
    // of its tag.
    void DisplayStub(TFStrings& AText) const;
    // "static void U_display_T(PVAR pv)", "{", the body written one level
    // in, "}": the display function of a widget that shows its tag's value.
    void DisplayFunction(TFStrings& AText, const QStringList& ABody) const;
    // The handler of a changed value, headed AHead: in "Standard" style it
    // calls the user's handler of AEvent with AArguments, followed by two
    // empty lines; in "SoftPLC" style it writes the tag (ATagWrite, written,
    // with the tag), and a written empty line and the display function
    // with ADisplay follow.
    void ValueHandler(TFStrings& AText, const QString& AHead, const QString& AEvent, const QString& AArguments,
                      const QString& ATagWrite, const QStringList& ADisplay) const;

private:
    TFlexWidget* FWidget;
};

// A text as it stands between the double quotes of an emitted C string.
QString QuotedText(const QString& AText);
// The nearest integer to AHalves / 2, halves going to the even neighbour.
qint64 RoundHalves(qint64 AHalves);

// The emitter of a control (the document's classes know nothing of code
// generation, so the kind of emitter is chosen here).
std::shared_ptr<IRenderEngine> RenderEngine(TFlexControl* AControl, const TFrameRender& AFrame);
