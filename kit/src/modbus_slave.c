//*****************************************************************************
// modbus_slave.c - The panel as a Modbus slave (RTU, ASCII and TCP): one
// registration per protocol, holding the unit id and the coil and register
// buffers that requests read and write.
//
// The buffers are the ones the generated shared frame code registers: coils
// and discrete inputs (function codes 1, 2, 5, 15) are the bits of the
// digital buffer from its start address on, holding and input registers
// (3, 4, 6, 16) the words of the analogue buffer.
//
// The TCP slave serves several clients of its listening connection at once.
// mts_ProcessCmd, a high-speed callback of the main loop, never waits for the
// network: it accepts the clients that are waiting, reads what has arrived
// and answers each request that is complete.
//*****************************************************************************
#include "hmi_connection.h"
#include "hmi_modbus.h"
#include "hmi_platform.h"
#include "modbus_frame.h"

#define TCP_CLIENTS 8
// Receive steps one client gets in one pass, so that none starves the others.
#define STEPS_PER_PASS 16
// A reply fits in a fresh socket's buffer: the wait only bounds a stalled peer.
#define SEND_WAIT_MS 50
// A client silent for longer than the project's slave time-out is dropped
// (the time-out of a configuration that has none).
#define DEFAULT_CLIENT_TIMEOUT_MS 60000
// Unit ids that a TCP slave takes as its own besides its registered one.
#define UNIT_ANY_ZERO 0
#define UNIT_ANY_FF 255

typedef struct
{
    int bRegistered;
    int iUnitId;
    int iDioStart, iDioCount;
    void *pvDioBits;
    int iAioStart, iAioCount;
    void *pvAioWords;
} tModbusSlave;

typedef struct
{
    int bUsed;
    int iSocket;
    HANDLE hServer;
    unsigned long ulHeardMs;    // when the client last sent something
    int iLength;
    BYTE pucFrame[MB_MAX_FRAME];
} tTcpClient;

static tModbusSlave g_sRtuSlave, g_sAsciiSlave, g_sTcpSlave;
static tTcpClient g_psClients[TCP_CLIENTS];
static tModbusSlaveStatus g_sTcpStatus;

static int Register(tModbusSlave *psSlave, int iUnitId, int iDioStart, int iDioCount, void *pvDioBits,
                    int iAioStart, int iAioCount, void *pvAioWords)
{
    if (iUnitId < 0 || iUnitId > 255 || iDioCount < 0 || iAioCount < 0 || (iDioCount && !pvDioBits) ||
        (iAioCount && !pvAioWords) || iDioStart < 0 || iAioStart < 0)
        return 0;
    psSlave->bRegistered = 1;
    psSlave->iUnitId = iUnitId;
    psSlave->iDioStart = iDioStart;
    psSlave->iDioCount = iDioCount;
    psSlave->pvDioBits = pvDioBits;
    psSlave->iAioStart = iAioStart;
    psSlave->iAioCount = iAioCount;
    psSlave->pvAioWords = pvAioWords;
    return 1;
}

int mrs_RegisterSlave(int iUnitId, int iDioStart, int iDioCount, void *pvDioBits,
                      int iAioStart, int iAioCount, void *pvAioWords)
{
    return Register(&g_sRtuSlave, iUnitId, iDioStart, iDioCount, pvDioBits, iAioStart, iAioCount, pvAioWords);
}

int mas_RegisterSlave(int iUnitId, int iDioStart, int iDioCount, void *pvDioBits,
                      int iAioStart, int iAioCount, void *pvAioWords)
{
    return Register(&g_sAsciiSlave, iUnitId, iDioStart, iDioCount, pvDioBits, iAioStart, iAioCount, pvAioWords);
}

int mts_RegisterSlave(int iUnitId, int iDioStart, int iDioCount, void *pvDioBits,
                      int iAioStart, int iAioCount, void *pvAioWords)
{
    int iClients = g_sTcpStatus.iClients;
    memset(&g_sTcpStatus, 0, sizeof(g_sTcpStatus));
    g_sTcpStatus.iClients = iClients;
    return Register(&g_sTcpSlave, iUnitId, iDioStart, iDioCount, pvDioBits, iAioStart, iAioCount, pvAioWords);
}

// The serial slaves need the serial exchange, which the kit does not carry
// yet: nothing is answered on a serial port.
void mrs_ProcessCmd(HANDLE hConnection)
{
}

void mas_ProcessCmd(HANDLE hConnection)
{
}

