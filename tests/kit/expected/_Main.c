#include "velmaris.h"
#pragma GCC diagnostic ignored "-Wunused-variable"

static tWidget *thisCanvas = (tWidget *)&CanvasMain;
static tContext globalContext;
static tContext *thisContext = &globalContext;

#pragma GCC diagnostic warning "-Wunused-variable"


static void hmi_ConnectWidgetVariable();
static void hmi_DisconnectWidgetVariable();
static const unsigned char * ImageArr_Jog12[] = 
{
pucImage_Jog12, 
pucImagePress_Jog12
};
const unsigned char * Pump6_ObjectList90[] = {
  IGF_Pictures_pump_off_24x24,
  IGF_Pictures_pump_on_24x24,
};
const unsigned char * Count11_objectlist[] = {
  Count11_objectlist_pucImage_bkgnd,
};
const unsigned char * Fan15_ObjectList16[] = {
  IGF_Pictures_fan_off_8x6,
  IGF_Pictures_fan_on_8x6,
  Fan15_ObjectList16_2_pucImage_bkgnd,
};

#include "__main.h"

RectangularButton(Start3,
  WIDGET_ROOT, 0, 0, HMI_DISPLAY_DRIVER_PTR, 10, 20, 80, 40,
  PB_STYLE_TEXT_OPAQUE | PB_STYLE_TEXT | PB_STYLE_OUTLINE | PB_STYLE_FILL | PB_AOPT_VISIBLE | PB_AOPT_ENABLED,
  0xc0c0c0, 0x808080, 0x000000, 0x000000,
  g_pFontCm20, "Start", 0, 0, 0,
  hmi_OnStart3Click, hmi_OnStart3Release, 0, 0, -1, 0);
tSliderWidget Level4 = SliderStruct(WIDGET_ROOT, 0, 0,
  HMI_DISPLAY_DRIVER_PTR, 10, 80, 200, 20,   0, 100, 0,
  (SL_STYLE_FILL | SL_STYLE_BACKG_FILL | SL_STYLE_OUTLINE |
   SL_AOPT_VISIBLE | SL_AOPT_ENABLED |
  SL_STYLE_TEXT | SL_STYLE_BACKG_TEXT),
  0x000000, 0xffffff, 0x000000, 0x000000, 0xffffff,
  g_pFontCm20, "", 0, hmi_OnLevel4SliderChange, 0, 0);
tCheckBoxWidget Lamp5 =
  CheckBoxStruct(WIDGET_ROOT, 0, 0, HMI_DISPLAY_DRIVER_PTR, 10, 110, 100, 20,
  CB_STYLE_TEXT | CB_STYLE_OUTLINE | CB_STYLE_FILL | CB_AOPT_VISIBLE | CB_AOPT_ENABLED,
  16, 0xffffff, 0x000000, 0x000000, g_pFontCm20, "Lamp",
  0, hmi_OnLamp5CheckChange, 0, 0, 2);
tCheckBoxWidget Pump6 =
  CheckBoxStruct(WIDGET_ROOT, 0, 0, HMI_DISPLAY_DRIVER_PTR, 120, 110, 24, 24,
  CB_STYLE_IMG | CB_AOPT_VISIBLE | CB_AOPT_ENABLED,
  16, 0xffffff, 0x000000, 0x000000, g_pFontCm20, "",
  Pump6_ObjectList90, hmi_OnPump6CheckChange, 0, 0, 2);
Container(radioGroup0Main, WIDGET_ROOT, 0, &R7, HMI_DISPLAY_DRIVER_PTR, 
  10, 10, 150, 100, (CTR_STYLE_OUTLINE | CTR_STYLE_TEXT | CTR_STYLE_FILL),
  0, 0, 0, &g_sFontCm18, "Container");
RadioButton(R7, &radioGroup0Main, &R8, 0, 
  HMI_DISPLAY_DRIVER_PTR, 10, 140, 80, 20, 
  (RB_STYLE_OUTLINE | RB_STYLE_TEXT | RB_AOPT_VISIBLE | RB_AOPT_ENABLED | RB_STYLE_FILL), 
  18, 0xffffff, 0x000000, 0x000000, 
  g_pFontCm20, "Off", 
  0, hmi_hmi_OnR7RadioChange, 0, 0, 1, 3);
