//*****************************************************************************
// hmi_connection.c - Serial ports and TCP connections in one handle table.
//*****************************************************************************
#include "hmi_connection.h"
#include "hmi_platform.h"

#include <stdlib.h>

#define DEFAULT_TIMEOUT_MS 1000

// One slot of the handle table; a handle is the slot's index. CONNECTION_FREE in iKind marks an
// unused slot. A TCP slot abandoned for reconnection keeps its kind, with iDescriptor set to -1.
typedef struct
{
    int iKind;
    int iDescriptor;
    int iTimeoutMs;
    unsigned long ulAddress;    // TCP clients: the peer
    int iPort;
} tConnection;

static tConnection g_psConnections[HMI_CONNECTIONS];

// Handles out of range, or on a free slot, give 0.
static tConnection *Lookup(HANDLE hConnection)
{
    if (hConnection < 0 || hConnection >= HMI_CONNECTIONS || g_psConnections[hConnection].iKind == CONNECTION_FREE)
        return 0;
    return &g_psConnections[hConnection];
}

int hmi_ConnectionKind(HANDLE hConnection)
{
    tConnection *psConnection = Lookup(hConnection);
    return psConnection ? psConnection->iKind : CONNECTION_FREE;
}

// A negative descriptor means the open failed, and gives -1. Otherwise the first free slot takes
// the descriptor with the default timeout. With the table full, the descriptor is closed so it is
// not left open without a handle.
static HANDLE Allocate(int iKind, int iDescriptor)
{
    if (iDescriptor < 0)
        return -1;
    for (HANDLE h = 0; h < HMI_CONNECTIONS; h++)
        if (g_psConnections[h].iKind == CONNECTION_FREE)
        {
            g_psConnections[h].iKind = iKind;
            g_psConnections[h].iDescriptor = iDescriptor;
            g_psConnections[h].iTimeoutMs = DEFAULT_TIMEOUT_MS;
            return h;
        }
    hmi_PlatformClose(iDescriptor);
    return -1;
}

// The whole text must be a decimal number within [lMin, lMax]; trailing characters, as in "9600x",
// fail. strtol skips leading spaces.
static int ParseNumber(const char *pcText, long lMin, long lMax, long *plValue)
{
    char *pcEnd;
    long lValue = strtol(pcText, &pcEnd, 10);
    if (pcEnd == pcText || *pcEnd != 0 || lValue < lMin || lValue > lMax)
        return -1;
    *plValue = lValue;
    return 0;
}

// "PORT,BAUD,PARITY,DATA,STOP"
HANDLE uart_Open(const char *pcSettings)
{
    char pcCopy[64], *ppcField[5], *pcNext;
    long lBaud, lData, lStop;
    int iFields = 0;
    // The settings are copied so that the commas can be overwritten with terminators.
    if (!pcSettings || strlen(pcSettings) >= sizeof(pcCopy))
        return -1;
    strcpy(pcCopy, pcSettings);
    for (char *pcField = pcCopy; pcField && iFields < 5; pcField = pcNext)
    {
        pcNext = strchr(pcField, ',');
        if (pcNext)
            *pcNext++ = 0;
        ppcField[iFields++] = pcField;
        // A comma after the fifth field means a sixth field, which fails.
        if (iFields == 5 && pcNext)
            return -1;
    }
    // The port name must not be empty, and parity must be one letter of N, E, O, M or S. Baud must
    // be 1 to 4000000, data bits 5 to 8, and stop bits 1 or 2.
    if (iFields != 5 || !ppcField[0][0] || strlen(ppcField[2]) != 1 || !strchr("NEOMS", ppcField[2][0]) ||
        ParseNumber(ppcField[1], 1, 4000000, &lBaud) || ParseNumber(ppcField[3], 5, 8, &lData) ||
        ParseNumber(ppcField[4], 1, 2, &lStop))
        return -1;
    HANDLE hPort = Allocate(CONNECTION_SERIAL,
                            hmi_PlatformSerialOpen(ppcField[0], lBaud, ppcField[2][0], (int)lData, (int)lStop));
    // A character is one start bit, the data bits, a parity bit unless the parity is N, and the
    // stop bits; 9600,E,8,1 gives 11. A failed open gives -1, which hmi_SerialTimingSet returns
    // unchanged.
    return hmi_SerialTimingSet(hPort, lBaud, 1 + (int)lData + (ppcField[2][0] != 'N') + (int)lStop);
}

// Timeouts of 0 or less are ignored.
void uart_SetTimeout(HANDLE hPort, int iTimeoutMs)
{
    tConnection *psConnection = Lookup(hPort);
    if (psConnection && iTimeoutMs > 0)
        psConnection->iTimeoutMs = iTimeoutMs;
}

// Unknown handles report the default timeout.
int hmi_ConnectionTimeout(HANDLE hConnection)
{
    tConnection *psConnection = Lookup(hConnection);
    return psConnection ? psConnection->iTimeoutMs : DEFAULT_TIMEOUT_MS;
}

