// Handlers of the frame Settings: the event editor keeps them in this file,
// which the frame's generated code includes. The work is done in bottling.c.
#include "bottling.h"

static char s_pcBatch[8];
static char s_pcRate[8];

// The labels show the batch size, the rate and the running time.
static void ShowValues(void)
{
  usnprintf(s_pcBatch, sizeof(s_pcBatch), "%d", VAR_VALUE(BatchSize));
  LabelTextSet(&BatchValue117, s_pcBatch);
  usnprintf(s_pcRate, sizeof(s_pcRate), "%ld", Bottling_Rate());
  LabelTextSet(&Rate125, s_pcRate);
  LabelTextSet(&Uptime127, Bottling_Uptime());
}

void Settings5OnCreate()
{
  // The widgets start from the tags' values.
  SliderValueSet(&BatchSlider116, VAR_VALUE(BatchSize));
  CheckBoxSelectedSetNP(&AutoStart118, VAR_VALUE(AutoMode));
  RadioButtonGroupValueSet(&Recipe112, VAR_VALUE(Recipe));
}

void Settings5OnShow()
{
  ShowValues();
}

void Settings5OnHide()
{
  // Leaving the frame while Lamp is held ends the lamp test.
  VAR_SET(LampTest, 0);
}

void GoHome(tWidget *pWidget)
{
  hmi_GotoFrameByName("Overview");
}

void RecipeChanged(tWidget *pWidget, unsigned char ucValue)
{
   //
   // ucValue is the serial number of the selected RadioButton in the 
   // RadioGroup which contains this Radio Button. The RadioButton which 
   // triggers this OnRadioChange event handler is not necessarily the 
   // same as the selected RadioButton. 
   //
  Bottling_SelectRecipe(ucValue);
}

void BatchSizeChanged(tWidget *pWidget, long lValue)
{
  VAR_SET(BatchSize, lValue);
  ShowValues();
}

void AutoStartChanged(tWidget *pWidget, unsigned long bSelected)
{
  VAR_SET(AutoMode, bSelected ? 1 : 0);
}

void SaveRecipeClick(tWidget *pWidget)
{
  Bottling_SaveRecipe();
}

void ResetCounterPress(tWidget *pWidget)
{
  Bottling_ResetCounter(1);
}

void ResetCounterRelease(tWidget *pWidget)
{
  Bottling_ResetCounter(0);
}

void PaintTrend(tWidget *pWidget, tContext *pContext)
{
  Bottling_DrawTrend(pContext, &pWidget->sPosition);
}

void LampTestPress(tWidget *pWidget)
{
  VAR_SET(LampTest, 1);
}

void LampTestRelease(tWidget *pWidget)
{
  VAR_SET(LampTest, 0);
}

void EverySecond(tWidget *pWidget)
{
  Bottling_EverySecond();
  ShowValues();
  WidgetPaint((tWidget *)&Trend123);
}
