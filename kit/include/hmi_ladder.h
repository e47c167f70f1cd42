//*****************************************************************************
// hmi_ladder.h - What compiled ladder programs use besides the tag macros:
// the rung function type and the index of the next rung to run.
//*****************************************************************************
#ifndef HMI_LADDER_H
#define HMI_LADDER_H

#include "hmi_var.h"

HMI_BEGIN_DECLS

typedef BYTE (*rung_func)(BYTE en);

// The rung table index of the next rung; a jump sets it, a negative value
// ends the program's scan.
extern int g_NextRung;

HMI_END_DECLS

#endif // HMI_LADDER_H
