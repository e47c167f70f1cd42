// A C file of the project's file list: user code that calls the kit.
#include "velmaris.h"

// A tag record in the form of the other processor type.
HVAR UserShortForm = {5, 0, 0, 0, 0, 2, 0};

static int s_iCounter;

int user_Counter(void)
{
  return ++s_iCounter;
}

// The current frame and a tag, as text.
const char *user_Describe(char *pcBuffer, unsigned int uiLength)
{
  char pcFrame[16];
  hmi_GetActiveFrame(pcFrame, sizeof(pcFrame));
  usnprintf(pcBuffer, uiLength, "%s %d %s", pcFrame, VAR_VALUE(UserShortForm), hmi_GetCurrentFrameName());
  return pcBuffer;
}
