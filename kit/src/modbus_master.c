//*****************************************************************************
// modbus_master.c - Modbus masters: TCP devices, and RTU and ASCII devices on
// serial ports. Every request is checked (connection kind, address, count)
// and then exchanged with the device.
//*****************************************************************************
#include "hmi_connection.h"
#include "hmi_modbus.h"

#define MB_TCP 0
#define MB_RTU 1
#define MB_ASCII 2

#define MB_READ_COILS 1
#define MB_READ_DISCRETE_INPUTS 2
#define MB_READ_HOLDING_REGISTERS 3
#define MB_READ_INPUT_REGISTERS 4
#define MB_WRITE_SINGLE_REGISTER 6
#define MB_WRITE_MULTIPLE_COILS 15
#define MB_WRITE_MULTIPLE_REGISTERS 16

#define MB_MAX_READ_REGISTERS 125
#define MB_MAX_WRITE_REGISTERS 123

#define AO_MODE_FAST 0
#define AO_MODE_AUTO 1
#define AO_MODE_SINGLE 2
#define AO_MODE_BLOCK 3

// The largest count of one request of each function.
static int MaximumCount(BYTE ucFunction)
{
    switch (ucFunction)
    {
    case MB_READ_COILS:
    case MB_READ_DISCRETE_INPUTS:
        return 2000;
    case MB_WRITE_MULTIPLE_COILS:
        return 1968;
    case MB_WRITE_SINGLE_REGISTER:
        return 1;
    case MB_WRITE_MULTIPLE_REGISTERS:
        return MB_MAX_WRITE_REGISTERS;
    default:
        return MB_MAX_READ_REGISTERS;
    }
}

// Sends the request and waits for the answer. The framing of the three
// protocols (MBAP header, RTU with CRC, ASCII with LRC) and the transport
// over the platform's sockets and serial ports are not part of the kit yet:
// until they are, every exchange fails.
static int Exchange(HANDLE hConnection, int iProtocol, int iUnitId, BYTE ucFunction, int iAddress, int iCount,
                    void *pvData, int iTimeoutMs)
{
    return 0;
}

static int Request(HANDLE hConnection, int iProtocol, int iUnitId, BYTE ucFunction, int iAddress, int iCount,
                   const void *pvData, int iTimeoutMs)
{
    int iKind = hmi_ConnectionKind(hConnection);
    int bKindFits = iProtocol == MB_TCP ? (iKind == CONNECTION_TCP_CLIENT || iKind == CONNECTION_TCP_SERVER)
                                        : iKind == CONNECTION_SERIAL;
    if (!bKindFits || !pvData || iUnitId < 0 || iUnitId > 255 || iAddress < 0 || iCount < 1 ||
        iCount > MaximumCount(ucFunction) || iAddress + iCount > 65536)
        return 0;
    if (iTimeoutMs <= 0)
        iTimeoutMs = hmi_ConnectionTimeout(hConnection);
    return Exchange(hConnection, iProtocol, iUnitId, ucFunction, iAddress, iCount, (void *)pvData, iTimeoutMs);
}

//-----------------------------------------------------------------------------
// Modbus TCP.
//-----------------------------------------------------------------------------
HANDLE mtm_Register(unsigned long ulAddress, int iPort)
{
    return hmi_TCPConnect(ulAddress, iPort);
}

void mtm_Unregister(HANDLE hConnection)
{
    hmi_TCPAbandon(hConnection, 1);
}

int mtm_RegisterDevice(tModbusTCPDevice *psDevice, HANDLE hConnection, int iUnitId)
{
    psDevice->Handle = hConnection;
    psDevice->ucUnitId = (BYTE)iUnitId;
    psDevice->ucServer = hmi_ConnectionKind(hConnection) == CONNECTION_TCP_SERVER;
    return hConnection >= 0;
}

// Whether the device's connection is up (the kit does not block here).
int mtm_Wait(tModbusTCPDevice *psDevice)
{
    return MODBUS_CONNECTED(*psDevice);
}

int mtm_Check(tModbusTCPDevice *psDevice)
{
    return MODBUS_CONNECTED(*psDevice);
}

int mtm_ReadDO(tModbusTCPDevice *psDevice, int iUnitId, int iAddress, int iCount, void *pvBits, int iTimeoutMs)
{
    return Request(psDevice->Handle, MB_TCP, iUnitId, MB_READ_COILS, iAddress, iCount, pvBits, iTimeoutMs);
}

