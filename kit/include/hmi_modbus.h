//*****************************************************************************
// hmi_modbus.h - Modbus masters (TCP, RTU, ASCII) and slaves, and the macros
// of device polling functions.
//
// Master requests answer non-zero on success. Addresses are protocol
// addresses; bit buffers hold 8 coils or inputs per byte, lowest bit first;
// register buffers hold 16-bit words. The tag-list requests answer a negative
// number on failure, otherwise the number of registers written (0: nothing was
// pending).
//*****************************************************************************
#ifndef HMI_MODBUS_H
#define HMI_MODBUS_H

#include "hmi_comm.h"
#include "hmi_var.h"

HMI_BEGIN_DECLS

// A device reached by Modbus TCP (initialised as "{-1}").
typedef struct
{
    HANDLE Handle;      // the connection
    BYTE errsta;        // error state shown in the device's ERROR tag
    BYTE preerrsta;     // the previous error state (blinking)
    BYTE ucUnitId;
    BYTE ucServer;      // 1: a device of the panel's Modbus TCP server
} tModbusTCPDevice;

// Modbus TCP master.
HANDLE mtm_Register(unsigned long ulAddress, int iPort);
void mtm_Unregister(HANDLE hConnection);
int mtm_RegisterDevice(tModbusTCPDevice *psDevice, HANDLE hConnection, int iUnitId);
int mtm_Wait(tModbusTCPDevice *psDevice);
int mtm_Check(tModbusTCPDevice *psDevice);
int mtm_ReadDO(tModbusTCPDevice *psDevice, int iUnitId, int iAddress, int iCount, void *pvBits, int iTimeoutMs);
int mtm_ReadDI(tModbusTCPDevice *psDevice, int iUnitId, int iAddress, int iCount, void *pvBits, int iTimeoutMs);
int mtm_WriteDO(tModbusTCPDevice *psDevice, int iUnitId, int iAddress, int iCount, const void *pvBits, int iTimeoutMs);
int mtm_ReadAO(tModbusTCPDevice *psDevice, int iUnitId, int iAddress, int iCount, void *pvWords, int iTimeoutMs);
int mtm_ReadAI(tModbusTCPDevice *psDevice, int iUnitId, int iAddress, int iCount, void *pvWords, int iTimeoutMs);
int mtm_WriteAO(tModbusTCPDevice *psDevice, int iUnitId, int iAddress, int iCount, const void *pvWords, int iTimeoutMs);
int mtm2_WriteAOTagList(tModbusTCPDevice *psDevice, int iUnitId, void *pvWords, int iWords, int iBase,
                        const WORD *pusAddress, const PVAR *ppTags, int iTags, int iTimeoutMs, int iMode,
                        int iRetries);
int mtm2_ReadTagList(tModbusTCPDevice *psDevice, int iUnitId, int bInputs, void *pvWords, int iWords, int iBase,
                     const WORD *pusAddress, const PVAR *ppTags, int iTags, int iTimeoutMs, int iRetries);

#define MTM_READDO(dev, id, addr, n, buf, tmo) mtm_ReadDO(&(dev), (id), (addr), (n), (buf), (tmo))
#define MTM_READDI(dev, id, addr, n, buf, tmo) mtm_ReadDI(&(dev), (id), (addr), (n), (buf), (tmo))
#define MTM_WRITEDO(dev, id, addr, n, buf, tmo) mtm_WriteDO(&(dev), (id), (addr), (n), (buf), (tmo))
#define MTM_READAO(dev, id, addr, n, buf, tmo) mtm_ReadAO(&(dev), (id), (addr), (n), (buf), (tmo))
#define MTM_READAI(dev, id, addr, n, buf, tmo) mtm_ReadAI(&(dev), (id), (addr), (n), (buf), (tmo))
#define MTM_WRITEAO(dev, id, addr, n, buf, tmo) mtm_WriteAO(&(dev), (id), (addr), (n), (buf), (tmo))
#define MTM2_WRITEAO_TAGLIST(dev, id, buf, nbuf, base, addrs, tags, ntags, tmo, mode, retries) \
    mtm2_WriteAOTagList(&(dev), (id), (buf), (nbuf), (base), (addrs), (tags), (ntags), (tmo), (mode), (retries))
#define MTM2_READAO_TAGLIST(dev, id, buf, nbuf, base, addrs, tags, ntags, tmo, retries) \
    mtm2_ReadTagList(&(dev), (id), 0, (buf), (nbuf), (base), (addrs), (tags), (ntags), (tmo), (retries))
#define MTM2_READAI_TAGLIST(dev, id, buf, nbuf, base, addrs, tags, ntags, tmo, retries) \
    mtm2_ReadTagList(&(dev), (id), 1, (buf), (nbuf), (base), (addrs), (tags), (ntags), (tmo), (retries))

// Connection set-up of the generated shared frame code.
#define MODBUS_REGISTER_TCP(conn, address, port) ((conn) = mtm_Register((address), (port)))
#define MODBUS_REGISTER_BY_HANDLE(dev, conn, id) mtm_RegisterDevice(&(dev), (conn), (id))
#define MODBUS_WAIT(dev) mtm_Wait(&(dev))
#define MODBUS_CHECK(dev) mtm_Check(&(dev))
#define MODBUS_CHECK_SERVER(dev) mts_Check(&(dev))
#define MODBUS_TCP_SLAVE_LISTEN(conn, port) ((conn) = mts_Listen(port))
// A device polling function goes on while its device is reachable: a client
// connected to the device, or the panel's own TCP server listening.
#define MODBUS_CONNECTED(dev) hmi_ModbusConnected(&(dev))
int hmi_ModbusConnected(const tModbusTCPDevice *psDevice);

