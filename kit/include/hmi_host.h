//*****************************************************************************
// hmi_host.h - Controls of the host build of the kit (tests and the panel
// simulator): the clock and the touch panel.
//*****************************************************************************
#ifndef HMI_HOST_H
#define HMI_HOST_H

#include "hmi_types.h"

HMI_BEGIN_DECLS

// From the first call on, the kit's millisecond clock stands at ulMs and
// moves only by further calls.
void hmi_HostClockSet(unsigned long ulMs);
// The touch panel's state as the main loop will read it.
void hmi_HostTouchSet(int bTouched, long lX, long lY);

HMI_END_DECLS

#endif // HMI_HOST_H