int mtm_ReadDI(tModbusTCPDevice *psDevice, int iUnitId, int iAddress, int iCount, void *pvBits, int iTimeoutMs)
{
    return Request(psDevice->Handle, MB_TCP, iUnitId, MB_READ_DISCRETE_INPUTS, iAddress, iCount, pvBits, iTimeoutMs);
}

int mtm_WriteDO(tModbusTCPDevice *psDevice, int iUnitId, int iAddress, int iCount, const void *pvBits, int iTimeoutMs)
{
    return Request(psDevice->Handle, MB_TCP, iUnitId, MB_WRITE_MULTIPLE_COILS, iAddress, iCount, pvBits, iTimeoutMs);
}

int mtm_ReadAO(tModbusTCPDevice *psDevice, int iUnitId, int iAddress, int iCount, void *pvWords, int iTimeoutMs)
{
    return Request(psDevice->Handle, MB_TCP, iUnitId, MB_READ_HOLDING_REGISTERS, iAddress, iCount, pvWords,
                   iTimeoutMs);
}

int mtm_ReadAI(tModbusTCPDevice *psDevice, int iUnitId, int iAddress, int iCount, void *pvWords, int iTimeoutMs)
{
    return Request(psDevice->Handle, MB_TCP, iUnitId, MB_READ_INPUT_REGISTERS, iAddress, iCount, pvWords,
                   iTimeoutMs);
}

int mtm_WriteAO(tModbusTCPDevice *psDevice, int iUnitId, int iAddress, int iCount, const void *pvWords, int iTimeoutMs)
{
    return Request(psDevice->Handle, MB_TCP, iUnitId, MB_WRITE_MULTIPLE_REGISTERS, iAddress, iCount, pvWords,
                   iTimeoutMs);
}

// Tags i and following that have consecutive addresses (at most iLimit).
static int RunLength(const WORD *pusAddress, int i, int iTags, int iLimit)
{
    int iLength = 1;
    while (i + iLength < iTags && iLength < iLimit && pusAddress[i + iLength] == pusAddress[i + iLength - 1] + 1)
        iLength++;
    return iLength;
}

static int WriteRegisters(tModbusTCPDevice *psDevice, int iUnitId, WORD *pusWords, int iBase,
                          const WORD *pusAddress, int i, int iLength, int iTimeoutMs, int iRetries)
{
    BYTE ucFunction = iLength == 1 ? MB_WRITE_SINGLE_REGISTER : MB_WRITE_MULTIPLE_REGISTERS;
    for (int iTry = 0; iTry <= iRetries; iTry++)
        if (Request(psDevice->Handle, MB_TCP, iUnitId, ucFunction, pusAddress[i] - iBase, iLength, pusWords + i,
                    iTimeoutMs))
            return 1;
    return 0;
}

// Writes tags [i, i + iLength) with one request, or (bSingle) one per tag.
static int WriteRun(tModbusTCPDevice *psDevice, int iUnitId, WORD *pusWords, int iBase, const WORD *pusAddress,
                    int i, int iLength, int bSingle, int iTimeoutMs, int iRetries)
{
    if (!bSingle)
        return WriteRegisters(psDevice, iUnitId, pusWords, iBase, pusAddress, i, iLength, iTimeoutMs, iRetries);
    for (int k = i; k < i + iLength; k++)
        if (!WriteRegisters(psDevice, iUnitId, pusWords, iBase, pusAddress, k, 1, iTimeoutMs, iRetries))
            return 0;
    return 1;
}

// Write modes: 0 (fast) and 1 (auto) write the pending registers, runs of
// consecutive addresses with one request each, 1 falling back to single
// writes when a block write fails; 2 writes each pending register alone;
// 3 writes all registers in blocks once any is pending. A register whose
// write failed stays pending.
int mtm2_WriteAOTagList(tModbusTCPDevice *psDevice, int iUnitId, void *pvWords, int iWords, int iBase,
                        const WORD *pusAddress, const PVAR *ppTags, int iTags, int iTimeoutMs, int iMode,
                        int iRetries)
{
    static unsigned char s_pucPending[1024];
    WORD *pusWords = (WORD *)pvWords;
    int iPending = 0, iWritten = 0, bFailed = 0;
    iTags = iTags < iWords ? iTags : iWords;
    iTags = iTags < (int)sizeof(s_pucPending) ? iTags : (int)sizeof(s_pucPending);
    for (int i = 0; i < iTags; i++)
    {
        s_pucPending[i] = (unsigned char)hmi_VarTakeWrite(ppTags[i]);
        iPending += s_pucPending[i];
        pusWords[i] = (WORD)ppTags[i]->iValue;
    }
    for (int i = 0; iPending && i < iTags;)
    {
        int bAll = iMode == AO_MODE_BLOCK, iLength = 1;
        if (!bAll && !s_pucPending[i])
        {
            i++;
            continue;
        }
        while (i + iLength < iTags && iLength < MB_MAX_WRITE_REGISTERS &&
               pusAddress[i + iLength] == pusAddress[i + iLength - 1] + 1 && (bAll || s_pucPending[i + iLength]))
            iLength++;
        int bDone = WriteRun(psDevice, iUnitId, pusWords, iBase, pusAddress, i, iLength, iMode == AO_MODE_SINGLE,
                             iTimeoutMs, iRetries);
        if (!bDone && iMode == AO_MODE_AUTO && iLength > 1)
            bDone = WriteRun(psDevice, iUnitId, pusWords, iBase, pusAddress, i, iLength, 1, iTimeoutMs, iRetries);
        for (int k = i; k < i + iLength; k++)
            if (!bDone && s_pucPending[k])
                ppTags[k]->usFlags |= HVAR_F_WRITE;
        iWritten += bDone ? iLength : 0;
        bFailed |= !bDone;
        i += iLength;
    }
    return bFailed ? -1 : iWritten;
}