RadioButton(R8, &radioGroup0Main, &R9, 0, 
  HMI_DISPLAY_DRIVER_PTR, 10, 165, 80, 20, 
  (RB_STYLE_OUTLINE | RB_STYLE_TEXT | RB_AOPT_VISIBLE | RB_AOPT_ENABLED | RB_STYLE_SELECTED |RB_STYLE_FILL), 
  18, 0xffffff, 0x000000, 0x000000, 
  g_pFontCm20, "Auto", 
  0, hmi_hmi_OnR8RadioChange, 0, 1, 1, 3);
RadioButton(R9, &radioGroup0Main, 0, 0, 
  HMI_DISPLAY_DRIVER_PTR, 10, 190, 80, 20, 
  (RB_STYLE_OUTLINE | RB_STYLE_TEXT | RB_AOPT_VISIBLE | RB_AOPT_ENABLED | RB_STYLE_FILL), 
  18, 0xffffff, 0x000000, 0x000000, 
  g_pFontCm20, "Hand", 
  0, hmi_hmi_OnR9RadioChange, 0, 2, 1, 3);
Canvas(Speed10, WIDGET_ROOT, 0, 0,
   HMI_DISPLAY_DRIVER_PTR, 120, 140, 100, 20,
   CANVAS_STYLE_TEXT | CANVAS_STYLE_FILL | CANVAS_STYLE_OUTLINE
    | CANVAS_STYLE_TEXT_HCENTER | CV_AOPT_VISIBLE | CV_AOPT_ENABLED | CANVAS_STYLE_TEXT_OPAQUE
  , 0xffffff, 0x000000, 0x000000,
  g_pFontCm20, "Speed10", 0, 0);
Canvas(Count11, WIDGET_ROOT, 0, 0,
   HMI_DISPLAY_DRIVER_PTR, 120, 165, 20, 10,
   CANVAS_STYLE_TEXT
    | CANVAS_STYLE_TEXT_LEFT | CV_AOPT_VISIBLE | CV_AOPT_ENABLED | CANVAS_STYLE_IMG
  , 0xffffff, 0x000000, 0x000000,
  g_pFontCm20, "Count11", Count11_objectlist, 0);
RectangularButton(Jog12, WIDGET_ROOT, 0, 0, HMI_DISPLAY_DRIVER_PTR,
  230, 20, 60, 30, PB_STYLE_FILL|PB_STYLE_IMG |PB_AOPT_VISIBLE|PB_AOPT_ENABLED, ClrSilver, ClrSilver, 0, ClrSilver,
  0, 0, ImageArr_Jog12, 0, 0,
  hmi_OnJog12Click, hmi_OnJog12Release, 0, 0, 1, 2);
CircularButton(Stop13,
  WIDGET_ROOT, 0, 0, HMI_DISPLAY_DRIVER_PTR, 250, 75, 15,
  PB_STYLE_TEXT_OPAQUE | PB_STYLE_TEXT | PB_STYLE_OUTLINE | PB_STYLE_FILL | PB_AOPT_VISIBLE | PB_AOPT_ENABLED,
  0xff0000, 0x800000, 0x000000, 0xffffff,
  g_pFontCm20, "Stop", 0, 0, 0,
  hmi_OnStop13Click, hmi_OnStop13Release, 0, 0, -1, 0);
HotSpot(Hot14, WIDGET_ROOT, 0, 0, HMI_DISPLAY_DRIVER_PTR,
  230, 100, 60, 30, HS_AOPT_ENABLED, ClrSilver, ClrSilver, 0, ClrSilver,
  g_pFontCm20, "-", NULL, NULL, 0, 0,
  hmi_hmi_OnHot14Click, hmi_OnHot14Release, 0, 0, 0);
RectangularButton(Fan15,
  WIDGET_ROOT, 0, 0, HMI_DISPLAY_DRIVER_PTR, 230, 140, 8, 6,
  PB_STYLE_IMG | PB_STYLE_TP | PB_AOPT_VISIBLE | PB_AOPT_ENABLED,
  0xffffff, 0xff0000, 0x000000, 0x000000,
  g_pFontCm20, "", Fan15_ObjectList16, 0, 0,
  hmi_OnFan15Click, hmi_OnFan15Release, 0, 0, 1, 2);


