//*****************************************************************************
// platform_host.c - The kit's platform on a POSIX host: monotonic clock,
// touch state set by the simulator or a test, loopback networking, serial
// ports named by the environment.
//*****************************************************************************
#define _DEFAULT_SOURCE
#include "hmi_platform.h"
#include "hmi_host.h"

#include <arpa/inet.h>
#include <errno.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

// The main loop set by hmi_HostMainLoopSet; hmi_PlatformMainLoop answers null until it is set.
static tHMIMainLoop g_pfnMainLoop;
// Once set by hmi_HostClockSet, this stays set for the rest of the process, and from then on the
// kit reads g_ulManualMs instead of the real clock.
static int g_bManualClock;
static unsigned long g_ulManualMs;
static int g_bTouched;
static long g_lTouchX, g_lTouchY;

// Switches the kit clock to manual time at ulMs, so a test or simulator moves time forward itself
// with repeated calls.
void hmi_HostClockSet(unsigned long ulMs)
{
    g_bManualClock = 1;
    g_ulManualMs = ulMs;
}

// The touch state stays as given until the next call; hmi_PlatformTouch reports it on every poll.
void hmi_HostTouchSet(int bTouched, long lX, long lY)
{
    g_bTouched = bTouched;
    g_lTouchX = lX;
    g_lTouchY = lY;
}

void hmi_HostMainLoopSet(tHMIMainLoop pfnLoop)
{
    g_pfnMainLoop = pfnLoop;
}

void hmi_PlatformInit(const tHMIConfig *psConfig)
{
}

tHMIMainLoop hmi_PlatformMainLoop(void)
{
    return g_pfnMainLoop;
}

unsigned long hmi_PlatformMilliseconds(void)
{
    // Only the kit clock goes manual. hmi_PlatformLineMilliseconds always reads real monotonic
    // time, so serial and socket timeouts keep working while a test holds the clock still.
    return g_bManualClock ? g_ulManualMs : hmi_PlatformLineMilliseconds();
}

void hmi_PlatformIdle(void)
{
    // One millisecond. The pause is skipped under a manual clock, so a stepped test never waits in
    // real time.
    struct timespec sPause = {0, 1000000L};
    if (!g_bManualClock)
        nanosleep(&sPause, 0);
}

// The coordinates are written even when nothing is touched; only the answer tells whether they
// matter.
int hmi_PlatformTouch(long *plX, long *plY)
{
    *plX = g_lTouchX;
    *plY = g_lTouchY;
    return g_bTouched;
}

void hmi_PlatformBacklight(int bOn)
{
}

void hmi_PlatformWatchdogFeed(void)
{
}

unsigned long hmi_PlatformLocalAddress(void)
{
    return 0x7F000001UL;
}

// Maps a baud rate to its termios constant by exact match only; an unlisted rate such as 14400
// answers B0, which Configure rejects.
static speed_t Speed(long lBaud)
{
    static const struct
    {
        long lBaud;
        speed_t nSpeed;
    } s_psSpeeds[] = {{1200, B1200}, {2400, B2400}, {4800, B4800}, {9600, B9600}, {19200, B19200},
                      {38400, B38400}, {57600, B57600}, {115200, B115200}, {230400, B230400}};
    for (size_t i = 0; i < sizeof(s_psSpeeds) / sizeof(s_psSpeeds[0]); i++)
        if (s_psSpeeds[i].lBaud == lBaud)
            return s_psSpeeds[i].nSpeed;
    return B0;
}

static int Configure(int iFd, long lBaud, char cParity, int iDataBits, int iStopBits)
{
    // Indexed by iDataBits - 5, so 5 to 8 data bits select CS5 to CS8.
    static const tcflag_t s_pnSizes[] = {CS5, CS6, CS7, CS8};
    struct termios sTerm;
    speed_t nSpeed = Speed(lBaud);
    // The baud and parity are checked before anything is changed, so a rejected setting leaves the
    // port as it was.
    if (nSpeed == B0 || (cParity != 'N' && cParity != 'E' && cParity != 'O') || tcgetattr(iFd, &sTerm))
        return -1;
    cfmakeraw(&sTerm);
    cfsetispeed(&sTerm, nSpeed);
    cfsetospeed(&sTerm, nSpeed);
    // Clears the size, parity and stop-bit fields before setting them, and sets CLOCAL (ignore
    // modem lines) and CREAD (enable the receiver). For example, 9600, 'E', 8, 1 ends with CS8 and
    // PARENB and without CSTOPB.
    sTerm.c_cflag = (sTerm.c_cflag & ~(tcflag_t)(CSIZE | PARENB | PARODD | CSTOPB)) | CLOCAL | CREAD;
    sTerm.c_cflag |= s_pnSizes[iDataBits - 5];
    // 'O' sets PARENB and PARODD, 'E' sets only PARENB, and 'N' sets neither.
    sTerm.c_cflag |= cParity == 'N' ? 0 : cParity == 'O' ? (PARENB | PARODD) : PARENB;
    // Any value other than 2 gives one stop bit.
    sTerm.c_cflag |= iStopBits == 2 ? CSTOPB : 0;
    return tcsetattr(iFd, TCSANOW, &sTerm);
}

