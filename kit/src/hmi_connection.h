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

// Serial ports. A port keeps 3.5 character times of silence between frames
// (at least 1.75 ms above 19200 baud), from the settings it was opened with.
// Send and Receive work as on TCP connections (-1: not a serial port, or it
// is gone). AwaitSilence drops what arrives until the line has been quiet
// for that long since its last byte: 1 then, 0 when it did not go quiet
// within iLimitMs, -1 for a port that is gone.
int hmi_SerialSend(HANDLE hPort, const BYTE *pucData, int iLength, int iWaitMs);
int hmi_SerialReceive(HANDLE hPort, BYTE *pucData, int iSize, int iWaitMs);
int hmi_SerialAwaitSilence(HANDLE hPort, int iLimitMs);
// Remembers the character time of an opened port (bits: start, data, parity
// and stop); answers hPort.
HANDLE hmi_SerialTimingSet(HANDLE hPort, long lBaud, int iCharacterBits);

// Modbus TCP slave: the next client waiting on a server connection, as a
// platform socket for hmi_PlatformSend/Receive/Close (owned by the caller);
// -1 when none waits or the handle names no server.
int hmi_ConnectionAccept(HANDLE hServer);

// Modbus serial slaves: 1 when the port's line has been quiet for a frame
// gap since the last byte received (an RTU frame has ended), else 0; -1 for
// a handle that names no serial port.
int hmi_SerialLineQuiet(HANDLE hPort);

#endif // HMI_CONNECTION_H
