//*****************************************************************************
// hmi_runtime.h - The panel run time: start-up of the graphics library, the
// main loop, the ladder process request, the frame switch, the back light,
// high-speed callbacks and small text helpers.
//
// The main loop (hmiMainRun, one pass: hmiMainStep) runs everything on one thread:
// every 10 ms tick calls the generated hmi_TimerTrigger, then it feeds touch
// input to the widgets, switches to the frame that hmi_GotoFrame asked for,
// empties the message queue (painting, touch handlers, timer handlers, the
// ladder process), polls the devices with hmi_IOScan_Process, runs the
// high-speed callbacks and flushes the display.
//*****************************************************************************
#ifndef HMI_RUNTIME_H
#define HMI_RUNTIME_H

#include "hmi_widgets.h"

HMI_BEGIN_DECLS

// hmi_grlib_init flags.
#define HMI_GRLIB_INIT_MULTI 0x0001UL     // several frames share the widget tree
#define HMI_GRLIB_INIT_LXIVMB 0x0002UL    // the model has 64 MB of memory

// Sets the display up (when hmiMainStart has not) and empties the widget tree,
// the message queue and the pointer; answers 0 or -1 without display memory.
int hmi_grlib_init(unsigned long ulFlags);
unsigned long hmi_GrlibFlags(void);

// Runs the ladder process (the procedure registered for widget 0) from the
// message queue, between the run time's scan boundaries.
void hmi_RequestLadderProcess(void);
#define HMI_REQUEST_LADDER_PROCESS() hmi_RequestLadderProcess()

// The frame that the main loop switches to next (0: none).
extern int hmi_frame_number_to_go;

// Back light.
void hmi_TurnBacklight(int bOn);
int hmi_BacklightOn(void);

// High-speed callbacks run on every pass of the main loop with their handle;
// answers 0, or -1 when the table (8 entries) is full.
typedef void (*PFN_HSCallback)(HANDLE hHandle);
int hmi_AddHighSpeedCallback(PFN_HSCallback pfnCallback, HANDLE hHandle);
void hmi_RunHighSpeedCallbacks(void);

// The panel's own inputs and outputs around the device scan and the ladder.
void default_input(BYTE en);
void default_output(BYTE en);

// Watchdog: fed by the main loop and by every device polling block.
void hmi_WatchdogFeed(void);

// printf-like formatting with %d %i %u %x %X %c %s %% (flags 0 and -, a
// width, l and h). usprintf has no size limit, like sprintf.
int usnprintf(char *pcBuffer, unsigned long ulSize, const char *pcFormat, ...)
    __attribute__((format(printf, 3, 4)));
int usprintf(char *pcBuffer, const char *pcFormat, ...) __attribute__((format(printf, 2, 3)));
// The value as a decimal text with iDecimals digits after the point
// (12345, 2 gives "123.45"; -5, 2 gives "-0.05"). At most 9 decimals are
// written, so a 32-bit value never needs more than 13 bytes.
char *LongToDecString(long lValue, char *pcBuffer, int iDecimals);

//-----------------------------------------------------------------------------
// Main program support.
//-----------------------------------------------------------------------------
// Orientation values of the profile's main.c ($ORIENTATION).
#define O_LANDSCAPE 0
#define O_PORTRAIT 1
#define O_LANDSCAPE_FLIP 2
#define O_PORTRAIT_FLIP 3

typedef struct
{
    const char *pcTitle;            // $APPLICATION_TITLE
    const char *pcModel;            // $MODEL_NUM
    int iOrientation;               // O_ value
    unsigned short usWidth;         // display size in the orientation
    unsigned short usHeight;
    int bUseDHCP;                   // $USE_DHCP
    unsigned char pucIPAddress[4];  // $DEFAULT_IPADDR
    unsigned char pucNetMask[4];    // $DEFAULT_NET_MASK
    unsigned char pucGateway[4];    // $DEFAULT_GATEWAY_ADDR
    int iWdtEnable, iWdtTimeout, iWdtClear, iWdtMtcpTimeout, iWdtMtcpsTimeout;
    int bStartupLED, bStartupBeep, iStartupDelay, iBeepFreq, iBeepMs;
    int iLcdAutoOff, bLcdOnBeep, bLcdOffBeep, iLcdBrightness;
    int bTouchBeep, bTcpTimeoutBeep;
    int bNtpEnable;
    const char *pcNtpAddress;
    long lNtpPeriodMs;
    long lNtpZone;                  // hours × 100
    int iUserFlash;
    int iBackupParams;
} tHMIConfig;

// The project options that the generated main.c defines, as initialisers of
// a tHMIConfig (the defines must come before this header).
#define HMI_CONFIG_DEFINES                                                                         \
    .iWdtEnable = HMI_WDT_ENABLE, .iWdtTimeout = HMI_WDT_TIMEOUT, .iWdtClear = HMI_WDT_CLEAR,      \
    .iWdtMtcpTimeout = HMI_WDT_MTCP_TIMEOUT, .iWdtMtcpsTimeout = HMI_WDT_MTCPS_TIMEOUT,           \
    .bStartupLED = HMI_STARTUP_LED, .bStartupBeep = HMI_STARTUP_BEEP,                             \
    .iStartupDelay = HMI_STARTUP_DELAY, .iBeepFreq = HMI_BEEP_FREQ, .iBeepMs = HMI_BEEP_MS,       \
    .iLcdAutoOff = HMI_LCD_AUTO_OFF, .bLcdOnBeep = HMI_LCD_ON_BEEP,                               \
    .bLcdOffBeep = HMI_LCD_OFF_BEEP, .iLcdBrightness = HMI_LCD_BRIGHTNESS,                        \
    .bTouchBeep = HMI_TOUCH_BEEP, .bTcpTimeoutBeep = HMI_TCP_TIMEOUT_BEEP,                        \
    .bNtpEnable = HMI_NTP_ENABLE, .pcNtpAddress = HMI_NTP_ADDR, .lNtpPeriodMs = HMI_NTP_FREQ,     \
    .lNtpZone = HMI_NTP_ZONE, .iUserFlash = HMI_USER_FLASH, .iBackupParams = HMI_BACKUP_PARAMS

// The configuration in force (0 before hmiMainStart).
const tHMIConfig *hmiMainConfig(void);
// Sets the platform and the display up and runs the generated hmi_frame0.
void hmiMainStart(const tHMIConfig *psConfig);
// One pass of the main loop.
void hmiMainStep(void);
// hmiMainStart, then hmiMainStep for ever; where the platform has a main loop
// of its own (the host's runner or simulator), that loop instead.
int hmiMainRun(const tHMIConfig *psConfig);
// A main loop that takes the kit's place: it calls hmiMainStart and then
// hmiMainStep as it sees fit, and answers the program's exit code.
typedef int (*tHMIMainLoop)(const tHMIConfig *psConfig);

// Provided by the generated shared frame code (_frame0.c).
void hmi_frame0(void);
void hmi_TimerTrigger(void);
void hmi_IOScan_Process(void);
void hmi_GotoFrameAction(int nFrame);
void hmi_GotoFrame(int nFrame);
void hmi_GotoFrameByName(const char *frame_name);
int hmi_IndexOfFrame(const char *frame_name);
const char *hmi_GetCurrentFrameName(void);
void hmi_GetActiveFrame(char *str, unsigned int len);
void hmi_FreeCurrentFrame(void);
extern int g_hmi_CurrentFrame;
extern volatile unsigned long g_TimerTicksCount;

HMI_END_DECLS

#endif // HMI_RUNTIME_H
