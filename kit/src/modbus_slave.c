//*****************************************************************************
// modbus_slave.c - The panel as a Modbus slave (RTU, ASCII and TCP): one
// registration per protocol, holding the unit id and the coil and register
// buffers that requests read and write.
//*****************************************************************************
#include "hmi_connection.h"
#include "hmi_modbus.h"

typedef struct
{
    int bRegistered;
    int iUnitId;
    int iDioStart, iDioCount;
    void *pvDioBits;
    int iAioStart, iAioCount;
    void *pvAioWords;
    unsigned long ulRequests;
} tModbusSlave;

static tModbusSlave g_sRtuSlave, g_sAsciiSlave, g_sTcpSlave;

static int Register(tModbusSlave *psSlave, int iUnitId, int iDioStart, int iDioCount, void *pvDioBits,
                    int iAioStart, int iAioCount, void *pvAioWords)
{
    if (iUnitId < 0 || iUnitId > 255 || iDioCount < 0 || iAioCount < 0 || (iDioCount && !pvDioBits) ||
        (iAioCount && !pvAioWords))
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
    return Register(&g_sTcpSlave, iUnitId, iDioStart, iDioCount, pvDioBits, iAioStart, iAioCount, pvAioWords);
}

// Answers the requests that have arrived on the connection. Receiving and
// framing requests belong to the Modbus exchange, which the kit does not
// have yet: until then nothing arrives.
static void Process(tModbusSlave *psSlave, HANDLE hConnection, int iKind)
{
    if (!psSlave->bRegistered || hmi_ConnectionKind(hConnection) != iKind)
        return;
}

void mrs_ProcessCmd(HANDLE hConnection)
{
    Process(&g_sRtuSlave, hConnection, CONNECTION_SERIAL);
}

void mas_ProcessCmd(HANDLE hConnection)
{
    Process(&g_sAsciiSlave, hConnection, CONNECTION_SERIAL);
}

void mts_ProcessCmd(HANDLE hConnection)
{
    Process(&g_sTcpSlave, hConnection, CONNECTION_TCP_SERVER);
}

HANDLE mts_Listen(int iPort)
{
    return hmi_TCPListen(iPort);
}

int mts_Check(tModbusTCPDevice *psDevice)
{
    return hmi_TCPState(psDevice->Handle) == STATE_TCP_LISTEN;
}
