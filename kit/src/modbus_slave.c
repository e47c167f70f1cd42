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
//
// The RTU and ASCII slaves share a serial line with other slaves: requests
// for another unit are not answered, and unit 0 is a broadcast (writes are
// applied, nothing is answered). Their ProcessCmd read what has arrived and
// keep a partial frame across calls; an RTU frame ends when the line has
// been silent for 3.5 characters, an ASCII frame at CR LF after its ":".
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
    int iProtocol;              // MB_TCP, MB_RTU or MB_ASCII
    tModbusSlaveStatus *psStatus;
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

// A serial slave's frame being received.
typedef struct
{
    HANDLE hPort;
    int iLength;
    int bDropping;      // ASCII: characters outside a frame are being dropped
    BYTE pucFrame[MB_MAX_FRAME];
} tSerialFrame;

static tModbusSlaveStatus g_sRtuStatus, g_sAsciiStatus, g_sTcpStatus;
static tModbusSlave g_sRtuSlave = {.iProtocol = MB_RTU, .psStatus = &g_sRtuStatus};
static tModbusSlave g_sAsciiSlave = {.iProtocol = MB_ASCII, .psStatus = &g_sAsciiStatus};
static tModbusSlave g_sTcpSlave = {.iProtocol = MB_TCP, .psStatus = &g_sTcpStatus};
static tTcpClient g_psClients[TCP_CLIENTS];
static tSerialFrame g_sRtuFrame = {.hPort = -1}, g_sAsciiFrame = {.hPort = -1};

