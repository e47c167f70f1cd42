#pragma once
// The widget emitters: what each touch widget contributes to its frame's C
// file (its widget structure, its insertion into and removal from the widget
// tree, its handler and display functions) and to _frame0.h (its declarations).
#include <memory>

class TFStrings;
class TFlexControl;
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

// The emitter of a control (the document's classes know nothing of code
// generation, so the kind of emitter is chosen here).
std::shared_ptr<IRenderEngine> RenderEngine(TFlexControl* AControl, const TFrameRender& AFrame);
