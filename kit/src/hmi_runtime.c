//*****************************************************************************
// hmi_runtime.c - Graphics start-up, the ladder process request, back light,
// high-speed callbacks, watchdog and the panel's own inputs and outputs.
//*****************************************************************************
#include "hmi_platform.h"
#include "hmi_var.h"

#define HS_CALLBACKS 8

int hmi_frame_number_to_go = 0;

static unsigned long g_ulGrlibFlags;
static int g_bBacklight = 1;
static tWidgetMsgProc g_pfnNullProc;
static struct
{
    PFN_HSCallback pfnCallback;
    HANDLE hHandle;
} g_psCallbacks[HS_CALLBACKS];
static int g_iCallbacks;

int hmi_grlib_init(unsigned long ulFlags)
{
    g_ulGrlibFlags = ulFlags;
    WidgetTreeReset();
    hmi_EnableDrawings(1);
    if (!g_sHMIDisplay.usWidth && hmi_DisplayInit(320, 240, HMI_FB_RGB565))
        return -1;
    return 0;
}

unsigned long hmi_GrlibFlags(void)
{
    return g_ulGrlibFlags;
}

// A ladder process runs between the scan boundaries of the tag run time.
static long NullWidgetMsgProc(tWidget *pWidget, unsigned long ulMessage, unsigned long ulParam1,
                              unsigned long ulParam2)
{
    long lResult;
    if (!g_pfnNullProc)
        return 0;
    if (ulMessage != WIDGET_MSG_LADDER)
        return g_pfnNullProc(pWidget, ulMessage, ulParam1, ulParam2);
    hmi_VarScanBegin();
    lResult = g_pfnNullProc(pWidget, ulMessage, ulParam1, ulParam2);
    hmi_VarScanEnd();
    return lResult;
}

void RegisterNullWidgetMsgProc(tWidgetMsgProc pfnProc)
{
    g_pfnNullProc = pfnProc;
    WidgetNullMsgProcSet(NullWidgetMsgProc);
}

void hmi_RequestLadderProcess(void)
{
    WidgetMessageQueueAdd(0, WIDGET_MSG_LADDER, 0, 0);
}

void hmi_TurnBacklight(int bOn)
{
    g_bBacklight = bOn != 0;
    hmi_PlatformBacklight(g_bBacklight);
}

int hmi_BacklightOn(void)
{
    return g_bBacklight;
}

// A callback already registered with the same handle is not added again.
int hmi_AddHighSpeedCallback(PFN_HSCallback pfnCallback, HANDLE hHandle)
{
    for (int i = 0; i < g_iCallbacks; i++)
        if (g_psCallbacks[i].pfnCallback == pfnCallback && g_psCallbacks[i].hHandle == hHandle)
            return 0;
    if (!pfnCallback || g_iCallbacks == HS_CALLBACKS)
        return -1;
    g_psCallbacks[g_iCallbacks].pfnCallback = pfnCallback;
    g_psCallbacks[g_iCallbacks].hHandle = hHandle;
    g_iCallbacks++;
    return 0;
}

void hmi_RunHighSpeedCallbacks(void)
{
    for (int i = 0; i < g_iCallbacks; i++)
        g_psCallbacks[i].pfnCallback(g_psCallbacks[i].hHandle);
}

void hmi_WatchdogFeed(void)
{
    hmi_PlatformWatchdogFeed();
}

// The panel models of this kit have no inputs and outputs of their own; a
// board support package that has them replaces these.
__attribute__((weak)) void default_input(BYTE en)
{
}

__attribute__((weak)) void default_output(BYTE en)
{
}
