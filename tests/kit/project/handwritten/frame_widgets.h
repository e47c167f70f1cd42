// The widgets of the hand-written frames (_Main.c, _Setup.c) and their
// handlers, for the frames and the shared frame code (_frame0.c updates the
// timers): the project's own header until the frame renderer declares a
// frame's widgets in _frame0.h.
#ifndef FRAME_WIDGETS_H
#define FRAME_WIDGETS_H

// Start3's paint handler takes a widget and an unsigned long, unlike the click and release
// handlers.
extern tPushButtonWidget Start3;
extern void _hmi_OnStart3Paint(tWidget *, unsigned long);
extern void hmi_OnStart3Click(tWidget *pWidget);
extern void hmi_OnStart3Release(tWidget *pWidget);

// The change handler gets the slider's new value as a long.
extern tSliderWidget Level4;
extern void hmi_OnLevel4SliderChange(tWidget *pWidget, long lValue);

// Check box handlers receive the new selection as an unsigned long.
extern tCheckBoxWidget Lamp5;
extern void hmi_OnLamp5CheckChange(tWidget *pWidget, unsigned long bSelected);

extern tCheckBoxWidget Pump6;
extern void hmi_OnPump6CheckChange(tWidget *pWidget, unsigned long bSelected);

// Radio handlers receive the new value as an unsigned char.
extern tRadioButton R7;
extern void hmi_hmi_OnR7RadioChange(tWidget *pWidget, unsigned char ucValue);

extern tRadioButton R8;
extern void hmi_hmi_OnR8RadioChange(tWidget *pWidget, unsigned char ucValue);

extern tRadioButton R9;
extern void hmi_hmi_OnR9RadioChange(tWidget *pWidget, unsigned char ucValue);

// The two canvases are declared with no handlers.
extern tCanvasWidget Speed10;
extern tCanvasWidget Count11;
extern tPushButtonWidget Jog12;
extern void hmi_OnJog12Click(tWidget *pWidget);
extern void hmi_OnJog12Release(tWidget *pWidget);

extern tPushButtonWidget Stop13;
extern void _hmi_OnStop13Paint(tWidget *, unsigned long);
extern void hmi_OnStop13Click(tWidget *pWidget);
extern void hmi_OnStop13Release(tWidget *pWidget);

// The hot spot has click and release handlers only.
extern tHotSpotWidget Hot14;
extern void hmi_hmi_OnHot14Click(tWidget *pWidget);
extern void hmi_OnHot14Release(tWidget *pWidget);

extern tPushButtonWidget Fan15;
extern void _hmi_OnFan15Paint(tWidget *, unsigned long);
extern void hmi_OnFan15Click(tWidget *pWidget);
extern void hmi_OnFan15Release(tWidget *pWidget);

extern tPushButtonWidget Back20;
extern void _hmi_OnBack20Paint(tWidget *, unsigned long);
extern void hmi_OnBack20Click(tWidget *pWidget);
extern void hmi_OnBack20Release(tWidget *pWidget);

// While frame 2 is shown, _frame0.c advances Tick21 by 10 each tick.
extern tTimerWidget Tick21;
extern void hmi_hmi_OnTick21Execute(tWidget *pWidget);
// The paint box handler receives the drawing context to draw with.
extern tPaintBoxWidget Plot22;
extern void hmi_hmi_OnPlot22Paint(tWidget *pWidget, tContext *pContext);
// Slider, check box, radio and hot spot of the same kinds as above, with handlers of the same
// signatures.
extern tSliderWidget Std23;
extern void hmi_OnStd23SliderChange(tWidget *pWidget, long lValue);

extern tCheckBoxWidget Std24;
extern void hmi_OnStd24CheckChange(tWidget *pWidget, unsigned long bSelected);

extern tRadioButton Std25;
extern void hmi_hmi_OnStd25RadioChange(tWidget *pWidget, unsigned char ucValue);

extern tRadioButton Std26;
extern void hmi_hmi_OnStd26RadioChange(tWidget *pWidget, unsigned char ucValue);

extern tHotSpotWidget HotStd27;
extern void hmi_hmi_OnHotStd27Click(tWidget *pWidget);
extern void hmi_OnHotStd27Release(tWidget *pWidget);

#endif
