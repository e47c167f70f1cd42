//*****************************************************************************
// hmi_comm.h - Serial ports and TCP connections.
//
// Connections are handles into the kit's connection table. A serial port is
// opened from a text "PORT,BAUD,PARITY,DATA,STOP" (parity N, E, O, M or S),
// for example "COM1,9600,N,8,1". TCP connections report the states below.
//*****************************************************************************
#ifndef HMI_COMM_H
#define HMI_COMM_H

#include "hmi_types.h"

HMI_BEGIN_DECLS

#define STATE_TCP_IDLE 0
#define STATE_TCP_LISTEN 1
#define STATE_TCP_CONNECTING 2
#define STATE_TCP_CONNECTED 3

// An IPv4 address from its four parts, a.b.c.d.
#define TCP_IPADDR(a, b, c, d) \
    ((((unsigned long)(a) & 0xFF) << 24) | (((unsigned long)(b) & 0xFF) << 16) | (((unsigned long)(c) & 0xFF) << 8) | ((unsigned long)(d) & 0xFF))

#define HMI_CONNECTIONS 16

// Serial ports. uart_Open answers -1 for a malformed text or a port that
// cannot be opened.
HANDLE uart_Open(const char *pcSettings);
void uart_SetTimeout(HANDLE hPort, int iTimeoutMs);
void uart_Close(HANDLE hPort);

// TCP connections: a client connection to an address and port, or a server
// listening on a port. The state is STATE_TCP_IDLE for a closed connection
// or a handle that names none.
HANDLE hmi_TCPConnect(unsigned long ulAddress, int iPort);
HANDLE hmi_TCPListen(int iPort);
int hmi_TCPState(HANDLE hConnection);
// Closes the connection; with bFree its handle is given up too.
void hmi_TCPAbandon(HANDLE hConnection, int bFree);

// The panel's own IP address, 0 while the network is not up.
unsigned long lwIPLocalIPAddrGet(void);

// The timeout of a connection in milliseconds (1000 unless set).
int hmi_ConnectionTimeout(HANDLE hConnection);

HMI_END_DECLS

#endif // HMI_COMM_H
