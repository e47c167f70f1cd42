//*****************************************************************************
// velmaris_kit.h - The panel firmware kit: everything generated panel code
// and user code use. A project's "velmaris.h" includes this header first,
// then the project's own generated headers.
//*****************************************************************************
#ifndef VELMARIS_KIT_H
#define VELMARIS_KIT_H

#include "hmi_types.h"
#include "hmi_var.h"
#include "hmi_ladder.h"
#include "hmi_font.h"
#include "hmi_graphics.h"
#include "hmi_widget.h"
#include "hmi_widgets.h"
#include "hmi_runtime.h"
#include "hmi_comm.h"
#include "hmi_modbus.h"
#include "hmi_qgx.h"

#endif // VELMARIS_KIT_H