static int Register(tModbusSlave *psSlave, int iUnitId, int iDioStart, int iDioCount, void *pvDioBits,
                    int iAioStart, int iAioCount, void *pvAioWords)
{
    if (iUnitId < 0 || iUnitId > 255 || iDioCount < 0 || iAioCount < 0 || (iDioCount && !pvDioBits) ||
        (iAioCount && !pvAioWords) || iDioStart < 0 || iAioStart < 0)
        return 0;
    int iClients = psSlave->psStatus->iClients;  // a new registration keeps the TCP slave's clients
    memset(psSlave->psStatus, 0, sizeof(*psSlave->psStatus));
    psSlave->psStatus->iClients = iClients;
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

static void StartFrame(tSerialFrame *psFrame, HANDLE hPort);

// A serial slave registered anew waits for its port's next call (and frame).
int mrs_RegisterSlave(int iUnitId, int iDioStart, int iDioCount, void *pvDioBits,
                      int iAioStart, int iAioCount, void *pvAioWords)
{
    StartFrame(&g_sRtuFrame, -1);
    return Register(&g_sRtuSlave, iUnitId, iDioStart, iDioCount, pvDioBits, iAioStart, iAioCount, pvAioWords);
}

int mas_RegisterSlave(int iUnitId, int iDioStart, int iDioCount, void *pvDioBits,
                      int iAioStart, int iAioCount, void *pvAioWords)
{
    StartFrame(&g_sAsciiFrame, -1);
    return Register(&g_sAsciiSlave, iUnitId, iDioStart, iDioCount, pvDioBits, iAioStart, iAioCount, pvAioWords);
}

int mts_RegisterSlave(int iUnitId, int iDioStart, int iDioCount, void *pvDioBits,
                      int iAioStart, int iAioCount, void *pvAioWords)
{
    return Register(&g_sTcpSlave, iUnitId, iDioStart, iDioCount, pvDioBits, iAioStart, iAioCount, pvAioWords);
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

// Whose a request is: the slave's own, a broadcast (served, not answered) or
// another unit's. A TCP slave takes 0 and 255 as its own too and answers the
// others with an exception; on a serial line another slave may answer them.
#define UNIT_OTHER 0
#define UNIT_OWN 1
#define UNIT_BROADCAST 2

static int UnitOf(const tModbusSlave *psSlave, BYTE ucUnitId)
{
    if (ucUnitId == psSlave->iUnitId)
        return UNIT_OWN;
    if (psSlave->iProtocol == MB_TCP)
        return ucUnitId == UNIT_ANY_ZERO || ucUnitId == UNIT_ANY_FF ? UNIT_OWN : UNIT_OTHER;
    return ucUnitId == UNIT_ANY_ZERO ? UNIT_BROADCAST : UNIT_OTHER;
}

// Reads a whole request frame of the slave's framing (an ASCII one is turned
// into RTU in its buffer).
static int ParseRequest(const tModbusSlave *psSlave, BYTE *pucRequest, int iLength, tModbusRequest *psRequest,
                        BYTE *pucException)
{
    if (psSlave->iProtocol != MB_ASCII)
        return mbf_ParseRequest(psSlave->iProtocol, pucRequest, iLength, psRequest, pucException);
    iLength = mbf_AsciiToRtu(pucRequest, iLength);
    return iLength < 0 ? iLength : mbf_ParseRequest(MB_RTU, pucRequest, iLength, psRequest, pucException);
}

// Serves a whole request frame and builds the answer: a reply or an
// exception. Answers the answer's length, 0 when there is none to send (a
// broadcast, another unit's request on a serial line), or a negative MBF_
// result for a frame that is not a request (counted as malformed).
static int Answer(const tModbusSlave *psSlave, BYTE *pucRequest, int iLength, BYTE *pucAnswer)
{
    tModbusRequest sRequest;
    WORD pusReply[MB_MAX_PDU / 2];
    BYTE ucException;
    int iResult = ParseRequest(psSlave, pucRequest, iLength, &sRequest, &ucException), iUnit;
    if (iResult < 0)
    {
        psSlave->psStatus->ulMalformed++;
        return iResult;
    }
    iUnit = UnitOf(psSlave, sRequest.ucUnitId);
    if (iUnit == UNIT_OTHER && psSlave->iProtocol != MB_TCP)
        return 0;
    if (iResult == MBF_OK && iUnit == UNIT_OTHER)
        ucException = MBX_GATEWAY_NO_RESPONSE;
    else if (iResult == MBF_OK)
        ucException = (BYTE)Serve(psSlave, &sRequest, pusReply);
    if (ucException)
        psSlave->psStatus->ulExceptions++;
    else
        psSlave->psStatus->ulRequests++;
    if (iUnit == UNIT_BROADCAST)
        return 0;
    if (ucException)
        return mbf_BuildException(psSlave->iProtocol, &sRequest, ucException, pucAnswer, MB_MAX_FRAME);
    return mbf_BuildReply(psSlave->iProtocol, &sRequest, pusReply, pucAnswer, MB_MAX_FRAME);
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
        return 0;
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

static void GetStatus(const tModbusSlave *psSlave, tModbusSlaveStatus *psStatus)
{
    if (psStatus)
        *psStatus = *psSlave->psStatus;
}

void mts_GetIOStatus(tModbusSlaveStatus *psStatus)
{
    GetStatus(&g_sTcpSlave, psStatus);
}

HANDLE mts_Listen(int iPort)
{
    return hmi_TCPListen(iPort);
}

int mts_Check(tModbusTCPDevice *psDevice)
{
    return hmi_TCPState(psDevice->Handle) == STATE_TCP_LISTEN;
}

//-----------------------------------------------------------------------------
// The RTU and ASCII slaves on a serial port.
//-----------------------------------------------------------------------------
// Reads in one pass, so that a line that never falls silent cannot hold up
// the main loop.
#define SERIAL_READS_PER_PASS 8
#define SERIAL_SEND_WAIT_MS 50

static void StartFrame(tSerialFrame *psFrame, HANDLE hPort)
{
    psFrame->hPort = hPort;
    psFrame->iLength = 0;
    psFrame->bDropping = 0;
}

// The slave's frame on the port, or none when the slave is not registered or
// the handle names no serial port; polled on another port, it starts afresh.
static tSerialFrame *FrameOn(const tModbusSlave *psSlave, tSerialFrame *psFrame, HANDLE hPort)
{
    if (!psSlave->bRegistered || hmi_ConnectionKind(hPort) != CONNECTION_SERIAL)
        return 0;
    if (psFrame->hPort != hPort)
        StartFrame(psFrame, hPort);
    return psFrame;
}

// Answers the whole frame received (if it asks for an answer), then starts
// the next.
static void EndFrame(const tModbusSlave *psSlave, tSerialFrame *psFrame)
{
    BYTE pucAnswer[MB_MAX_FRAME];
    int iLength = Answer(psSlave, psFrame->pucFrame, psFrame->iLength, pucAnswer);
    if (iLength > 0)
        hmi_SerialSend(psFrame->hPort, pucAnswer, iLength, SERIAL_SEND_WAIT_MS);
    StartFrame(psFrame, psFrame->hPort);
}

// RTU: the bytes of a frame gather until the line falls silent. The buffer
// holds more than the longest RTU frame: bytes past it are dropped, and the
// frame with them (its length tells).
static void TakeRtu(tSerialFrame *psFrame, BYTE ucByte)
{
    if (psFrame->iLength < MB_MAX_FRAME)
        psFrame->pucFrame[psFrame->iLength++] = ucByte;
}

static void TakeAscii(tSerialFrame *psFrame, BYTE ucChar);

// Reads what has arrived on the port. Every slave on the line sees every
// byte, as on a real line: the RTU and the ASCII slave may share a port.
static void ReceiveSerial(HANDLE hPort)
{
    BYTE pucChunk[64];
    for (int iRead = 0; iRead < SERIAL_READS_PER_PASS; iRead++)
    {
        int iReceived = hmi_SerialReceive(hPort, pucChunk, sizeof(pucChunk), 0);
        for (int i = 0; i < iReceived; i++)
        {
            if (g_sRtuFrame.hPort == hPort && g_sRtuSlave.bRegistered)
                TakeRtu(&g_sRtuFrame, pucChunk[i]);
            if (g_sAsciiFrame.hPort == hPort && g_sAsciiSlave.bRegistered)
                TakeAscii(&g_sAsciiFrame, pucChunk[i]);
        }
        if (iReceived < 0)  // the port is gone, and with it what was being received
        {
            StartFrame(&g_sRtuFrame, -1);
            StartFrame(&g_sAsciiFrame, -1);
        }
        if (iReceived <= 0)
            return;
    }
}

void mrs_ProcessCmd(HANDLE hConnection)
{
    tSerialFrame *psFrame = FrameOn(&g_sRtuSlave, &g_sRtuFrame, hConnection);
    if (!psFrame)
        return;
    ReceiveSerial(hConnection);
    if (psFrame->iLength && hmi_SerialLineQuiet(hConnection) > 0)
        EndFrame(&g_sRtuSlave, psFrame);
}

// ASCII: a frame runs from ":" to CR LF. A ":" starts a frame afresh; other
// characters outside a frame, and a frame too long for the buffer, are
// dropped up to the next ":" (counted once).
static void TakeAscii(tSerialFrame *psFrame, BYTE ucChar)
{
    if (ucChar == ':')
    {
        if (psFrame->iLength > 0)
            g_sAsciiStatus.ulMalformed++;   // cut short by the next frame
        StartFrame(psFrame, psFrame->hPort);
    }
    else if (psFrame->iLength == 0 || psFrame->iLength == MB_MAX_FRAME)
    {
        if (!psFrame->bDropping)
            g_sAsciiStatus.ulMalformed++;
        psFrame->iLength = 0;
        psFrame->bDropping = 1;
        return;
    }
    psFrame->pucFrame[psFrame->iLength++] = ucChar;
    if (ucChar == '\n' && psFrame->pucFrame[psFrame->iLength - 2] == '\r')
        EndFrame(&g_sAsciiSlave, psFrame);
}

void mas_ProcessCmd(HANDLE hConnection)
{
    if (FrameOn(&g_sAsciiSlave, &g_sAsciiFrame, hConnection))
        ReceiveSerial(hConnection);
}

void mrs_GetIOStatus(tModbusSlaveStatus *psStatus)
{
    GetStatus(&g_sRtuSlave, psStatus);
}

void mas_GetIOStatus(tModbusSlaveStatus *psStatus)
{
    GetStatus(&g_sAsciiSlave, psStatus);
}

int hmi_ModbusConnected(const tModbusTCPDevice *psDevice)
{
    const int iState = hmi_TCPState(psDevice->Handle);
    return psDevice->ucServer ? iState == STATE_TCP_LISTEN : iState == STATE_TCP_CONNECTED;
}