// This is the only place a slot is marked free, and only after its descriptor is closed.
static void Free(HANDLE hConnection)
{
    tConnection *psConnection = Lookup(hConnection);
    if (!psConnection)
        return;
    hmi_PlatformClose(psConnection->iDescriptor);
    psConnection->iKind = CONNECTION_FREE;
    psConnection->iDescriptor = -1;
}

void uart_Close(HANDLE hPort)
{
    Free(hPort);
}

// A reconnection forgets the handle of the lost connection without closing
// it: a lost connection to the same peer is closed and its handle freed here.
static void FreeLostConnections(unsigned long ulAddress, int iPort)
{
    // A client counts as lost when it is idle: either abandoned with descriptor -1, or reported
    // idle by the platform.
    for (HANDLE h = 0; h < HMI_CONNECTIONS; h++)
        if (g_psConnections[h].iKind == CONNECTION_TCP_CLIENT && g_psConnections[h].ulAddress == ulAddress &&
            g_psConnections[h].iPort == iPort && hmi_TCPState(h) == STATE_TCP_IDLE)
            Free(h);
}

HANDLE hmi_TCPConnect(unsigned long ulAddress, int iPort)
{
    if (iPort <= 0 || iPort > 65535)
        return -1;
    // Runs first, so that slots held by lost connections to this peer are free again for the new
    // connection.
    FreeLostConnections(ulAddress, iPort);
    HANDLE hConnection = Allocate(CONNECTION_TCP_CLIENT, hmi_PlatformTcpConnect(ulAddress, iPort));
    if (hConnection >= 0)
    {
        // Peer recorded for FreeLostConnections.
        g_psConnections[hConnection].ulAddress = ulAddress;
        g_psConnections[hConnection].iPort = iPort;
    }
    return hConnection;
}

HANDLE hmi_TCPListen(int iPort)
{
    if (iPort <= 0 || iPort > 65535)
        return -1;
    return Allocate(CONNECTION_TCP_SERVER, hmi_PlatformTcpListen(iPort));
}

int hmi_TCPState(HANDLE hConnection)
{
    tConnection *psConnection = Lookup(hConnection);
    // Serial ports, unknown handles and abandoned clients all read as idle.
    if (!psConnection || psConnection->iKind == CONNECTION_SERIAL || psConnection->iDescriptor < 0)
        return STATE_TCP_IDLE;
    return hmi_PlatformTcpState(psConnection->iDescriptor, psConnection->iKind == CONNECTION_TCP_SERVER);
}

// Closing without bFree keeps the handle (idle) for a later reconnection.
void hmi_TCPAbandon(HANDLE hConnection, int bFree)
{
    tConnection *psConnection = Lookup(hConnection);
    if (!psConnection || psConnection->iKind == CONNECTION_SERIAL)
        return;
    // With bFree the slot is released. Otherwise only the descriptor is closed, and the kind, peer
    // and port stay for FreeLostConnections.
    if (bFree)
    {
        Free(hConnection);
        return;
    }
    hmi_PlatformClose(psConnection->iDescriptor);
    psConnection->iDescriptor = -1;
}

unsigned long lwIPLocalIPAddrGet(void)
{
    return hmi_PlatformLocalAddress();
}

// The descriptor of a TCP client connection, or -1.
static int ClientSocket(HANDLE hConnection)
{
    // Server and serial handles give -1. So do abandoned clients, whose descriptor is -1.
    tConnection *psConnection = Lookup(hConnection);
    return psConnection && psConnection->iKind == CONNECTION_TCP_CLIENT ? psConnection->iDescriptor : -1;
}

// A transfer's result; a lost connection is closed for its reconnection.
static int Transferred(HANDLE hConnection, int iResult)
{
    // A negative platform result marks the connection lost: its descriptor is closed and its
    // handle kept idle.
    if (iResult < 0)
        hmi_TCPAbandon(hConnection, 0);
    return iResult;
}

int hmi_ConnectionSend(HANDLE hConnection, const BYTE *pucData, int iLength, int iWaitMs)
{
    int iSocket = ClientSocket(hConnection);
    if (iSocket < 0)
        return -1;
    return Transferred(hConnection, hmi_PlatformSend(iSocket, pucData, iLength, iWaitMs));
}

int hmi_ConnectionReceive(HANDLE hConnection, BYTE *pucData, int iSize, int iWaitMs)
{
    int iSocket = ClientSocket(hConnection);
    if (iSocket < 0)
        return -1;
    return Transferred(hConnection, hmi_PlatformReceive(iSocket, pucData, iSize, iWaitMs));
}

//-----------------------------------------------------------------------------
// Serial ports: transfers, and the silence that separates frames on the line.
//-----------------------------------------------------------------------------
#define SERIAL_MIN_GAP_US 1750L     // the gap above 19200 baud

