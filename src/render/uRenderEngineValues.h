#pragma once
// The emitters of the widgets that show and set a value: sliders, check
// boxes and labels. Bound to a tag, each has a display function that the
// frame's tag bindings call when the tag changes; sliders and check boxes
// also write the tag when the user changes them.
#include "render/uRenderEngine.h"

class TFlexSliderWidget;
class TFlexCheckBoxWidget;
class TFlexLabelWidget;

class TSliderWidgetRenderEngine : public TWidgetRenderEngine {
public:
    TSliderWidgetRenderEngine(TFlexSliderWidget* ASlider, const TFrameRender& AFrame);
    void DeclareWidget(TFStrings& AText) override;
    void DeclareFunction(TFStrings& AText) override;
    void DeclareHeader(TFStrings& AText) override;

private:
    // The options between the fixed style lines (may be empty).
    QString Options(const TWidgetImageList& AImages) const;
    // The colour line, expanded through the render's macro table.
    void ColorLine(TFStrings& AText) const;
    TFlexSliderWidget* FSlider;
};

class TFlexCheckBoxWidgetRenderEngine : public TWidgetRenderEngine {
public:
    TFlexCheckBoxWidgetRenderEngine(TFlexCheckBoxWidget* ACheckBox, const TFrameRender& AFrame);
    void DeclareWidget(TFStrings& AText) override;
    void DeclareFunction(TFStrings& AText) override;
    void DeclareHeader(TFStrings& AText) override;
    // The common line (written), then with a tag and pictures the initial
    // state from the tag.
    void AddWidget(TFStrings& AText) override;

private:
    QString StyleText(const TWidgetImageList& AImages) const;
    TFlexCheckBoxWidget* FCheckBox;
};

class TFlexLabelWidgetRenderEngine : public TWidgetRenderEngine {
public:
    TFlexLabelWidgetRenderEngine(TFlexLabelWidget* ALabel, const TFrameRender& AFrame);
    void DeclareWidget(TFStrings& AText) override;
    void DeclareFunction(TFStrings& AText) override;
    void DeclareHeader(TFStrings& AText) override;

private:
    TFlexLabelWidget* FLabel;
};