// A port is a device named by the environment: VELMARIS_PORT_COM1 names the
// device of port COM1. Mark and space parity are not available here.
int hmi_PlatformSerialOpen(const char *pcPort, long lBaud, char cParity, int iDataBits, int iStopBits)
{
    // The prefix plus at most 24 characters of port name still fits the 48-byte buffer with its
    // terminator.
    char pcVariable[48];
    if (strlen(pcPort) > 24)
        return -1;
    snprintf(pcVariable, sizeof(pcVariable), "VELMARIS_PORT_%s", pcPort);
    const char *pcDevice = getenv(pcVariable);
    if (!pcDevice || !*pcDevice)
        return -1;
    // O_NOCTTY keeps a terminal device from becoming the process's controlling terminal.
    // O_NONBLOCK makes reads and writes return at once, so every wait goes through poll with a
    // timeout.
    int iFd = open(pcDevice, O_RDWR | O_NOCTTY | O_NONBLOCK);
    // A port that opens but cannot be configured is closed, so the caller sees only -1 and never
    // receives a half-set descriptor.
    if (iFd >= 0 && Configure(iFd, lBaud, cParity, iDataBits, iStopBits))
    {
        close(iFd);
        iFd = -1;
    }
    return iFd;
}

static int NonBlockingSocket(void)
{
    int iSocket = socket(AF_INET, SOCK_STREAM, 0);
    if (iSocket >= 0)
        fcntl(iSocket, F_SETFL, fcntl(iSocket, F_GETFL) | O_NONBLOCK);
    return iSocket;
}

static void AddressOf(unsigned long ulAddress, int iPort, struct sockaddr_in *psAddress)
{
    memset(psAddress, 0, sizeof(*psAddress));
    psAddress->sin_family = AF_INET;
    psAddress->sin_port = htons((uint16_t)iPort);
    psAddress->sin_addr.s_addr = htonl((uint32_t)ulAddress);
}

// The simulator may move a project's TCP peers and listening ports on this
// machine through the environment: VELMARIS_TCP_192_168_10_20_502 holds
// "ADDRESS:PORT" for the peer 192.168.10.20:502, VELMARIS_LISTEN_502 the
// port to listen on instead of 502. A value that is not of that form leaves
// the project's own.
static const char *Moved(const char *pcVariable)
{
    const char *pcValue = getenv(pcVariable);
    return pcValue && *pcValue ? pcValue : 0;
}

static int PortOf(const char *pcText, int *piPort)
{
    char *pcStop;
    long lPort = strtol(pcText, &pcStop, 10);
    // The whole text must be a decimal port from 1 to 65535. "502x", "" and "0" are rejected, and
    // *piPort is then left as it was.
    if (pcStop == pcText || *pcStop || lPort < 1 || lPort > 65535)
        return -1;
    *piPort = (int)lPort;
    return 0;
}

static void MovedPeer(unsigned long *pulAddress, int *piPort)
{
    char pcVariable[64], pcAddress[32];
    unsigned long ulAddress = *pulAddress;
    // Builds the variable name from the peer's dotted address and port. For example, 0x0A000001
    // with port 1502 yields the suffix 10_0_0_1_1502.
    snprintf(pcVariable, sizeof(pcVariable), "VELMARIS_TCP_%lu_%lu_%lu_%lu_%d", (ulAddress >> 24) & 255,
             (ulAddress >> 16) & 255, (ulAddress >> 8) & 255, ulAddress & 255, *piPort);
    // strrchr finds the last colon, so the port is whatever follows it.
    const char *pcValue = Moved(pcVariable), *pcColon = pcValue ? strrchr(pcValue, ':') : 0;
    struct in_addr sAddress;
    int iPort;
    // The address text before the colon must fit in 31 characters plus the terminator.
    if (!pcColon || pcColon - pcValue >= (long)sizeof(pcAddress) || PortOf(pcColon + 1, &iPort))
        return;
    memcpy(pcAddress, pcValue, (size_t)(pcColon - pcValue));
    pcAddress[pcColon - pcValue] = 0;
    if (inet_pton(AF_INET, pcAddress, &sAddress) != 1)
        return;
    *pulAddress = ntohl(sAddress.s_addr);
    *piPort = iPort;
}

