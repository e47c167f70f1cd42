//*****************************************************************************
// hmi_main.c - The panel's main loop around the generated code.
//*****************************************************************************
#include "hmi_platform.h"

// One timer tick runs for each 10 ms of the platform clock, and at most MAX_CATCH_UP_TICKS of them
// run in one pass.
#define TICK_MS 10
#define MAX_CATCH_UP_TICKS 100

#ifdef __arm__
#define DEFAULT_FORMAT HMI_FB_RGB565
#else
#define DEFAULT_FORMAT HMI_FB_RGB888
#endif

static const tHMIConfig *g_psConfig;
static unsigned long g_ulLastTick;
static int g_bTouched;
static long g_lTouchX, g_lTouchY;
static unsigned long g_ulPaintsFlushed;

const tHMIConfig *hmiMainConfig(void)
{
    return g_psConfig;
}

void hmiMainStart(const tHMIConfig *psConfig)
{
    g_psConfig = psConfig;
    hmi_PlatformInit(psConfig);
    // A zero width or height in the configuration falls back to 320 by 240.
    hmi_DisplayInit(psConfig->usWidth ? psConfig->usWidth : 320, psConfig->usHeight ? psConfig->usHeight : 240,
                    DEFAULT_FORMAT);
    hmi_TurnBacklight(1);
    g_bTouched = 0;
    g_ulLastTick = hmi_PlatformMilliseconds();
    hmi_frame0();
}

// Runs the 10 ms ticks that have passed; answers how many.
static int RunTicks(void)
{
    unsigned long ulNow = hmi_PlatformMilliseconds();
    int iTicks = 0;
    // The unsigned subtraction keeps this comparison right when the millisecond clock wraps
    // around.
    while (ulNow - g_ulLastTick >= TICK_MS)
    {
        // After 100 ticks in one pass the rest of the backlog is dropped by moving the baseline to
        // now; a 2 s stall runs 100 ticks and skips the other 100.
        if (iTicks == MAX_CATCH_UP_TICKS)
        {
            g_ulLastTick = ulNow;
            break;
        }
        // The baseline advances by exactly one tick rather than to now, so 25 ms gives two ticks
        // and carries 5 ms to the next pass.
        g_ulLastTick += TICK_MS;
        hmi_TimerTrigger();
        WidgetTick();
        iTicks++;
    }
    return iTicks;
}

// Press, moves and release of the touch panel as pointer messages.
static void PollTouch(void)
{
    long lX, lY;
    int bTouched = hmi_PlatformTouch(&lX, &lY);
    if (bTouched && !g_bTouched)
        WidgetPointerMessage(WIDGET_MSG_PTR_DOWN, lX, lY);
    else if (bTouched && (lX != g_lTouchX || lY != g_lTouchY))
        WidgetPointerMessage(WIDGET_MSG_PTR_MOVE, lX, lY);
    else if (!bTouched && g_bTouched)
        WidgetPointerMessage(WIDGET_MSG_PTR_UP, g_lTouchX, g_lTouchY);
    if (bTouched)
    {
        g_lTouchX = lX;
        g_lTouchY = lY;
    }
    g_bTouched = bTouched;
}

static void SwitchFrame(void)
{
    int iFrame = hmi_frame_number_to_go;
    if (iFrame <= 0)
        return;
    // The request is cleared before the switch, so a frame action that asks for another frame is
    // taken in the next pass.
    hmi_frame_number_to_go = 0;
    hmi_GotoFrameAction(iFrame);
}

void hmiMainStep(void)
{
    int iTicks = RunTicks();
    PollTouch();
    SwitchFrame();
    WidgetMessageQueueProcess();
    hmi_IOScan_Process();
    hmi_RunHighSpeedCallbacks();
    hmi_WatchdogFeed();
    if (WidgetPaintCount() != g_ulPaintsFlushed)
    {
        tContext sContext;
        g_ulPaintsFlushed = WidgetPaintCount();
        GrContextInit(&sContext, HMI_DISPLAY_DRIVER_PTR);
        GrFlush(&sContext);
    }
    // Idles only when no tick was due, so a backlog is worked off without waiting.
    if (!iTicks)
        hmi_PlatformIdle();
}

int hmiMainRun(const tHMIConfig *psConfig)
{
    // A platform main loop, when given, replaces both the start-up and the endless loop below.
    tHMIMainLoop pfnLoop = hmi_PlatformMainLoop();
    if (pfnLoop)
        return pfnLoop(psConfig);
    hmiMainStart(psConfig);
    for (;;)
        hmiMainStep();
    return 0;
}
