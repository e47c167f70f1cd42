//*****************************************************************************
// hmi_var.h - Tag run time: tag records, the variable table and the VAR_
// macros that frames, the tag dictionary, device polling and ladder programs
// use.
//
// A tag is an HVAR record. The dictionary initialises the first fields
// positionally, in one of two forms:
//   {value, 0, source type, 0, 0, kind, force write, 0, 0}
//   {value, 0, 0, 0, 0, kind, 0}
// and keeps every tag that the run time scans in __var_table.
//
// Values are 32-bit integers. The run time keeps these states per tag:
// - changed: the value changed since the start of the previous ladder scan
//   (VAR_IS_CHANGED);
// - rising / falling: the value went from 0 to non-zero (or back) between the
//   starts of the previous and the current ladder scan; each edge is seen
//   during exactly one scan (VAR_FLAG_IS_RISING, VAR_FLAG_IS_FALLING);
// - write pending: the panel changed a device tag and the device has not been
//   sent the value yet (VAR_GET_WRITE_BYTE, VAR_FLAG_IS_WRITE). A tag with
//   force write is always pending;
// - latch: the last set or reset coil of a flag-style ladder
//   (VAR_SET_FLAG, VAR_FLAG_IS_SET, VAR_FLAG_IS_RESET);
// - pulse: a pulse coil turned the tag on; the run time turns it off again at
//   the end of the scan after the one that started the pulse, so every rung
//   and the device polling between two scans see it once.
// A change of value calls the tag's display callback (set by the frame that
// shows the tag) at once; widgets only mark themselves for redrawing there.
//*****************************************************************************
#ifndef HMI_VAR_H
#define HMI_VAR_H

#include "hmi_types.h"

HMI_BEGIN_DECLS

typedef struct _HVAR HVAR;
typedef HVAR *PVAR;
typedef void (*tVarDisplay)(PVAR pv);

struct _HVAR
{
    int iValue;                 // current value
    unsigned short usFlags;     // HVAR_F_ run-time states
    unsigned char SourceType;   // 0 int32, 1 uint32, 2 int16, 3 uint16
    int iScanValue;             // value at the start of the current scan
    unsigned int uiChanges;     // number of value changes (diagnostics)
    unsigned char ucKind;       // HVAR_KIND_
    unsigned char ForceWrite;   // 1: written to the device every cycle
    tVarDisplay display;        // called when the value changes
    void *pvUser;               // free for user code
};

#define HVAR_KIND_DEVICE 0
#define HVAR_KIND_VIRTUAL 2

#define HVAR_SOURCE_INT32 0
#define HVAR_SOURCE_UINT32 1
#define HVAR_SOURCE_INT16 2
#define HVAR_SOURCE_UINT16 3

// Run-time states in usFlags.
#define HVAR_F_CHANGED 0x0001       // changed before the current scan began
#define HVAR_F_CHANGED_NEW 0x0002   // changed since the current scan began
#define HVAR_F_WRITE 0x0004         // device write pending
#define HVAR_F_RISING 0x0008
#define HVAR_F_FALLING 0x0010
#define HVAR_F_LATCH_SET 0x0020
#define HVAR_F_LATCH_RESET 0x0040
#define HVAR_F_PULSE 0x0080         // held on by a pulse
#define HVAR_F_PULSE_AGED 0x0100    // the pulse has lived through a scan end
#define HVAR_F_PREQ_NOW 0x0200      // positive pulse requested in this scan
#define HVAR_F_PREQ_LAST 0x0400     // ... and in the previous one
#define HVAR_F_NREQ_NOW 0x0800      // negative pulse requested in this scan
#define HVAR_F_NREQ_LAST 0x1000     // ... and in the previous one
#define HVAR_F_EN_LAST 0x2000       // power flow seen by the last P/N pulse

// The variable table of the tag dictionary.
extern const PVAR __var_table[];
extern int __var_count(void);

