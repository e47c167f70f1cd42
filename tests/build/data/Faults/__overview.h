// Handlers of the frame Overview.
#include "pumps.h"

void Overview3OnShow()
{
  StartPumps(VAR_VALUE(PumpSpeed));
}
