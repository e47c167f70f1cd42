//*****************************************************************************
// modbus_master.c - Modbus masters: TCP devices, and RTU and ASCII devices on
// serial ports. Every request is checked (connection kind, address, count),
// framed (modbus_frame.c) and exchanged with the device; a reply counts only
// when every check of it passes.
//*****************************************************************************
#include "hmi_connection.h"
#include "hmi_modbus.h"
#include "hmi_platform.h"
#include "modbus_frame.h"

#define MB_MAX_READ_REGISTERS 125
#define MB_MAX_WRITE_REGISTERS 123

#define AO_MODE_FAST 0
#define AO_MODE_AUTO 1
#define AO_MODE_SINGLE 2
#define AO_MODE_BLOCK 3

static WORD g_usTransaction;

// Transfers on the connection of the framing: a TCP client or a serial port.
static int Send(HANDLE hConnection, int iProtocol, const BYTE *pucData, int iLength, int iWaitMs)
{
    return iProtocol == MB_TCP ? hmi_ConnectionSend(hConnection, pucData, iLength, iWaitMs)
                               : hmi_SerialSend(hConnection, pucData, iLength, iWaitMs);
}

static int Receive(HANDLE hConnection, int iProtocol, BYTE *pucData, int iSize, int iWaitMs)
{
    return iProtocol == MB_TCP ? hmi_ConnectionReceive(hConnection, pucData, iSize, iWaitMs)
                               : hmi_SerialReceive(hConnection, pucData, iSize, iWaitMs);
}

// Receives one whole reply frame into pucFrame (MB_MAX_FRAME bytes) within
// iTimeoutMs; its end is where the codec says (an RTU frame's length follows
// from its function code and byte count). Answers MBF_OK with its length,
// MBF_SHORT when the time ran out, or another negative result for a stream
// that cannot be a reply (or a lost connection).
static int ReceiveReply(HANDLE hConnection, int iProtocol, BYTE *pucFrame, int iTimeoutMs, int *piLength)
{
    unsigned long ulStart = hmi_PlatformLineMilliseconds();
    int iLength = 0, iWanted;
    while ((iWanted = mbf_ReplyBytesWanted(iProtocol, pucFrame, iLength)) > 0)
    {
        int iLeft = iTimeoutMs - (int)(hmi_PlatformLineMilliseconds() - ulStart);
        int iReceived = iLeft > 0 ? Receive(hConnection, iProtocol, pucFrame + iLength, iWanted, iLeft) : 0;
        if (iReceived <= 0)
            return iReceived < 0 ? MBF_HEADER : MBF_SHORT;
        iLength += iReceived;
    }
    *piLength = iLength;
    return iWanted;
}

// Readies the connection for a request: drops what arrived since the last
// exchange (a reply that came too late, the rest of a damaged frame); a
// serial line must then have been silent for a frame gap.
static int ClearLine(HANDLE hConnection, int iProtocol, int iTimeoutMs)
{
    BYTE pucStale[64];
    if (iProtocol != MB_TCP)
        return hmi_SerialAwaitSilence(hConnection, iTimeoutMs) > 0;
    while (hmi_ConnectionReceive(hConnection, pucStale, sizeof(pucStale), 0) > 0)
        ;
    return 1;
}

// Sends the request and waits for its reply; TCP replies to earlier requests
// (another transaction id) are skipped.
static int Exchange(HANDLE hConnection, int iProtocol, tModbusRequest *psRequest, void *pvData, int iTimeoutMs)
{
    BYTE pucFrame[MB_MAX_FRAME], ucException;
    int iLength, iResult;
    psRequest->usTransaction = ++g_usTransaction;
    iLength = mbf_BuildRequest(iProtocol, psRequest, pucFrame, sizeof(pucFrame));
    if (iLength < 0 || !ClearLine(hConnection, iProtocol, iTimeoutMs))
        return 0;
    if (Send(hConnection, iProtocol, pucFrame, iLength, iTimeoutMs) != iLength)
        return 0;
    do
    {
        iResult = ReceiveReply(hConnection, iProtocol, pucFrame, iTimeoutMs, &iLength);
        if (iResult == MBF_OK)
            iResult = mbf_ParseReply(iProtocol, psRequest, pucFrame, iLength, pvData, &ucException);
    } while (iResult == MBF_TRANSACTION);
    return iResult == MBF_OK;
}

