/* The panel's main program: the project's settings, then the kit's main loop,
   which sets the panel up and starts the generated code (hmi_frame0). The
   panel's size and own orientation come from the model's Velmaris.h. */
#include "velmaris.h"

/* The project's orientation; an empty one (a model without orientations)
   stands for the panel's own. */
#define ORIENTATION_OF_ HMI_PANEL_ORIENTATION
#define ORIENTATION_OF_O_LANDSCAPE O_LANDSCAPE
#define ORIENTATION_OF_O_PORTRAIT O_PORTRAIT
#define ORIENTATION_OF_O_LANDSCAPE_FLIP O_LANDSCAPE_FLIP
#define ORIENTATION_OF_O_PORTRAIT_FLIP O_PORTRAIT_FLIP
#define ORIENTATION_OF(o) ORIENTATION_OF_##o
#define APP_ORIENTATION ORIENTATION_OF($ORIENTATION)

/* Mounted turned against the panel's own orientation: width and height swap. */
#define IS_PORTRAIT(o) ((o) == O_PORTRAIT || (o) == O_PORTRAIT_FLIP)
#define APP_TURNED (IS_PORTRAIT(APP_ORIENTATION) != IS_PORTRAIT(HMI_PANEL_ORIENTATION))

static const tHMIConfig g_sHMIConfig =
{
  HMI_CONFIG_DEFINES,
  .pcTitle = "$APPLICATION_TITLE",
  .pcModel = "$MODEL_NUM",
  .iOrientation = APP_ORIENTATION,
  .usWidth = APP_TURNED ? HMI_PANEL_HEIGHT : HMI_PANEL_WIDTH,
  .usHeight = APP_TURNED ? HMI_PANEL_WIDTH : HMI_PANEL_HEIGHT,
  .bUseDHCP = $USE_DHCP,
  .pucIPAddress = { $DEFAULT_IPADDR },
  .pucNetMask = { $DEFAULT_NET_MASK },
  .pucGateway = { $DEFAULT_GATEWAY_ADDR },
};

int main(void)
{
  return hmiMainRun(&g_sHMIConfig);
}
