#ifndef __HMI_FRAME0_H
#define __HMI_FRAME0_H
#include "user.h"
extern volatile unsigned long g_TimerTicksCount;
extern int g_hmi_CurrentFrame;
extern void hmi_frame0();
extern void hmi_FreeCurrentFrame();
extern void hmi_GotoFrame(int nFrame);
extern void hmi_TimerTrigger();
extern void hmi_TurnBacklight(int bOn);
extern void hmi_IOScan_Process(void);

extern tPushButtonWidget Start3;
extern void _hmi_OnStart3Paint(tWidget *, unsigned long);
extern void hmi_OnStart3Click(tWidget *pWidget);
extern void hmi_OnStart3Release(tWidget *pWidget);

extern tSliderWidget Level4;
extern void hmi_OnLevel4SliderChange(tWidget *pWidget, long lValue);

extern tCheckBoxWidget Lamp5;
extern void hmi_OnLamp5CheckChange(tWidget *pWidget, unsigned long bSelected);

extern tCheckBoxWidget Pump6;
extern void hmi_OnPump6CheckChange(tWidget *pWidget, unsigned long bSelected);

extern tRadioButton R7;
extern void hmi_hmi_OnR7RadioChange(tWidget *pWidget, unsigned char ucValue);

extern tRadioButton R8;
extern void hmi_hmi_OnR8RadioChange(tWidget *pWidget, unsigned char ucValue);

extern tRadioButton R9;
extern void hmi_hmi_OnR9RadioChange(tWidget *pWidget, unsigned char ucValue);

extern tCanvasWidget Speed10;
extern tCanvasWidget Count11;
extern tPushButtonWidget Jog12;
extern void hmi_OnJog12Click(tWidget *pWidget);
extern void hmi_OnJog12Release(tWidget *pWidget);

extern tPushButtonWidget Stop13;
extern void _hmi_OnStop13Paint(tWidget *, unsigned long);
extern void hmi_OnStop13Click(tWidget *pWidget);
extern void hmi_OnStop13Release(tWidget *pWidget);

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

extern tTimerWidget Tick21;
extern void hmi_hmi_OnTick21Execute(tWidget *pWidget);
extern tPaintBoxWidget Plot22;
extern void hmi_hmi_OnPlot22Paint(tWidget *pWidget, tContext *pContext);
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

extern void hmi_OnMain1Paint(tWidget *pWidget, tContext *pContext);
extern void hmi_OnSetup2Paint(tWidget *pWidget, tContext *pContext);

extern tCanvasWidget CanvasMain;
extern tCanvasWidget CanvasSetup;

extern void hmi_FreeFrameWidgets1();
extern void hmi_FreeFrameWidgets2();


extern void hmi_Main();
extern void hmi_Setup();

#endif
