// Project settings, defined as HMI_ macros ahead of the kit header, where HMI_CONFIG_DEFINES and
// the header can read them; main hands the configuration record to hmiMainRun.
#define HMI_WDT_ENABLE 0
#define HMI_WDT_TIMEOUT 0
#define HMI_WDT_CLEAR 0
#define HMI_WDT_MTCP_TIMEOUT 0
#define HMI_WDT_MTCPS_TIMEOUT 0
#define HMI_STARTUP_LED 1
#define HMI_STARTUP_BEEP 1
#define HMI_STARTUP_DELAY 0
#define HMI_BEEP_FREQ 2000
#define HMI_BEEP_MS 100
#define HMI_LCD_AUTO_OFF 0
#define HMI_LCD_ON_BEEP 0
#define HMI_LCD_OFF_BEEP 0
#define HMI_LCD_BRIGHTNESS 100
#define HMI_TOUCH_BEEP 1
#define HMI_TCP_TIMEOUT_BEEP 0
#define HMI_NTP_ENABLE 0
#define HMI_NTP_ADDR "pool.ntp.org"
#define HMI_NTP_FREQ 15000
#define HMI_NTP_ZONE -350
#define HMI_USER_FLASH 0
#define HMI_BACKUP_PARAMS 0


#include "velmaris.h"

// The panel's main program: the project's configuration, then the kit's
// main loop around the generated code.
static const tHMIConfig g_sHMIConfig =
{
  HMI_CONFIG_DEFINES,
  .pcTitle = "Zentaro-Demo",
  .pcModel = "4300",
  .iOrientation = O_LANDSCAPE + 0,
  .usWidth = 320,
  .usHeight = 240,
  .bUseDHCP = 0,
  .pucIPAddress = { 192,168,1,10 },
  .pucNetMask = { 255,255,255,0 },
  .pucGateway = { },
};

int main(void)
{
  // The program's exit value is whatever hmiMainRun returns.
  return hmiMainRun(&g_sHMIConfig);
}
