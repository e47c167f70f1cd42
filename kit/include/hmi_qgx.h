//*****************************************************************************
// hmi_qgx.h - Lamp and key gateways of the QGX series on a serial port.
// Lamps are coils, keys discrete inputs of the gateway's unit id;
// qgx_Update sends the lamps and reads the keys.
//*****************************************************************************
#ifndef HMI_QGX_H
#define HMI_QGX_H

#include "hmi_types.h"

HMI_BEGIN_DECLS

#define QGX_POINTS 32

#define QGX_MANUAL 0
#define QGX_AUTO_LAMPS_GROUPS 1

typedef struct
{
    HANDLE hPort;
    int iUnitId;
    int iMode;
    BYTE pucLamps[QGX_POINTS / 8];
    BYTE pucKeys[QGX_POINTS / 8];
} QGX_CONTROL_BLOCK;

// Answers the gateway's handle, -1 for a port that is not open.
HANDLE qgx_Init(HANDLE hPort, int iUnitId, QGX_CONTROL_BLOCK *psBlock);
void qgx_SetOperationMode(HANDLE hGateway, int iMode);
void qgx_SetLamp(HANDLE hGateway, int iLamp, int bOn);
int qgx_GetKey(HANDLE hGateway, int iKey);
int qgx_Update(HANDLE hGateway, int iTimeoutMs);

HMI_END_DECLS

#endif // HMI_QGX_H