// Reading.
#define VAR_VALUE(v) ((v).iValue)
#define VAR_GET(v) ((v).iValue)
#define PVAR_GET(pv) ((pv)->iValue)
#define VAR_IS_CHANGED(v) (((v).usFlags & (HVAR_F_CHANGED | HVAR_F_CHANGED_NEW)) != 0)
#define VAR_FLAG_IS_RISING(v) (((v).usFlags & HVAR_F_RISING) != 0)
#define VAR_FLAG_IS_FALLING(v) (((v).usFlags & HVAR_F_FALLING) != 0)

// Writing: VAR_SET takes a value read from a device or computed by logic;
// VAR_WRITE_DEVICE also marks the value to be written to the device.
#define VAR_SET(v, value) hmi_VarSet(&(v), (int)(value))
#define PVAR_SET(pv, value) hmi_VarSet((pv), (int)(value))
#define VAR_WRITE_DEVICE(v, value) hmi_VarWriteDevice(&(v), (int)(value))

// Device writes: VAR_GET_WRITE_BYTE puts the tag's value into bit ucBit of
// the byte and answers 1 when a write is pending; VAR_FLAG_IS_WRITE answers
// whether a write is pending. Both take the pending write away (a tag with
// force write stays pending).
#define VAR_GET_WRITE_BYTE(pByte, v, bit) hmi_VarGetWriteByte((pByte), &(v), (bit))
#define VAR_FLAG_IS_WRITE(v) hmi_VarTakeWrite(&(v))

// Flag-style coils.
#define VAR_FLAG_SET HVAR_F_LATCH_SET
#define VAR_FLAG_RESET HVAR_F_LATCH_RESET
#define VAR_SET_FLAG(v, flag) hmi_VarSetLatch(&(v), (flag))
#define VAR_FLAG_IS_SET(v) (((v).usFlags & HVAR_F_LATCH_SET) != 0)
#define VAR_FLAG_IS_RESET(v) (((v).usFlags & HVAR_F_LATCH_RESET) != 0)

// Pulse coils. Plain style calls VAR_SET_PULSE / VAR_SET_NOT_PULSE while the
// power flow is on: the pulse starts when the flow comes on (positive) or
// goes off (negative). Flag style calls VAR_P_PULSE / VAR_N_PULSE on every
// scan with the power flow; with bEdge the pulse starts on the rising
// (positive) or falling (negative) edge of the flow, without it whenever the
// flow is on (the flow is then already a one-scan edge).
#define VAR_SET_PULSE(v) hmi_VarPulseRequest(&(v), HVAR_F_PREQ_NOW)
#define VAR_SET_NOT_PULSE(v) hmi_VarPulseRequest(&(v), HVAR_F_NREQ_NOW)
#define VAR_P_PULSE(v, en, bEdge) hmi_VarPulse(&(v), (en) ? 1 : 0, (bEdge) ? 1 : 0, 1)
#define VAR_N_PULSE(v, en, bEdge) hmi_VarPulse(&(v), (en) ? 1 : 0, (bEdge) ? 1 : 0, 0)

// Answer 1 when the value changed.
int hmi_VarSet(PVAR pv, int iValue);
int hmi_VarWriteDevice(PVAR pv, int iValue);
int hmi_VarGetWriteByte(void *pvByte, PVAR pv, int iBit);
int hmi_VarTakeWrite(PVAR pv);
void hmi_VarSetLatch(PVAR pv, unsigned int uiFlag);
void hmi_VarPulseRequest(PVAR pv, unsigned int uiRequest);
void hmi_VarPulse(PVAR pv, int iEn, int bEdge, int bPositive);

// Ladder scan boundaries over the variable table (the run time calls them
// around every ladder process).
void hmi_VarScanBegin(void);
void hmi_VarScanEnd(void);

HMI_END_DECLS

#endif // HMI_VAR_H