//-----------------------------------------------------------------------------
// Serving a request from the buffers.
//-----------------------------------------------------------------------------
static int IsBitArea(BYTE ucFunction)
{
    return ucFunction == MB_READ_COILS || ucFunction == MB_READ_DISCRETE_INPUTS ||
           ucFunction == MB_WRITE_SINGLE_COIL || ucFunction == MB_WRITE_MULTIPLE_COILS;
}

static int GetBit(const BYTE *pucBits, int i)
{
    return (pucBits[i / 8] >> (i % 8)) & 1;
}

static void PutBit(BYTE *pucBits, int i, int bOn)
{
    pucBits[i / 8] = (BYTE)(bOn ? pucBits[i / 8] | (1 << (i % 8)) : pucBits[i / 8] & ~(1 << (i % 8)));
}

static WORD WireWord(const BYTE *pucAt)
{
    return (WORD)((pucAt[0] << 8) | pucAt[1]);
}

// Bits [iFirst, iFirst + count) of the digital buffer: read into pucReply
// from bit 0, or written from the request.
static void ServeBits(const tModbusRequest *psRequest, BYTE *pucArea, int iFirst, BYTE *pucReply)
{
    const BYTE *pucWire = (const BYTE *)psRequest->pvData;
    switch (psRequest->ucFunction)
    {
    case MB_WRITE_SINGLE_COIL:
        PutBit(pucArea, iFirst, pucWire[0] == 0xFF);
        break;
    case MB_WRITE_MULTIPLE_COILS:
        for (int i = 0; i < psRequest->usCount; i++)
            PutBit(pucArea, iFirst + i, GetBit(pucWire, i));
        break;
    default:
        memset(pucReply, 0, (size_t)(psRequest->usCount + 7) / 8);
        for (int i = 0; i < psRequest->usCount; i++)
            PutBit(pucReply, i, GetBit(pucArea, iFirst + i));
    }
}

static void ServeWords(const tModbusRequest *psRequest, WORD *pusArea, int iFirst, WORD *pusReply)
{
    const BYTE *pucWire = (const BYTE *)psRequest->pvData;
    if (psRequest->ucFunction == MB_WRITE_SINGLE_REGISTER || psRequest->ucFunction == MB_WRITE_MULTIPLE_REGISTERS)
        for (int i = 0; i < psRequest->usCount; i++)
            pusArea[iFirst + i] = WireWord(pucWire + 2 * i);
    else
        memcpy(pusReply, pusArea + iFirst, sizeof(WORD) * psRequest->usCount);
}

// Serves a well-formed request; answers 0 or the exception code. A read's
// data goes to pvReply.
static int Serve(const tModbusSlave *psSlave, const tModbusRequest *psRequest, void *pvReply)
{
    int bBits = IsBitArea(psRequest->ucFunction);
    int iFirst = psRequest->usAddress - (bBits ? psSlave->iDioStart : psSlave->iAioStart);
    int iCount = bBits ? psSlave->iDioCount : psSlave->iAioCount;
    if (iFirst < 0 || iFirst + psRequest->usCount > iCount)
        return MBX_ILLEGAL_ADDRESS;
    if (bBits)
        ServeBits(psRequest, (BYTE *)psSlave->pvDioBits, iFirst, (BYTE *)pvReply);
    else
        ServeWords(psRequest, (WORD *)psSlave->pvAioWords, iFirst, (WORD *)pvReply);
    return 0;
}

static int IsOwnUnit(const tModbusSlave *psSlave, BYTE ucUnitId)
{
    return ucUnitId == psSlave->iUnitId || ucUnitId == UNIT_ANY_ZERO || ucUnitId == UNIT_ANY_FF;
}

// The answer to a whole request frame: a reply or an exception (counted).
// Answers its length, or a negative MBF_ result when there is none.
static int Answer(const tModbusSlave *psSlave, const BYTE *pucRequest, int iLength, BYTE *pucAnswer)
{
    tModbusRequest sRequest;
    WORD pusReply[MB_MAX_PDU / 2];
    BYTE ucException;
    int iResult = mbf_ParseRequest(MB_TCP, pucRequest, iLength, &sRequest, &ucException);
    if (iResult < 0)
        return iResult;
    if (iResult == MBF_OK && !IsOwnUnit(psSlave, sRequest.ucUnitId))
        ucException = MBX_GATEWAY_NO_RESPONSE;
    else if (iResult == MBF_OK)
        ucException = (BYTE)Serve(psSlave, &sRequest, pusReply);
    if (ucException)
    {
        g_sTcpStatus.ulExceptions++;
        return mbf_BuildException(MB_TCP, &sRequest, ucException, pucAnswer, MB_MAX_FRAME);
    }
    g_sTcpStatus.ulRequests++;
    return mbf_BuildReply(MB_TCP, &sRequest, pusReply, pucAnswer, MB_MAX_FRAME);
}

