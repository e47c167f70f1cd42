//*****************************************************************************
// hmi_platform.h - What the kit needs from the machine it runs on. The host
// build implements it with POSIX calls; the panel build has weak defaults
// that a board support package replaces.
//*****************************************************************************
#ifndef HMI_PLATFORM_H
#define HMI_PLATFORM_H

#include "hmi_comm.h"
#include "hmi_runtime.h"

void hmi_PlatformInit(const tHMIConfig *psConfig);
// The main loop that replaces the kit's endless one in hmiMainRun, or 0.
tHMIMainLoop hmi_PlatformMainLoop(void);
// A millisecond clock (wraps around).
unsigned long hmi_PlatformMilliseconds(void);
// Waits a little when a main loop pass had nothing to do.
void hmi_PlatformIdle(void);
// The touch panel: answers 1 while touched, with the point.
int hmi_PlatformTouch(long *plX, long *plY);
void hmi_PlatformBacklight(int bOn);
void hmi_PlatformWatchdogFeed(void);
// The panel's IPv4 address (a.b.c.d as 0xaabbccdd), 0 while the network is down.
unsigned long hmi_PlatformLocalAddress(void);

// Serial ports and TCP sockets: a descriptor, or -1.
int hmi_PlatformSerialOpen(const char *pcPort, long lBaud, char cParity, int iDataBits, int iStopBits);
int hmi_PlatformTcpConnect(unsigned long ulAddress, int iPort);
int hmi_PlatformTcpListen(int iPort);
// STATE_TCP_ of a socket from hmi_PlatformTcpConnect or hmi_PlatformTcpListen.
int hmi_PlatformTcpState(int iSocket, int bListening);
void hmi_PlatformClose(int iDescriptor);
// Connected TCP sockets. Send answers the bytes sent within iWaitMs (fewer
// when the time ran out); Receive the bytes received, at most iSize, waiting
// up to iWaitMs for the first (0: none came). Both answer -1 when the
// connection is lost (closed by the peer, reset).
int hmi_PlatformSend(int iSocket, const BYTE *pucData, int iLength, int iWaitMs);
int hmi_PlatformReceive(int iSocket, BYTE *pucData, int iSize, int iWaitMs);

// Serial ports: transfers on a descriptor of hmi_PlatformSerialOpen. Write
// answers the bytes written within iWaitMs; Read the bytes read, at most
// iSize, waiting up to iWaitMs for the first (0: none came); both answer -1
// when the port is gone. The line clock times frames on the line: it runs in
// real milliseconds even where the host simulates the main loop's clock.
int hmi_PlatformSerialWrite(int iPort, const BYTE *pucData, int iLength, int iWaitMs);
int hmi_PlatformSerialRead(int iPort, BYTE *pucData, int iSize, int iWaitMs);
unsigned long hmi_PlatformLineMilliseconds(void);

// Modbus TCP slave: the next client waiting on a listening socket, accepted
// without waiting and made non-blocking; -1 when none waits.
int hmi_PlatformTcpAccept(int iListener);

#endif // HMI_PLATFORM_H