Canvas(CanvasMain, WIDGET_ROOT, 0, 0, HMI_DISPLAY_DRIVER_PTR, 0, 0,
  800, 480, (CANVAS_STYLE_APP_DRAWN | CV_AOPT_VISIBLE), 0, 0, 0, 0, 0, 0, hmi_OnMain1Paint);

void hmi_renderGroup17Vector(tContext *pContext, int ox, int oy) {
hmi_SetForeground(pContext, 0x00ffff00);
hmi_FillRect(pContext, 0 + ox, 0 + oy, 10 + ox, 10 + oy);
hmi_SetForeground(pContext, 0x00000000);
hmi_DrawRect(pContext, 0 + ox, 0 + oy, 10 + ox, 10 + oy);
}
void hmi_renderMain1Vector(tContext *pContext, int ox, int oy) {
hmi_SetForeground(pContext, 0x00000000);
hmi_DrawRect(pContext, 250 + ox, 200 + oy, 270 + ox, 220 + oy);
hmi_SetForeground(pContext, 0x0000ff00);
hmi_FillCircle(pContext, ox+289, oy+209, 10);
hmi_SetForeground(pContext, 0x00000000);
hmi_DrawCircle(pContext, ox+289, oy+209, 10);
hmi_SetForeground(pContext, 0x000000ff);
hmi_FillEllipse(pContext, 150 + ox, 200 + oy, 180 + ox, 215 + oy);
hmi_SetForeground(pContext, 0x00000000);
hmi_DrawEllipse(pContext, 150 + ox, 200 + oy, 180 + ox, 215 + oy);
hmi_SetForeground(pContext, 0x00ff0000);
hmi_DrawLine(pContext, ox+100, oy+225, ox+200, oy+235);
{static const short points[] = {
0, 0,
10, 5,
20, 0,
};
hmi_SetForeground(pContext, 0x00808080);
hmi_FillPolygon(pContext, ox+190, oy+200, (sizeof(points)/sizeof(short))/2, points);
hmi_SetForeground(pContext, 0x00000000);
hmi_DrawPolygon(pContext, ox+190, oy+200, (sizeof(points)/sizeof(short))/2, points);
}
{static const short points[] = {
0, 0,
5, 5,
10, 0,
15, 5,
};
hmi_SetForeground(pContext, 0x00000000);
hmi_DrawPolyLine(pContext, ox+215, oy+200, (sizeof(points)/sizeof(short))/2, points);
}
  GrContextFontSet(pContext, g_pFontCm20);
  hmi_SetForeground(pContext, 0x00000000);
  hmi_DrawString(pContext, "Plant", -1, ox+100, oy +2 +0, 0);
  GrContextFontSet(pContext, g_pFontCm20);
  hmi_SetForeground(pContext, 0x00000000);
  {
   char *ps="Centre";
   int ix=GrStringWidthGet(pContext, ps, -1);
   ix=150 + ((310 - 150) - ix) / 2;
   if (ix < 150) ix=150;
   hmi_DrawString(pContext, ps, -1, ox+ ix, oy +2 +0, 0);
  }
  hmi_DrawImage(pContext, pucImage_Picture50, ox+300, oy+2);
  hmi_SetForeground(pContext, 0xffffff);
  hmi_SetBackground(pContext, 0xff0000);
  hmi_DrawImage(pContext, pucImage_Text60, ox+300, oy+10);
  hmi_renderGroup17Vector(pContext, ox+300, oy+225);
}
void hmi_OnMain1Paint(tWidget *pWidget, tContext *pContext)
{
  hmi_SetForeground(pContext, 0xffffff);
  hmi_FillRect(pContext, 0, 0, 800, 480);
  hmi_renderMain1Vector(pContext, 0, 0);
}