static void MovedListenPort(int *piPort)
{
    char pcVariable[32];
    // A bad value is ignored because PortOf leaves the port unchanged on failure.
    snprintf(pcVariable, sizeof(pcVariable), "VELMARIS_LISTEN_%d", *piPort);
    const char *pcValue = Moved(pcVariable);
    if (pcValue)
        PortOf(pcValue, piPort);
}

int hmi_PlatformTcpConnect(unsigned long ulAddress, int iPort)
{
    struct sockaddr_in sAddress;
    int iSocket = NonBlockingSocket();
    if (iSocket < 0)
        return -1;
    MovedPeer(&ulAddress, &iPort);
    AddressOf(ulAddress, iPort, &sAddress);
    // A non-blocking connect normally answers EINPROGRESS, and the socket is handed back while
    // still connecting; hmi_PlatformTcpState later tells whether the connection was made.
    if (connect(iSocket, (struct sockaddr *)&sAddress, sizeof(sAddress)) == 0 || errno == EINPROGRESS)
        return iSocket;
    close(iSocket);
    return -1;
}

int hmi_PlatformTcpListen(int iPort)
{
    struct sockaddr_in sAddress;
    int iSocket = NonBlockingSocket(), iReuse = 1;
    if (iSocket < 0)
        return -1;
    // SO_REUSEADDR lets a restarted listener bind a port whose old connections are still closing;
    // a failure to set it is ignored.
    setsockopt(iSocket, SOL_SOCKET, SO_REUSEADDR, &iReuse, sizeof(iReuse));
    MovedListenPort(&iPort);
    AddressOf(INADDR_ANY, iPort, &sAddress);
    // The listen backlog is 4.
    if (bind(iSocket, (struct sockaddr *)&sAddress, sizeof(sAddress)) == 0 && listen(iSocket, 4) == 0)
        return iSocket;
    close(iSocket);
    return -1;
}

// A connection whose peer has closed it reads as idle.
int hmi_PlatformTcpState(int iSocket, int bListening)
{
    // A poll with zero timeout only samples the socket and never waits.
    struct pollfd sPoll = {iSocket, POLLOUT | POLLIN, 0};
    int iError = 0;
    char cPeek;
    socklen_t nLength = sizeof(iError);
    if (iSocket < 0)
        return STATE_TCP_IDLE;
    if (bListening)
        return STATE_TCP_LISTEN;
    // Nothing ready at all means a connect that is still pending, since a connected socket with
    // send room reports POLLOUT.
    if (poll(&sPoll, 1, 0) == 0)
        return STATE_TCP_CONNECTING;
    // SO_ERROR holds the outcome of a non-blocking connect; a refused or failed connection shows
    // up here or as POLLERR or POLLHUP.
    if (getsockopt(iSocket, SOL_SOCKET, SO_ERROR, &iError, &nLength) != 0 || iError != 0 ||
        (sPoll.revents & (POLLERR | POLLHUP)))
        return STATE_TCP_IDLE;
    // A readable socket whose one-byte peek reads 0 bytes has been shut down by the peer. MSG_PEEK
    // leaves any real data in the queue for hmi_PlatformReceive.
    if ((sPoll.revents & POLLIN) && recv(iSocket, &cPeek, 1, MSG_PEEK | MSG_DONTWAIT) == 0)
        return STATE_TCP_IDLE;
    return (sPoll.revents & POLLOUT) ? STATE_TCP_CONNECTED : STATE_TCP_CONNECTING;
}

void hmi_PlatformClose(int iDescriptor)
{
    if (iDescriptor >= 0)
        close(iDescriptor);
}

// Waits up to iWaitMs for the socket to be ready for the events; answers
// the events that came (0: none).
static short WaitFor(int iSocket, short nEvents, int iWaitMs)
{
    struct pollfd sPoll = {iSocket, nEvents, 0};
    int iReady;
    // A negative wait becomes 0, so poll returns at once instead of blocking forever. After EINTR
    // the poll is retried with the full wait again.
    do
        iReady = poll(&sPoll, 1, iWaitMs < 0 ? 0 : iWaitMs);
    while (iReady < 0 && errno == EINTR);
    return iReady > 0 ? sPoll.revents : 0;
}

