//*****************************************************************************
// hmi_var.c - Tag run time: value changes, device writes, edges, latches and
// pulses.
//*****************************************************************************
#include "hmi_var.h"

// The value is narrowed to the tag's source width before it is compared, so with the usual 16-bit
// short 65535 stores as -1 in an INT16 tag and 0x12345 as 0x2345 in a UINT16 tag.
static int NormalisedValue(const HVAR *pv, int iValue)
{
    switch (pv->SourceType)
    {
    case HVAR_SOURCE_INT16:
        return (int)(short)iValue;
    case HVAR_SOURCE_UINT16:
        return iValue & 0xFFFF;
    default:
        return iValue;
    }
}

int hmi_VarSet(PVAR pv, int iValue)
{
    iValue = NormalisedValue(pv, iValue);
    // An unchanged value sets no flag, counts no change and does not call the display callback.
    if (iValue == pv->iValue)
        return 0;
    pv->iValue = iValue;
    // CHANGED_NEW gathers changes made between scans; ScanBeginVar turns it into CHANGED for the
    // whole next scan.
    pv->usFlags |= HVAR_F_CHANGED_NEW;
    pv->uiChanges++;
    if (pv->display)
        pv->display(pv);
    return 1;
}

int hmi_VarWriteDevice(PVAR pv, int iValue)
{
    int bChanged = hmi_VarSet(pv, iValue);
    if (bChanged)
        pv->usFlags |= HVAR_F_WRITE;
    return bChanged;
}

int hmi_VarTakeWrite(PVAR pv)
{
    // ForceWrite makes every take report a pending write; the write flag is cleared either way, so
    // each change is reported once.
    int bPending = (pv->usFlags & HVAR_F_WRITE) != 0 || pv->ForceWrite;
    pv->usFlags &= (unsigned short)~HVAR_F_WRITE;
    return bPending;
}

int hmi_VarGetWriteByte(void *pvByte, PVAR pv, int iBit)
{
    unsigned char *pucByte = (unsigned char *)pvByte;
    // The bit index is taken modulo 8; e.g. iBit 10 sets or clears bit 2.
    unsigned char ucMask = (unsigned char)(1u << (iBit & 7));
    if (pv->iValue)
        *pucByte |= ucMask;
    else
        *pucByte &= (unsigned char)~ucMask;
    return hmi_VarTakeWrite(pv);
}

void hmi_VarSetLatch(PVAR pv, unsigned int uiFlag)
{
    // Set and reset exclude each other: both are cleared, then only those two bits of uiFlag are
    // applied.
    pv->usFlags &= (unsigned short)~(HVAR_F_LATCH_SET | HVAR_F_LATCH_RESET);
    pv->usFlags |= (unsigned short)(uiFlag & (HVAR_F_LATCH_SET | HVAR_F_LATCH_RESET));
}

static void StartPulse(PVAR pv)
{
    pv->usFlags |= HVAR_F_PULSE;
    // Clearing AGED makes the pulse last through one whole scan end before ScanEndVar writes it
    // back to 0.
    pv->usFlags &= (unsigned short)~HVAR_F_PULSE_AGED;
    hmi_VarWriteDevice(pv, 1);
}

void hmi_VarPulseRequest(PVAR pv, unsigned int uiRequest)
{
    // A positive pulse starts with the first request after a scan without
    // one; a negative pulse starts at the end of the first scan without a
    // request (hmi_VarScanEnd).
    if (uiRequest == HVAR_F_PREQ_NOW &&
        !(pv->usFlags & (HVAR_F_PREQ_NOW | HVAR_F_PREQ_LAST)))
        StartPulse(pv);
    // The request is recorded after the check, so a second request in the same scan finds PREQ_NOW
    // set and starts nothing.
    pv->usFlags |= (unsigned short)uiRequest;
}

void hmi_VarPulse(PVAR pv, int iEn, int bEdge, int bPositive)
{
    int bLast = (pv->usFlags & HVAR_F_EN_LAST) != 0;
    int bStart = iEn;
    if (bEdge)
        bStart = bPositive ? (iEn && !bLast) : (!iEn && bLast);
    if (iEn)
        pv->usFlags |= HVAR_F_EN_LAST;
    else
        pv->usFlags &= (unsigned short)~HVAR_F_EN_LAST;
    if (bStart)
        StartPulse(pv);
}

static void ScanBeginVar(PVAR pv)
{
    unsigned short usFlags = pv->usFlags;
    // Edges are recomputed each scan by comparing the value with the one at the previous scan
    // start; e.g. 0 then 5 gives RISING, 5 then 7 neither.
    usFlags &= (unsigned short)~(HVAR_F_RISING | HVAR_F_FALLING | HVAR_F_CHANGED);
    if (usFlags & HVAR_F_CHANGED_NEW)
        usFlags |= HVAR_F_CHANGED;
    usFlags &= (unsigned short)~HVAR_F_CHANGED_NEW;
    if (pv->iValue && !pv->iScanValue)
        usFlags |= HVAR_F_RISING;
    else if (!pv->iValue && pv->iScanValue)
        usFlags |= HVAR_F_FALLING;
    pv->usFlags = usFlags;
    pv->iScanValue = pv->iValue;
}

static void ScanEndVar(PVAR pv)
{
    unsigned short usFlags = pv->usFlags;
    if (usFlags & HVAR_F_PULSE)
    {
        // A pulse spans two scan ends: the first marks it aged, the second clears it and writes 0
        // to the device.
        if (usFlags & HVAR_F_PULSE_AGED)
        {
            pv->usFlags &= (unsigned short)~(HVAR_F_PULSE | HVAR_F_PULSE_AGED);
            hmi_VarWriteDevice(pv, 0);
        }
        else
            pv->usFlags |= HVAR_F_PULSE_AGED;
    }
    // A negative request starts its pulse when the previous scan had a request and this one none;
    // marking it aged at once makes it end at the next scan end.
    if ((usFlags & HVAR_F_NREQ_LAST) && !(usFlags & HVAR_F_NREQ_NOW))
    {
        StartPulse(pv);
        pv->usFlags |= HVAR_F_PULSE_AGED;
    }
    // The flags are read again because StartPulse changed them; each scan's requests move into
    // LAST so the next scan compares with them.
    usFlags = pv->usFlags & (unsigned short)~(HVAR_F_PREQ_LAST | HVAR_F_NREQ_LAST);
    if (usFlags & HVAR_F_PREQ_NOW)
        usFlags |= HVAR_F_PREQ_LAST;
    if (usFlags & HVAR_F_NREQ_NOW)
        usFlags |= HVAR_F_NREQ_LAST;
    pv->usFlags = usFlags & (unsigned short)~(HVAR_F_PREQ_NOW | HVAR_F_NREQ_NOW);
}

static void ForEachVar(void (*pfnVisit)(PVAR))
{
    // Empty entries of the tag table are skipped.
    int iCount = __var_count();
    for (int i = 0; i < iCount; i++)
        if (__var_table[i])
            pfnVisit(__var_table[i]);
}

static void FirstScanVar(PVAR pv)
{
    // Copying the value first leaves ScanBeginVar no edge to see on the first scan.
    pv->iScanValue = pv->iValue;
    ScanBeginVar(pv);
}

static int s_bScanned = 0;

// The first scan sees the initial values as they are, without edges.
void hmi_VarScanBegin(void)
{
    ForEachVar(s_bScanned ? ScanBeginVar : FirstScanVar);
    s_bScanned = 1;
}

void hmi_VarScanEnd(void)
{
    ForEachVar(ScanEndVar);
}
