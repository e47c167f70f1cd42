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

#endif // HMI_CONNECTION_H
