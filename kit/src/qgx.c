//*****************************************************************************
// qgx.c - QGX lamp and key gateways: lamps are the gateway's coils, keys its
// discrete inputs, exchanged over Modbus RTU on the gateway's serial port.
//*****************************************************************************
#include "hmi_connection.h"
#include "hmi_modbus.h"
#include "hmi_qgx.h"

#define QGX_GATEWAYS 8

// Registered gateways, indexed by handle.
static QGX_CONTROL_BLOCK *g_ppsGateways[QGX_GATEWAYS];

static QGX_CONTROL_BLOCK *Lookup(HANDLE hGateway)
{
    return hGateway >= 0 && hGateway < QGX_GATEWAYS ? g_ppsGateways[hGateway] : 0;
}

// Only serial connections are accepted. The first empty slot, or a slot already holding this
// block, is used, and the block is zeroed, so lamps start off and keys clear until the first
// update. Returns -1 when all slots are taken.
HANDLE qgx_Init(HANDLE hPort, int iUnitId, QGX_CONTROL_BLOCK *psBlock)
{
    if (!psBlock || hmi_ConnectionKind(hPort) != CONNECTION_SERIAL)
        return -1;
    for (HANDLE h = 0; h < QGX_GATEWAYS; h++)
        if (!g_ppsGateways[h] || g_ppsGateways[h] == psBlock)
        {
            memset(psBlock, 0, sizeof(*psBlock));
            psBlock->hPort = hPort;
            psBlock->iUnitId = iUnitId;
            g_ppsGateways[h] = psBlock;
            return h;
        }
    return -1;
}

void qgx_SetOperationMode(HANDLE hGateway, int iMode)
{
    QGX_CONTROL_BLOCK *psBlock = Lookup(hGateway);
    if (psBlock)
        psBlock->iMode = iMode;
}

static void SetBit(BYTE *pucBits, int iBit, int bOn)
{
    if (bOn)
        pucBits[iBit / 8] |= (BYTE)(1u << (iBit % 8));
    else
        pucBits[iBit / 8] &= (BYTE)~(1u << (iBit % 8));
}

// Only the local lamp buffer changes; the gateway receives it at the next qgx_Update.
void qgx_SetLamp(HANDLE hGateway, int iLamp, int bOn)
{
    QGX_CONTROL_BLOCK *psBlock = Lookup(hGateway);
    if (psBlock && iLamp >= 0 && iLamp < QGX_POINTS)
        SetBit(psBlock->pucLamps, iLamp, bOn);
}

int qgx_GetKey(HANDLE hGateway, int iKey)
{
    QGX_CONTROL_BLOCK *psBlock = Lookup(hGateway);
    if (!psBlock || iKey < 0 || iKey >= QGX_POINTS)
        return 0;
    // Reports the keys as read by the last successful update.
    return (psBlock->pucKeys[iKey / 8] >> (iKey % 8)) & 1;
}

int qgx_Update(HANDLE hGateway, int iTimeoutMs)
{
    QGX_CONTROL_BLOCK *psBlock = Lookup(hGateway);
    if (!psBlock)
        return 0;
    uart_SetTimeout(psBlock->hPort, iTimeoutMs);
    // Lamps are written before keys are read. If the write fails, the read is skipped through
    // short-circuit evaluation, and the result is nonzero only when both succeed.
    return mrm_WriteDO(psBlock->hPort, psBlock->iUnitId, 0, QGX_POINTS, psBlock->pucLamps) &&
           mrm_ReadDI(psBlock->hPort, psBlock->iUnitId, 0, QGX_POINTS, psBlock->pucKeys);
}
