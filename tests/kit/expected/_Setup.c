#include "velmaris.h"
#pragma GCC diagnostic ignored "-Wunused-variable"

static tWidget *thisCanvas = (tWidget *)&CanvasSetup;
static tContext globalContext;
static tContext *thisContext = &globalContext;

#pragma GCC diagnostic warning "-Wunused-variable"


static void hmi_ConnectWidgetVariable();
static void hmi_DisconnectWidgetVariable();

#include "__setup.h"

RectangularButton(Back20,
  WIDGET_ROOT, 0, 0, HMI_DISPLAY_DRIVER_PTR, 10, 10, 80, 30,
  PB_STYLE_TEXT_OPAQUE | PB_STYLE_TEXT | PB_STYLE_OUTLINE | PB_STYLE_FILL | PB_AOPT_VISIBLE | PB_AOPT_ENABLED | PB_STYLE_AUTO_REPEAT,
  0xc0c0c0, 0x808080, 0x000000, 0x000000,
  g_pFontCm20, "Back", 0, 30, 10,
  hmi_OnBack20Click, hmi_OnBack20Release, 0, 0, -1, 0);
TimerWidget(Tick21, WIDGET_ROOT, 0, 0, HMI_DISPLAY_DRIVER_PTR, 0, 0, 32, 32,
  TS_STYLE_TIMER_ENABLED, 500, 0, hmi_hmi_OnTick21Execute);
PaintBoxWidget(Plot22, WIDGET_ROOT, 0, 0, HMI_DISPLAY_DRIVER_PTR, 100, 10, 50, 40,
  0, hmi_hmi_OnPlot22Paint);
tSliderWidget Std23 = SliderStruct(WIDGET_ROOT, 0, 0,
  HMI_DISPLAY_DRIVER_PTR, 160, 10, 20, 101,   0, 10, 5,
  (SL_STYLE_FILL | SL_STYLE_BACKG_FILL | SL_STYLE_OUTLINE |
  SL_STYLE_VERTICAL | SL_AOPT_VISIBLE | SL_AOPT_ENABLED |
  SL_STYLE_TEXT | SL_STYLE_BACKG_TEXT),
  0x0000ff, 0xffffff, 0x000000, 0xffffff, 0x000000,
  g_pFontCm20, "", 0, hmi_OnStd23SliderChange, 0, 0);
tCheckBoxWidget Std24 =
  CheckBoxStruct(WIDGET_ROOT, 0, 0, HMI_DISPLAY_DRIVER_PTR, 10, 60, 80, 20,
  CB_STYLE_TEXT | CB_STYLE_FILL | CB_AOPT_VISIBLE | CB_AOPT_ENABLED,
  16, 0xffffff, 0x000000, 0x000000, g_pFontCm20, "Check",
  0, hmi_OnStd24CheckChange, 0, 0, 2);
Container(radioGroup1Setup, WIDGET_ROOT, 0, &Std25, HMI_DISPLAY_DRIVER_PTR, 
  10, 10, 150, 100, (CTR_STYLE_OUTLINE | CTR_STYLE_TEXT | CTR_STYLE_FILL),
  0, 0, 0, &g_sFontCm18, "Container");
RadioButton(Std25, &radioGroup1Setup, &Std26, 0, 
  HMI_DISPLAY_DRIVER_PTR, 10, 90, 80, 20, 
  (RB_STYLE_OUTLINE | RB_STYLE_TEXT | RB_AOPT_VISIBLE | RB_AOPT_ENABLED | RB_STYLE_SELECTED |RB_STYLE_FILL), 
  18, 0xffffff, 0x000000, 0x000000, 
  g_pFontCm20, "One", 
  0, hmi_hmi_OnStd25RadioChange, 0, 0, 0, 2);
RadioButton(Std26, &radioGroup1Setup, 0, 0, 
  HMI_DISPLAY_DRIVER_PTR, 10, 115, 80, 20, 
  (RB_STYLE_OUTLINE | RB_STYLE_TEXT | RB_AOPT_VISIBLE | RB_AOPT_ENABLED | RB_STYLE_FILL), 
  18, 0xffffff, 0x000000, 0x000000, 
  g_pFontCm20, "Two", 
  0, hmi_hmi_OnStd26RadioChange, 0, 1, 0, 2);
HotSpot(HotStd27, WIDGET_ROOT, 0, 0, HMI_DISPLAY_DRIVER_PTR,
  200, 150, 50, 50, HS_AOPT_ENABLED, ClrSilver, ClrSilver, 0, ClrSilver,
  g_pFontCm20, "-", NULL, NULL, 0, 0,
  hmi_hmi_OnHotStd27Click, hmi_OnHotStd27Release, 0, 0, 0);


