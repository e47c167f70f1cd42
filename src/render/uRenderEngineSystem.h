#pragma once
// The emitters of the widgets that the panel runs but the user does not
// touch: timers (a periodic event) and paint boxes (an area a user handler
// draws into).
#include "render/uRenderEngine.h"

class TFlexTimer;
class TFlexPaintBox;

class TFlexTimerRenderEngine : public TWidgetRenderEngine {
public:
    TFlexTimerRenderEngine(TFlexTimer* ATimer, const TFrameRender& AFrame);
    void DeclareWidget(TFStrings& AText) override;
    void DeclareFunction(TFStrings& AText) override;
    void DeclareHeader(TFStrings& AText) override;

private:
    TFlexTimer* FTimer;
};

class TFlexPaintBoxRenderEngine : public TWidgetRenderEngine {
public:
    TFlexPaintBoxRenderEngine(TFlexPaintBox* APaintBox, const TFrameRender& AFrame);
    void DeclareWidget(TFStrings& AText) override;
    void DeclareFunction(TFStrings& AText) override;
    void DeclareHeader(TFStrings& AText) override;
};
