//*****************************************************************************
// hmi_connection.h - The connection table behind serial and TCP handles.
//*****************************************************************************
#ifndef HMI_CONNECTION_H
#define HMI_CONNECTION_H

#include "hmi_comm.h"

#define CONNECTION_FREE 0
#define CONNECTION_SERIAL 1
#define CONNECTION_TCP_CLIENT 2
#define CONNECTION_TCP_SERVER 3

// The kind of connection a handle names (CONNECTION_FREE for none).
int hmi_ConnectionKind(HANDLE hConnection);

// Sending and receiving on a TCP client connection (see hmi_PlatformSend and
// hmi_PlatformReceive). A connection found lost is closed, its handle kept:
// it reads as STATE_TCP_IDLE, so the next poll registers the peer again.
int hmi_ConnectionSend(HANDLE hConnection, const BYTE *pucData, int iLength, int iWaitMs);
int hmi_ConnectionReceive(HANDLE hConnection, BYTE *pucData, int iSize, int iWaitMs);

// Modbus TCP slave: the next client waiting on a server connection, as a
// platform socket for hmi_PlatformSend/Receive/Close (owned by the caller);
// -1 when none waits or the handle names no server.
int hmi_ConnectionAccept(HANDLE hServer);

#endif // HMI_CONNECTION_H