static void hmi_InitGlobalContext()
{
  GrContextInit(thisContext, thisCanvas->pDisplay);
  GrContextClipRegionSet(thisContext, &(thisCanvas->sPosition));
}
void hmi_InitFrameWidgets1()
{
  hmi_EnableDrawings(0);
  WidgetAdd(WIDGET_ROOT, (tWidget *)(&CanvasMain));
  WidgetAdd(WIDGET_ROOT, (tWidget *)&Start3);
  WidgetAdd(WIDGET_ROOT, (tWidget *)&Level4);
  WidgetAdd(WIDGET_ROOT, (tWidget *)&Lamp5);
  WidgetAdd(WIDGET_ROOT, (tWidget *)&Pump6);
  CheckBoxSelectedSetNP(&Pump6, VAR_GET(Pump)?1:0);

  WidgetAdd(WIDGET_ROOT, (tWidget *)&radioGroup0Main);
  WidgetAdd((tWidget *)&radioGroup0Main, (tWidget *)&R7);
  WidgetAdd((tWidget *)&radioGroup0Main, (tWidget *)&R8);
  WidgetAdd((tWidget *)&radioGroup0Main, (tWidget *)&R9);
  WidgetAdd(WIDGET_ROOT, (tWidget *)&Speed10);
  WidgetAdd(WIDGET_ROOT, (tWidget *)&Count11);
  WidgetAdd(WIDGET_ROOT, (tWidget *)&Jog12);
  WidgetAdd(WIDGET_ROOT, (tWidget *)&Stop13);
  WidgetAdd(WIDGET_ROOT, (tWidget *)&Hot14);
  WidgetAdd(WIDGET_ROOT, (tWidget *)&Fan15);
  hmi_InitGlobalContext();
  hmi_ConnectWidgetVariable();
  hmi_EnableDrawings(1);
}

void hmi_FreeFrameWidgets1()
{
  hmi_DisconnectWidgetVariable();
  WidgetRemove((tWidget *)(&CanvasMain));
  WidgetRemove((tWidget *)(&Start3));
  WidgetRemove((tWidget *)(&Level4));
  WidgetRemove((tWidget *)(&Lamp5));
  WidgetRemove((tWidget *)(&Pump6));
  WidgetRemove((tWidget *)&radioGroup0Main);
  WidgetRemove((tWidget *)&R7);
  WidgetRemove((tWidget *)&R8);
  WidgetRemove((tWidget *)&R9);
  WidgetRemove((tWidget *)(&Speed10));
  WidgetRemove((tWidget *)(&Count11));
  WidgetRemove((tWidget *)(&Jog12));
  WidgetRemove((tWidget *)(&Stop13));
  WidgetRemove((tWidget *)(&Hot14));
  WidgetRemove((tWidget *)(&Fan15));
}


static void Start3_display_Motor(PVAR pv)
{ 
}
void hmi_OnStart3Release(tWidget *pWidget)
{
     VAR_WRITE_DEVICE(Motor, 0);
}

void hmi_OnStart3Click(tWidget *pWidget)
{
     VAR_WRITE_DEVICE(Motor, 1);
}


void hmi_OnLevel4SliderChange(tWidget *pWidget, long lValue)
{
  VAR_WRITE_DEVICE(Level, lValue);
}

static void Level4_display_Level(PVAR pv)
{
  SliderValueSet(&Level4, PVAR_GET(pv));
}

void hmi_OnLamp5CheckChange(tWidget *pWidget, unsigned long bSelected)
{
  VAR_WRITE_DEVICE(Lamp, CheckBoxValueGet(pWidget));
}
static void Lamp5_display_Lamp(PVAR pv)
{
}

void hmi_OnPump6CheckChange(tWidget *pWidget, unsigned long bSelected)
{
  VAR_WRITE_DEVICE(Pump, CheckBoxValueGet(pWidget));
}
static void Pump6_display_Pump(PVAR pv)
{
  CheckBoxValueSet(&Pump6, PVAR_GET(pv));
}
void hmi_hmi_OnR7RadioChange(tWidget *pWidget, unsigned char ucValue)
{
     VAR_WRITE_DEVICE(Mode, ucValue);
}

static void R7_display_Mode(PVAR pv)
{
  RadioButtonGroupValueSet(&R7, PVAR_GET(pv));
  WidgetPaint((tWidget *)&R7);
}
void hmi_hmi_OnR8RadioChange(tWidget *pWidget, unsigned char ucValue)
{
     VAR_WRITE_DEVICE(Mode, ucValue);
}

static void R8_display_Mode(PVAR pv)
{
  RadioButtonGroupValueSet(&R8, PVAR_GET(pv));
  WidgetPaint((tWidget *)&R8);
}
void hmi_hmi_OnR9RadioChange(tWidget *pWidget, unsigned char ucValue)
{
     VAR_WRITE_DEVICE(Mode, ucValue);
}