Canvas(CanvasSetup, WIDGET_ROOT, 0, 0, HMI_DISPLAY_DRIVER_PTR, 0, 0,
  800, 480, (CANVAS_STYLE_APP_DRAWN | CV_AOPT_VISIBLE), 0, 0, 0, 0, 0, 0, hmi_OnSetup2Paint);

void hmi_renderSetup2Vector(tContext *pContext, int ox, int oy) {
}
void hmi_OnSetup2Paint(tWidget *pWidget, tContext *pContext)
{
  hmi_SetForeground(pContext, 0x000080);
  hmi_FillRect(pContext, 0, 0, 800, 480);
  hmi_renderSetup2Vector(pContext, 0, 0);
  Setup2OnPaint();
}

static void hmi_InitGlobalContext()
{
  GrContextInit(thisContext, thisCanvas->pDisplay);
  GrContextClipRegionSet(thisContext, &(thisCanvas->sPosition));
}
void hmi_InitFrameWidgets2()
{
  hmi_EnableDrawings(0);
  Setup2OnCreate();
  WidgetAdd(WIDGET_ROOT, (tWidget *)(&CanvasSetup));
  WidgetAdd(WIDGET_ROOT, (tWidget *)&Back20);
  WidgetAdd(WIDGET_ROOT, (tWidget *)&Tick21);
  WidgetAdd(WIDGET_ROOT, (tWidget *)&Plot22);
  WidgetAdd(WIDGET_ROOT, (tWidget *)&Std23);
  WidgetAdd(WIDGET_ROOT, (tWidget *)&Std24);
  WidgetAdd(WIDGET_ROOT, (tWidget *)&radioGroup1Setup);
  WidgetAdd((tWidget *)&radioGroup1Setup, (tWidget *)&Std25);
  WidgetAdd((tWidget *)&radioGroup1Setup, (tWidget *)&Std26);
  WidgetAdd(WIDGET_ROOT, (tWidget *)&HotStd27);
  hmi_InitGlobalContext();
  hmi_ConnectWidgetVariable();
  Setup2OnShow();
  hmi_EnableDrawings(1);
  TimerReset(&Tick21);
}

void hmi_FreeFrameWidgets2()
{
  hmi_DisconnectWidgetVariable();
  Setup2OnHide();
  WidgetRemove((tWidget *)(&CanvasSetup));
  WidgetRemove((tWidget *)(&Back20));
  WidgetRemove((tWidget *)(&Tick21));
  WidgetRemove((tWidget *)(&Plot22));
  WidgetRemove((tWidget *)(&Std23));
  WidgetRemove((tWidget *)(&Std24));
  WidgetRemove((tWidget *)&radioGroup1Setup);
  WidgetRemove((tWidget *)&Std25);
  WidgetRemove((tWidget *)&Std26);
  WidgetRemove((tWidget *)(&HotStd27));
  Setup2OnDestroy();
}


void hmi_OnBack20Release(tWidget *pWidget)
{
  hmi_GotoFrameByName("Main");
}

void hmi_OnBack20Click(tWidget *pWidget)
{
  UserBackClick(pWidget);
}


void hmi_hmi_OnTick21Execute(tWidget *pWidget)
{
  UserTick(pWidget);
}


void hmi_hmi_OnPlot22Paint(tWidget *pWidget, tContext *pContext)
{
  UserPlot(pWidget, pContext);
}


void hmi_OnStd23SliderChange(tWidget *pWidget, long lValue)
{
  UserSlider(pWidget, lValue);
}



void hmi_OnStd24CheckChange(tWidget *pWidget, unsigned long bSelected)
{
  UserCheck(pWidget, bSelected);
}
void hmi_hmi_OnStd25RadioChange(tWidget *pWidget, unsigned char ucValue)
{
  UserRadio(pWidget, ucValue);
}


void hmi_hmi_OnStd26RadioChange(tWidget *pWidget, unsigned char ucValue)
{
  UserRadio(pWidget, ucValue);
}


void hmi_OnHotStd27Release(tWidget *pWidget)
{
}

void hmi_hmi_OnHotStd27Click(tWidget *pWidget)
{
  UserHot(pWidget);
}


static void hmi_ConnectWidgetVariable()
{
  if (g_hmi_CurrentFrame != 2) return;
}

static void hmi_DisconnectWidgetVariable()
{
}

void hmi_Setup()
{
  hmi_FreeCurrentFrame();
  g_hmi_CurrentFrame = 2;
  hmi_InitFrameWidgets2();
}

