// Hand-written handlers of the frame Setup.
static int s_iBackClicks;
static int s_iTicks;
static int s_iPlots;
static long s_lSliderValue = -1;
static long s_lChecked = -1;
static long s_lRadio = -1;
static int s_iHotClicks;
static int s_iShown;

void Setup2OnCreate() { }
void Setup2OnShow() { s_iShown++; }
void Setup2OnHide() { s_iShown--; }
void Setup2OnDestroy() { }
void Setup2OnPaint() { }

void UserBackClick(tWidget *pWidget) { s_iBackClicks++; }
void UserTick(tWidget *pWidget) { s_iTicks++; }
void UserSlider(tWidget *pWidget, long lValue) { s_lSliderValue = lValue; }
void UserCheck(tWidget *pWidget, unsigned long bSelected) { s_lChecked = (long)bSelected; }
void UserRadio(tWidget *pWidget, unsigned char ucValue) { s_lRadio = ucValue; }
void UserHot(tWidget *pWidget) { s_iHotClicks++; }

// Draws a diagonal in the box and marks its corners, with the context it gets.
void UserPlot(tWidget *pWidget, tContext *pContext)
{
  const tRectangle *pBox = &pWidget->sPosition;
  s_iPlots++;
  hmi_SetForeground(pContext, 0x00ff00);
  hmi_DrawLine(pContext, pBox->sXMin - 20, pBox->sYMin - 20, pBox->sXMax + 20, pBox->sYMax + 20);
}

// What the tests read of the handlers above.
int setup_BackClicks(void) { return s_iBackClicks; }
int setup_Ticks(void) { return s_iTicks; }
int setup_Plots(void) { return s_iPlots; }
long setup_SliderValue(void) { return s_lSliderValue; }
long setup_Checked(void) { return s_lChecked; }
long setup_Radio(void) { return s_lRadio; }
int setup_HotClicks(void) { return s_iHotClicks; }
int setup_Shown(void) { return s_iShown; }