static int g_piGapMs[HMI_CONNECTIONS];                 // silence between frames
static unsigned long g_pulLastByteMs[HMI_CONNECTIONS]; // line clock of the last byte received

HANDLE hmi_SerialTimingSet(HANDLE hPort, long lBaud, int iCharacterBits)
{
    if (hPort < 0 || hPort >= HMI_CONNECTIONS || lBaud <= 0)
        return hPort;
    // Up to 19200 baud, the gap is 3.5 characters in microseconds, rounded up. At 9600 baud with
    // 11 bits that is 38500000/9600, giving 4011 µs.
    long lGapUs = lBaud > 19200 ? SERIAL_MIN_GAP_US : (35L * iCharacterBits * 100000L + lBaud - 1) / lBaud;
    // Rounded up to whole milliseconds: 4011 µs gives 5, and 1750 µs gives 2.
    g_piGapMs[hPort] = (int)((lGapUs + 999) / 1000);
    // The last byte is dated one millisecond more than the gap ago, so a newly opened line already
    // counts as quiet.
    g_pulLastByteMs[hPort] = hmi_PlatformLineMilliseconds() - (unsigned long)g_piGapMs[hPort] - 1UL;
    return hPort;
}

// The descriptor of a serial port, or -1.
static int SerialDescriptor(HANDLE hPort)
{
    tConnection *psConnection = Lookup(hPort);
    return psConnection && psConnection->iKind == CONNECTION_SERIAL ? psConnection->iDescriptor : -1;
}

int hmi_SerialSend(HANDLE hPort, const BYTE *pucData, int iLength, int iWaitMs)
{
    int iPort = SerialDescriptor(hPort);
    return iPort < 0 ? -1 : hmi_PlatformSerialWrite(iPort, pucData, iLength, iWaitMs);
}

int hmi_SerialReceive(HANDLE hPort, BYTE *pucData, int iSize, int iWaitMs)
{
    int iPort = SerialDescriptor(hPort);
    int iReceived = iPort < 0 ? -1 : hmi_PlatformSerialRead(iPort, pucData, iSize, iWaitMs);
    // Each read that returns data restarts the silence from the time of that read.
    if (iReceived > 0)
        g_pulLastByteMs[hPort] = hmi_PlatformLineMilliseconds();
    return iReceived;
}

// Answers 1 once the line has been quiet for more than the gap, 0 when iLimitMs runs out first,
// and -1 for a bad handle or a failed read.
int hmi_SerialAwaitSilence(HANDLE hPort, int iLimitMs)
{
    BYTE pucDropped[64];
    unsigned long ulStart = hmi_PlatformLineMilliseconds();
    int iReceived;
    if (SerialDescriptor(hPort) < 0)
        return -1;
    while ((iReceived = hmi_SerialReceive(hPort, pucDropped, sizeof(pucDropped), 0)) > 0)
        ;   // input that waited in the buffer: it arrived just now, as far as the gap goes
    while (iReceived >= 0)
    {
        unsigned long ulNow = hmi_PlatformLineMilliseconds();
        int iQuietMs = (int)(ulNow - g_pulLastByteMs[hPort]);
        if (iQuietMs > g_piGapMs[hPort])   // whole milliseconds: one more makes it at least the gap
            return 1;
        // The limit is checked after the silence, so a line that is already quiet answers 1 even
        // with a limit of 0.
        if ((int)(ulNow - ulStart) > iLimitMs)
            return 0;
        // Waits just long enough for the gap to pass, and any byte that arrives restarts the quiet
        // time. With a gap of 5 ms and 3 ms of quiet, it waits 3 ms.
        iReceived = hmi_SerialReceive(hPort, pucDropped, sizeof(pucDropped), g_piGapMs[hPort] + 1 - iQuietMs);
    }
    return -1;
}

//-----------------------------------------------------------------------------
// Modbus TCP slave: clients of a server connection.
//-----------------------------------------------------------------------------
int hmi_ConnectionAccept(HANDLE hServer)
{
    tConnection *psConnection = Lookup(hServer);
    if (!psConnection || psConnection->iKind != CONNECTION_TCP_SERVER || psConnection->iDescriptor < 0)
        return -1;
    // The platform's result is returned as it is; the accepted client is not entered in the handle
    // table.
    return hmi_PlatformTcpAccept(psConnection->iDescriptor);
}

//-----------------------------------------------------------------------------
// Modbus serial slaves: the end of an RTU frame is the line's silence.
//-----------------------------------------------------------------------------
int hmi_SerialLineQuiet(HANDLE hPort)
{
    // Answers -1 for handles that are not serial ports. Otherwise it answers 1 once the gap has
    // passed since the last byte, and 0 before that.
    if (SerialDescriptor(hPort) < 0)
        return -1;
    // Whole milliseconds: one more than the gap makes it at least the gap.
    return (int)(hmi_PlatformLineMilliseconds() - g_pulLastByteMs[hPort]) > g_piGapMs[hPort];
}
