//*****************************************************************************
// modbus_frame.h - Modbus frames: builds the requests of a master and checks
// and reads the replies, for the function codes the kit's masters use and the
// three framings (TCP with its MBAP header, RTU with CRC-16, ASCII with LRC).
//
// Pure code over caller-owned buffers: no allocation, no platform calls. Bit
// data holds 8 coils or inputs a byte, lowest bit first; register data is
// 16-bit words in the machine's order (the wire order is big-endian).
//*****************************************************************************
#ifndef MODBUS_FRAME_H
#define MODBUS_FRAME_H

#include "hmi_types.h"

#define MB_TCP 0
#define MB_RTU 1
#define MB_ASCII 2

#define MB_READ_COILS 1
#define MB_READ_DISCRETE_INPUTS 2
#define MB_READ_HOLDING_REGISTERS 3
#define MB_READ_INPUT_REGISTERS 4
#define MB_WRITE_SINGLE_COIL 5
#define MB_WRITE_SINGLE_REGISTER 6
#define MB_WRITE_MULTIPLE_COILS 15
#define MB_WRITE_MULTIPLE_REGISTERS 16

// The largest frame of any framing (ASCII: ":", hex of unit, PDU and LRC, CR LF).
#define MB_MAX_PDU 253
#define MB_MAX_FRAME (1 + 2 * (1 + MB_MAX_PDU + 1) + 2)

// Results of reading a reply. MBF_EXCEPTION: the device answered with an
// exception (its code is given back); the negative ones name what was wrong
// with the frame.
#define MBF_OK 0
#define MBF_EXCEPTION 1
#define MBF_SHORT (-1)          // fewer bytes than the frame needs
#define MBF_LONG (-2)           // bytes after the frame's end
#define MBF_CHECKSUM (-3)       // CRC or LRC does not match
#define MBF_ENCODING (-4)       // ASCII: no ":" or CR LF, or not hexadecimal
#define MBF_HEADER (-5)         // TCP: protocol id or length field wrong
#define MBF_TRANSACTION (-6)    // TCP: another request's transaction id
#define MBF_UNIT (-7)           // another unit answered
#define MBF_FUNCTION (-8)       // neither the function asked for nor its exception
#define MBF_BYTE_COUNT (-9)     // byte count does not fit the request
#define MBF_ECHO (-10)          // a write's echo of address, value or count differs
#define MBF_REQUEST (-11)       // the request itself cannot be framed

// A master's request. pvData is what a write sends (bits or words); for
// MB_WRITE_SINGLE_COIL bit 0 of the first byte.
typedef struct
{
    WORD usTransaction;     // TCP only
    BYTE ucUnitId;
    BYTE ucFunction;
    WORD usAddress;
    WORD usCount;
    const void *pvData;
} tModbusRequest;

// CRC-16 of RTU frames (polynomial 0xA001, start 0xFFFF) and LRC of ASCII
// frames (two's complement of the byte sum).
WORD mbf_Crc16(const BYTE *pucData, int iLength);
BYTE mbf_Lrc(const BYTE *pucData, int iLength);

// Writes the request's frame in the framing iProtocol; answers its length,
// or MBF_REQUEST when the request cannot be framed (function, count, room).
int mbf_BuildRequest(int iProtocol, const tModbusRequest *psRequest, BYTE *pucFrame, int iSize);

// While a reply is being received: how many more bytes it needs at least
// (reading that many never reads past its end), 0 when it is complete, or a
// negative MBF_ result when the bytes so far cannot start a reply.
int mbf_ReplyBytesWanted(int iProtocol, const BYTE *pucFrame, int iLength);

// Checks a whole reply to the request; for a read, its data goes to pvData
// (bits: (count + 7) / 8 bytes; registers: count words). Answers MBF_OK,
// MBF_EXCEPTION with *pucException set, or a negative MBF_ result.
int mbf_ParseReply(int iProtocol, const tModbusRequest *psRequest, const BYTE *pucFrame, int iLength,
                   void *pvData, BYTE *pucException);

//-----------------------------------------------------------------------------
// The slave side: reading a master's request and answering it.
//-----------------------------------------------------------------------------

// Exception codes of a slave's answers.
#define MBX_ILLEGAL_FUNCTION 1
#define MBX_ILLEGAL_ADDRESS 2
#define MBX_ILLEGAL_VALUE 3
#define MBX_GATEWAY_NO_RESPONSE 11

// While a Modbus TCP request is being received: how many more bytes it needs
// (never past its end), 0 when it is complete, or MBF_HEADER when its MBAP
// header is wrong (protocol id not 0, length below 2 or above 254): the
// stream cannot be followed any further.
int mbf_RequestBytesWanted(const BYTE *pucFrame, int iLength);

// Reads a whole request (Modbus TCP or RTU; ASCII through mbf_AsciiToRtu)
// into *psRequest. For writes, pvData points at the write's data inside the
// frame as it came on the wire (coil bits as sent, register values
// big-endian; a single write's 2-byte value). Answers MBF_OK; MBF_EXCEPTION with *pucException set when the
// request is well framed but cannot be served (unknown function: 1; count,
// byte count, coil value or length that does not fit the function: 3;
// addresses past 65535: 2), psRequest then holding its unit, function and
// transaction for the exception reply; or a negative MBF_ result when the
// frame itself is wrong.
int mbf_ParseRequest(int iProtocol, const BYTE *pucFrame, int iLength, tModbusRequest *psRequest,
                     BYTE *pucException);

// Modbus ASCII requests are read as RTU ones: this turns a whole ASCII frame
// (":", hex digits of unit, PDU and LRC, CR LF), in place, into the RTU frame
// of the same unit and PDU (LRC checked, CRC added), so that pvData of the
// parsed request points into the caller's buffer. Answers the RTU frame's
// length, or MBF_SHORT, MBF_LONG, MBF_ENCODING or MBF_CHECKSUM.
int mbf_AsciiToRtu(BYTE *pucFrame, int iLength);

// The reply to a request read by mbf_ParseRequest: for reads, pvData holds
// the data (bits: (count + 7) / 8 bytes; registers: count words in the
// machine's order); writes are echoed. Answers the frame's length or
// MBF_REQUEST.
int mbf_BuildReply(int iProtocol, const tModbusRequest *psRequest, const void *pvData, BYTE *pucFrame, int iSize);

// The exception reply with the code; answers its length or MBF_REQUEST.
int mbf_BuildException(int iProtocol, const tModbusRequest *psRequest, BYTE ucException, BYTE *pucFrame,
                       int iSize);

#endif // MODBUS_FRAME_H