// Writes with pfnWrite until all is written, iWaitMs have passed or the
// descriptor fails (-1).
static int WriteWithin(int iFd, const BYTE *pucData, int iLength, int iWaitMs,
                       ssize_t (*pfnWrite)(int, const BYTE *, size_t))
{
    // Timing uses the line clock, so the wait is in real time even when the kit clock is manual.
    int iWritten = 0;
    unsigned long ulStart = hmi_PlatformLineMilliseconds();
    while (iWritten < iLength)
    {
        // Answers the bytes written, which may be fewer than iLength when time runs out. It
        // answers -1 only on a hard error, and the count of bytes already sent is then lost. An
        // iLength of 0 answers 0 at once.
        ssize_t nWritten = pfnWrite(iFd, pucData + iWritten, (size_t)(iLength - iWritten));
        if (nWritten > 0)
        {
            iWritten += (int)nWritten;
            continue;
        }
        // A zero-byte write is treated like EAGAIN: the loop waits for room and tries again.
        if (nWritten < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
            return -1;
        // Example: with iWaitMs 100 and 30 ms already gone, the next wait lasts at most 70 ms.
        int iLeft = iWaitMs - (int)(hmi_PlatformLineMilliseconds() - ulStart);
        if (iLeft <= 0 || !WaitFor(iFd, POLLOUT, iLeft))
            break;
    }
    return iWritten;
}

static ssize_t SocketWrite(int iSocket, const BYTE *pucData, size_t nLength)
{
    // MSG_NOSIGNAL makes a send to a closed peer fail with EPIPE instead of raising SIGPIPE, which
    // would end the process.
    return send(iSocket, pucData, nLength, MSG_NOSIGNAL | MSG_DONTWAIT);
}

int hmi_PlatformSend(int iSocket, const BYTE *pucData, int iLength, int iWaitMs)
{
    return WriteWithin(iSocket, pucData, iLength, iWaitMs, SocketWrite);
}

int hmi_PlatformReceive(int iSocket, BYTE *pucData, int iSize, int iWaitMs)
{
    // Answers -1 for a bad socket and 0 when nothing arrived in time. A recv of 0 bytes, meaning
    // the peer closed, answers -1.
    if (iSocket < 0 || !WaitFor(iSocket, POLLIN, iWaitMs))
        return iSocket < 0 ? -1 : 0;
    ssize_t nReceived = recv(iSocket, pucData, (size_t)iSize, MSG_DONTWAIT);
    if (nReceived > 0)
        return (int)nReceived;
    if (nReceived < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
        return 0;
    return -1;
}

//-----------------------------------------------------------------------------
// Serial ports: transfers and the line clock.
//-----------------------------------------------------------------------------
unsigned long hmi_PlatformLineMilliseconds(void)
{
    struct timespec sNow;
    clock_gettime(CLOCK_MONOTONIC, &sNow);
    // Milliseconds of monotonic time in an unsigned long that wraps. Callers take differences by
    // unsigned subtraction, which stays correct across the wrap.
    return (unsigned long)sNow.tv_sec * 1000UL + (unsigned long)(sNow.tv_nsec / 1000000L);
}

static ssize_t PortWrite(int iPort, const BYTE *pucData, size_t nLength)
{
    return write(iPort, pucData, nLength);
}

int hmi_PlatformSerialWrite(int iPort, const BYTE *pucData, int iLength, int iWaitMs)
{
    return WriteWithin(iPort, pucData, iLength, iWaitMs, PortWrite);
}

// A pseudo-terminal whose other side has gone reads as an error (EIO).
int hmi_PlatformSerialRead(int iPort, BYTE *pucData, int iSize, int iWaitMs)
{
    // Answers -1 for a bad port, 0 when nothing arrived in time or the read would block, and -1
    // for end of file or any other error.
    if (iPort < 0)
        return -1;
    if (!WaitFor(iPort, POLLIN, iWaitMs))
        return 0;
    ssize_t nRead = read(iPort, pucData, (size_t)iSize);
    if (nRead > 0)
        return (int)nRead;
    return nRead < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) ? 0 : -1;
}

//-----------------------------------------------------------------------------
// Modbus TCP slave: accepting clients.
//-----------------------------------------------------------------------------
int hmi_PlatformTcpAccept(int iListener)
{
    // Answers -1 when no client is waiting, because the listener is non-blocking. The peer address
    // is not wanted. The client is set non-blocking like every other descriptor here, since the
    // send and receive paths rely on poll for waiting.
    int iClient = iListener < 0 ? -1 : accept(iListener, 0, 0);
    if (iClient >= 0)
        fcntl(iClient, F_SETFL, fcntl(iClient, F_GETFL) | O_NONBLOCK);
    return iClient;
}