static int Request(HANDLE hConnection, int iProtocol, int iUnitId, BYTE ucFunction, int iAddress, int iCount,
                   const void *pvData, int iTimeoutMs)
{
    tModbusRequest sRequest = {0, (BYTE)iUnitId, ucFunction, (WORD)iAddress, (WORD)iCount, pvData};
    int iKind = hmi_ConnectionKind(hConnection);
    int bKindFits = iProtocol == MB_TCP ? iKind == CONNECTION_TCP_CLIENT : iKind == CONNECTION_SERIAL;
    if (!bKindFits || !pvData || iUnitId < 0 || iUnitId > 255 || iAddress < 0 || iCount < 1 ||
        iAddress + iCount > 65536)
        return 0;
    if (iTimeoutMs <= 0)
        iTimeoutMs = hmi_ConnectionTimeout(hConnection);
    return Exchange(hConnection, iProtocol, &sRequest, (void *)pvData, iTimeoutMs);
}

// A request of a TCP device; its error state follows the outcome.
static int DeviceRequest(tModbusTCPDevice *psDevice, int iUnitId, BYTE ucFunction, int iAddress, int iCount,
                         const void *pvData, int iTimeoutMs)
{
    int bDone = Request(psDevice->Handle, MB_TCP, iUnitId, ucFunction, iAddress, iCount, pvData, iTimeoutMs);
    psDevice->errsta = bDone ? 0 : 1;
    return bDone;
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
    return DeviceRequest(psDevice, iUnitId, MB_READ_COILS, iAddress, iCount, pvBits, iTimeoutMs);
}

int mtm_ReadDI(tModbusTCPDevice *psDevice, int iUnitId, int iAddress, int iCount, void *pvBits, int iTimeoutMs)
{
    return DeviceRequest(psDevice, iUnitId, MB_READ_DISCRETE_INPUTS, iAddress, iCount, pvBits, iTimeoutMs);
}

int mtm_WriteDO(tModbusTCPDevice *psDevice, int iUnitId, int iAddress, int iCount, const void *pvBits, int iTimeoutMs)
{
    return DeviceRequest(psDevice, iUnitId, MB_WRITE_MULTIPLE_COILS, iAddress, iCount, pvBits, iTimeoutMs);
}

int mtm_ReadAO(tModbusTCPDevice *psDevice, int iUnitId, int iAddress, int iCount, void *pvWords, int iTimeoutMs)
{
    return DeviceRequest(psDevice, iUnitId, MB_READ_HOLDING_REGISTERS, iAddress, iCount, pvWords,
                   iTimeoutMs);
}

int mtm_ReadAI(tModbusTCPDevice *psDevice, int iUnitId, int iAddress, int iCount, void *pvWords, int iTimeoutMs)
{
    return DeviceRequest(psDevice, iUnitId, MB_READ_INPUT_REGISTERS, iAddress, iCount, pvWords,
                   iTimeoutMs);
}

int mtm_WriteAO(tModbusTCPDevice *psDevice, int iUnitId, int iAddress, int iCount, const void *pvWords, int iTimeoutMs)
{
    return DeviceRequest(psDevice, iUnitId, MB_WRITE_MULTIPLE_REGISTERS, iAddress, iCount, pvWords,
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
        if (DeviceRequest(psDevice, iUnitId, ucFunction, pusAddress[i] - iBase, iLength, pusWords + i,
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
            bDone = DeviceRequest(psDevice, iUnitId, ucFunction, pusAddress[i] - iBase, iLength,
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