static void R9_display_Mode(PVAR pv)
{
  RadioButtonGroupValueSet(&R9, PVAR_GET(pv));
  WidgetPaint((tWidget *)&R9);
}
static void Speed10_display_Speed(PVAR pv)
{
  static char buf[13];
  LongToDecString(PVAR_GET(pv), buf, 1);
  LabelTextSet(&Speed10, buf);
}
static void Count11_display_Count(PVAR pv)
{
  static char buf[13];
  usprintf(buf, "%d", PVAR_GET(pv));
  LabelTextSet(&Count11, buf);
}
static void Jog12_display_Jog(PVAR pv)
{ 
}

void hmi_OnJog12Release(tWidget *pWidget)
{
      VAR_WRITE_DEVICE(Jog, 0);
}

void hmi_OnJog12Click(tWidget *pWidget) 
{
      VAR_WRITE_DEVICE(Jog, 1);
}

static void Stop13_display_Stop(PVAR pv)
{ 
}
void hmi_OnStop13Release(tWidget *pWidget)
{
     VAR_WRITE_DEVICE(Stop, 0);
}

void hmi_OnStop13Click(tWidget *pWidget)
{
     VAR_WRITE_DEVICE(Stop, 1);
}


static void Hot14_display_Hot(PVAR pv)
{ 
}
void hmi_OnHot14Release(tWidget *pWidget)
{
     VAR_WRITE_DEVICE(Hot, 0);
   hmi_GotoFrameByName("Setup");
}

void hmi_hmi_OnHot14Click(tWidget *pWidget)
{
     VAR_WRITE_DEVICE(Hot, 1);
}


static void Fan15_display_Fan(PVAR pv)
{ 
}
void hmi_OnFan15Release(tWidget *pWidget)
{
     VAR_WRITE_DEVICE(Fan, 0);
}

void hmi_OnFan15Click(tWidget *pWidget)
{
     VAR_WRITE_DEVICE(Fan, 1);
}


static void display_Count(PVAR pv)
{
  Count11_display_Count(pv);
}

static void display_Fan(PVAR pv)
{
  Fan15_display_Fan(pv);
}

static void display_Hot(PVAR pv)
{
  Hot14_display_Hot(pv);
}

static void display_Jog(PVAR pv)
{
  Jog12_display_Jog(pv);
}

static void display_Lamp(PVAR pv)
{
  Lamp5_display_Lamp(pv);
}

static void display_Level(PVAR pv)
{
  Level4_display_Level(pv);
}

static void display_Mode(PVAR pv)
{
  R7_display_Mode(pv);
  R8_display_Mode(pv);
  R9_display_Mode(pv);
}

static void display_Motor(PVAR pv)
{
  Start3_display_Motor(pv);
}

static void display_Pump(PVAR pv)
{
  Pump6_display_Pump(pv);
}

static void display_Speed(PVAR pv)
{
  Speed10_display_Speed(pv);
}

static void display_Stop(PVAR pv)
{
  Stop13_display_Stop(pv);
}

static void hmi_ConnectWidgetVariable()
{
  if (g_hmi_CurrentFrame != 1) return;
  Count.display = display_Count;
  Fan.display = display_Fan;
  Hot.display = display_Hot;
  Jog.display = display_Jog;
  Lamp.display = display_Lamp;
  Level.display = display_Level;
  Mode.display = display_Mode;
  Motor.display = display_Motor;
  Pump.display = display_Pump;
  Speed.display = display_Speed;
  Stop.display = display_Stop;
  display_Count(&Count);
  display_Fan(&Fan);
  display_Hot(&Hot);
  display_Jog(&Jog);
  display_Lamp(&Lamp);
  display_Level(&Level);
  display_Mode(&Mode);
  display_Motor(&Motor);
  display_Pump(&Pump);
  display_Speed(&Speed);
  display_Stop(&Stop);
}

static void hmi_DisconnectWidgetVariable()
{
  Count.display = 0;
  Fan.display = 0;
  Hot.display = 0;
  Jog.display = 0;
  Lamp.display = 0;
  Level.display = 0;
  Mode.display = 0;
  Motor.display = 0;
  Pump.display = 0;
  Speed.display = 0;
  Stop.display = 0;
}

void hmi_Main()
{
  hmi_FreeCurrentFrame();
  g_hmi_CurrentFrame = 1;
  hmi_InitFrameWidgets1();
}