int mtm2_ReadTagList(tModbusTCPDevice *psDevice, int iUnitId, int bInputs, void *pvWords, int iWords, int iBase,
                     const WORD *pusAddress, const PVAR *ppTags, int iTags, int iTimeoutMs, int iRetries)
{
    WORD *pusWords = (WORD *)pvWords;
    BYTE ucFunction = bInputs ? MB_READ_INPUT_REGISTERS : MB_READ_HOLDING_REGISTERS;
    iTags = iTags < iWords ? iTags : iWords;
    for (int i = 0; i < iTags;)
    {
        int iLength = RunLength(pusAddress, i, iTags, MB_MAX_READ_REGISTERS), bDone = 0;
        for (int iTry = 0; !bDone && iTry <= iRetries; iTry++)
            bDone = Request(psDevice->Handle, MB_TCP, iUnitId, ucFunction, pusAddress[i] - iBase, iLength,
                            pusWords + i, iTimeoutMs);
        if (!bDone)
            return -1;
        for (int k = i; k < i + iLength; k++)
            hmi_VarSet(ppTags[k], pusWords[k]);
        i += iLength;
    }
    return iTags;
}

//-----------------------------------------------------------------------------
// Modbus RTU and ASCII.
//-----------------------------------------------------------------------------
#define SERIAL_MASTER(prefix, protocol)                                                                     \
    int prefix##_ReadDO(HANDLE hPort, int iUnitId, int iAddress, int iCount, void *pvBits)                  \
    {                                                                                                       \
        return Request(hPort, protocol, iUnitId, MB_READ_COILS, iAddress, iCount, pvBits, -1);              \
    }                                                                                                       \
    int prefix##_ReadDI(HANDLE hPort, int iUnitId, int iAddress, int iCount, void *pvBits)                  \
    {                                                                                                       \
        return Request(hPort, protocol, iUnitId, MB_READ_DISCRETE_INPUTS, iAddress, iCount, pvBits, -1);    \
    }                                                                                                       \
    int prefix##_WriteDO(HANDLE hPort, int iUnitId, int iAddress, int iCount, const void *pvBits)           \
    {                                                                                                       \
        return Request(hPort, protocol, iUnitId, MB_WRITE_MULTIPLE_COILS, iAddress, iCount, pvBits, -1);    \
    }                                                                                                       \
    int prefix##_ReadAO(HANDLE hPort, int iUnitId, int iAddress, int iCount, void *pvWords)                 \
    {                                                                                                       \
        return Request(hPort, protocol, iUnitId, MB_READ_HOLDING_REGISTERS, iAddress, iCount, pvWords, -1); \
    }                                                                                                       \
    int prefix##_ReadAI(HANDLE hPort, int iUnitId, int iAddress, int iCount, void *pvWords)                 \
    {                                                                                                       \
        return Request(hPort, protocol, iUnitId, MB_READ_INPUT_REGISTERS, iAddress, iCount, pvWords, -1);   \
    }                                                                                                       \
    int prefix##_WriteAO(HANDLE hPort, int iUnitId, int iAddress, int iCount, const void *pvWords)          \
    {                                                                                                       \
        return Request(hPort, protocol, iUnitId, MB_WRITE_MULTIPLE_REGISTERS, iAddress, iCount, pvWords, -1); \
    }

SERIAL_MASTER(mrm, MB_RTU)
SERIAL_MASTER(mam, MB_ASCII)