//-----------------------------------------------------------------------------
// The TCP slave's clients.
//-----------------------------------------------------------------------------
static void Drop(tTcpClient *psClient)
{
    hmi_PlatformClose(psClient->iSocket);
    psClient->bUsed = 0;
    g_sTcpStatus.iClients--;
}

static tTcpClient *FreeClient(void)
{
    for (int i = 0; i < TCP_CLIENTS; i++)
        if (!g_psClients[i].bUsed)
            return &g_psClients[i];
    return 0;
}

static void AcceptClients(HANDLE hServer)
{
    int iSocket;
    while ((iSocket = hmi_ConnectionAccept(hServer)) >= 0)
    {
        tTcpClient *psClient = FreeClient();
        if (!psClient)
        {
            hmi_PlatformClose(iSocket);
            g_sTcpStatus.ulRefused++;
            continue;
        }
        psClient->bUsed = 1;
        psClient->iSocket = iSocket;
        psClient->hServer = hServer;
        psClient->ulHeardMs = hmi_PlatformMilliseconds();
        psClient->iLength = 0;
        g_sTcpStatus.iClients++;
    }
}

// Answers the complete request in the client's buffer; answers 0 when the
// client has to go.
static int AnswerClient(tTcpClient *psClient)
{
    BYTE pucAnswer[MB_MAX_FRAME];
    int iLength = Answer(&g_sTcpSlave, psClient->pucFrame, psClient->iLength, pucAnswer);
    psClient->iLength = 0;
    if (iLength < 0)
    {
        g_sTcpStatus.ulMalformed++;
        return 0;
    }
    return hmi_PlatformSend(psClient->iSocket, pucAnswer, iLength, SEND_WAIT_MS) == iLength;
}

static unsigned long ClientTimeout(void)
{
    const tHMIConfig *psConfig = hmiMainConfig();
    return psConfig && psConfig->iWdtMtcpsTimeout > 0 ? (unsigned long)psConfig->iWdtMtcpsTimeout
                                                      : DEFAULT_CLIENT_TIMEOUT_MS;
}

// Reads what the client has sent and answers its complete requests; a
// client whose stream cannot be followed, that has gone or that has been
// silent too long is dropped.
static void ServeClient(tTcpClient *psClient)
{
    if (hmi_PlatformMilliseconds() - psClient->ulHeardMs > ClientTimeout())
    {
        Drop(psClient);
        return;
    }
    for (int iStep = 0; iStep < STEPS_PER_PASS; iStep++)
    {
        int iWanted = mbf_RequestBytesWanted(psClient->pucFrame, psClient->iLength), iReceived = 0;
        if (iWanted < 0)
            g_sTcpStatus.ulMalformed++;
        if (iWanted > 0)
            iReceived = hmi_PlatformReceive(psClient->iSocket, psClient->pucFrame + psClient->iLength, iWanted, 0);
        if (iWanted < 0 || iReceived < 0 || (iWanted == 0 && !AnswerClient(psClient)))
        {
            Drop(psClient);
            return;
        }
        if (iWanted > 0 && iReceived == 0)
            return;
        psClient->ulHeardMs = hmi_PlatformMilliseconds();
        psClient->iLength += iReceived;
    }
}

void mts_ProcessCmd(HANDLE hConnection)
{
    if (!g_sTcpSlave.bRegistered || hmi_ConnectionKind(hConnection) != CONNECTION_TCP_SERVER)
        return;
    AcceptClients(hConnection);
    for (int i = 0; i < TCP_CLIENTS; i++)
        if (g_psClients[i].bUsed && g_psClients[i].hServer == hConnection)
            ServeClient(&g_psClients[i]);
}

void mts_GetIOStatus(tModbusSlaveStatus *psStatus)
{
    if (psStatus)
        *psStatus = g_sTcpStatus;
}

HANDLE mts_Listen(int iPort)
{
    return hmi_TCPListen(iPort);
}

int mts_Check(tModbusTCPDevice *psDevice)
{
    return hmi_TCPState(psDevice->Handle) == STATE_TCP_LISTEN;
}