// Modbus RTU and ASCII masters on a serial port.
int mrm_ReadDO(HANDLE hPort, int iUnitId, int iAddress, int iCount, void *pvBits);
int mrm_ReadDI(HANDLE hPort, int iUnitId, int iAddress, int iCount, void *pvBits);
int mrm_WriteDO(HANDLE hPort, int iUnitId, int iAddress, int iCount, const void *pvBits);
int mrm_ReadAO(HANDLE hPort, int iUnitId, int iAddress, int iCount, void *pvWords);
int mrm_ReadAI(HANDLE hPort, int iUnitId, int iAddress, int iCount, void *pvWords);
int mrm_WriteAO(HANDLE hPort, int iUnitId, int iAddress, int iCount, const void *pvWords);
int mam_ReadDO(HANDLE hPort, int iUnitId, int iAddress, int iCount, void *pvBits);
int mam_ReadDI(HANDLE hPort, int iUnitId, int iAddress, int iCount, void *pvBits);
int mam_WriteDO(HANDLE hPort, int iUnitId, int iAddress, int iCount, const void *pvBits);
int mam_ReadAO(HANDLE hPort, int iUnitId, int iAddress, int iCount, void *pvWords);
int mam_ReadAI(HANDLE hPort, int iUnitId, int iAddress, int iCount, void *pvWords);
int mam_WriteAO(HANDLE hPort, int iUnitId, int iAddress, int iCount, const void *pvWords);

// Modbus slaves (RTU, ASCII and TCP): the panel answers requests for its
// unit id from the coil and register buffers; ProcessCmd handles what has
// arrived on the connection (register it as a high-speed callback).
int mrs_RegisterSlave(int iUnitId, int iDioStart, int iDioCount, void *pvDioBits,
                      int iAioStart, int iAioCount, void *pvAioWords);
int mas_RegisterSlave(int iUnitId, int iDioStart, int iDioCount, void *pvDioBits,
                      int iAioStart, int iAioCount, void *pvAioWords);
int mts_RegisterSlave(int iUnitId, int iDioStart, int iDioCount, void *pvDioBits,
                      int iAioStart, int iAioCount, void *pvAioWords);
void mrs_ProcessCmd(HANDLE hConnection);
void mas_ProcessCmd(HANDLE hConnection);
void mts_ProcessCmd(HANDLE hConnection);
HANDLE mts_Listen(int iPort);
int mts_Check(tModbusTCPDevice *psDevice);

// What a Modbus slave has done since it was registered: requests served,
// requests refused with an exception (unknown function, address, value,
// unit), malformed frames, and for TCP clients refused for want of room and
// the clients connected now. Malformed: for TCP, clients dropped for a frame
// that cannot be followed (MBAP header); for RTU and ASCII, frames dropped
// (CRC or LRC wrong, garbage, too long). On a serial line, broadcasts count
// like other requests though nothing is answered; requests for other units
// do not count, and where an RTU and an ASCII slave share a port, each takes
// the other's frames for malformed ones.
typedef struct
{
    unsigned long ulRequests;
    unsigned long ulExceptions;
    unsigned long ulMalformed;
    unsigned long ulRefused;
    int iClients;
} tModbusSlaveStatus;
void mts_GetIOStatus(tModbusSlaveStatus *psStatus);
void mrs_GetIOStatus(tModbusSlaveStatus *psStatus);
void mas_GetIOStatus(tModbusSlaveStatus *psStatus);

// The tags of the panel's own slave devices and the slave's buffers: a tag
// whose value the panel wrote since the last call (VAR_WRITE_DEVICE) is put
// into its coil or register; otherwise the coil or register, which a master
// may have written, is put into the tag when they differ. iBits and iWords
// are the buffer's size: a channel past it is left alone. They answer 1 when
// they changed the buffer or the tag.
int hmi_SlaveBit(void *pvBits, int iBits, int iBit, PVAR pTag);
int hmi_SlaveWord(WORD *pusWords, int iWords, int iIndex, PVAR pTag);

// The same for the polling code of the slave devices' templates, with the
// buffer's array (its size is taken from it) and a tag's name. The name may
// be empty (the device has no tag for the channel): the call then does
// nothing.
#define HMI_SLAVE_BIT(buf, bit, tag) hmi_SlaveBit((buf), (int)sizeof(buf) * 8, (bit), HMI_SLAVE_TAG(tag))
#define HMI_SLAVE_WORD(buf, index, tag) \
    hmi_SlaveWord((buf), (int)(sizeof(buf) / sizeof(WORD)), (index), HMI_SLAVE_TAG(tag))
// &tag, or a null pointer for an empty name: pasted to an empty name,
// HMI_SLAVE_NO_TAG_ becomes two arguments and moves the null pointer into
// second place.
#define HMI_SLAVE_TAG(tag) HMI_SLAVE_SECOND_(HMI_SLAVE_NO_TAG_##tag, &tag, ~)
#define HMI_SLAVE_NO_TAG_ ~, (PVAR)0
#define HMI_SLAVE_SECOND_(...) HMI_SLAVE_SECOND__(__VA_ARGS__)
#define HMI_SLAVE_SECOND__(first, second, ...) second

// A device polling function's body lies between these two.
#define BEGIN_FUNCTION_BLOCK() do { hmi_WatchdogFeed()
#define END_FUNCTION_BLOCK() } while (0)
void hmi_WatchdogFeed(void);

HMI_END_DECLS

#endif // HMI_MODBUS_H
