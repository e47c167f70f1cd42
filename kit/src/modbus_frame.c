//*****************************************************************************
// modbus_frame.c - Modbus request frames and the checks of their replies, for
// the three framings. Inside, a frame's "body" is its unit id followed by the
// PDU (function code and data), the part the three framings share.
//*****************************************************************************
#include "modbus_frame.h"

// The MBAP header's six bytes plus the unit id: the shortest prefix from which a TCP frame's
// length is known.
#define TCP_HEADER 7    // transaction, protocol, length, unit
// The largest body: one byte of unit id plus the largest PDU.
#define BODY_MAX (1 + MB_MAX_PDU)

// Modbus words are big-endian: the high byte comes first.
static void PutWord(BYTE *pucAt, unsigned uValue)
{
    pucAt[0] = (BYTE)(uValue >> 8);
    pucAt[1] = (BYTE)uValue;
}

static unsigned GetWord(const BYTE *pucAt)
{
    return ((unsigned)pucAt[0] << 8) | pucAt[1];
}

// The Modbus CRC-16: it starts at 0xFFFF and shifts right with the reflected polynomial 0xA001.
// The framing code sends the low byte of the result first.
WORD mbf_Crc16(const BYTE *pucData, int iLength)
{
    unsigned uCrc = 0xFFFF;
    for (int i = 0; i < iLength; i++)
    {
        uCrc ^= pucData[i];
        for (int iBit = 0; iBit < 8; iBit++)
            uCrc = (uCrc & 1) ? (uCrc >> 1) ^ 0xA001 : uCrc >> 1;
    }
    return (WORD)uCrc;
}

BYTE mbf_Lrc(const BYTE *pucData, int iLength)
{
    unsigned uSum = 0;
    for (int i = 0; i < iLength; i++)
        uSum += pucData[i];
    // The two's complement of the byte sum modulo 256, so the body plus its LRC sums to 0. For
    // example, the bytes 0x01 and 0x03 sum to 4 and give 0xFC; a sum of 0 gives 0x100, which the
    // cast turns into 0.
    return (BYTE)(0x100 - (uSum & 0xFF));
}

// The most items one request of the function may carry (0: not a function
// of the masters).
static int MaximumCount(BYTE ucFunction)
{
    // Both the master and the slave side use a result of 0 to reject a function they do not know.
    switch (ucFunction)
    {
    case MB_READ_COILS:
    case MB_READ_DISCRETE_INPUTS:
        return 2000;
    case MB_READ_HOLDING_REGISTERS:
    case MB_READ_INPUT_REGISTERS:
        return 125;
    case MB_WRITE_SINGLE_COIL:
    case MB_WRITE_SINGLE_REGISTER:
        return 1;
    case MB_WRITE_MULTIPLE_COILS:
        return 1968;
    case MB_WRITE_MULTIPLE_REGISTERS:
        return 123;
    default:
        return 0;
    }
}

static int IsBitFunction(BYTE ucFunction)
{
    return ucFunction == MB_READ_COILS || ucFunction == MB_READ_DISCRETE_INPUTS ||
           ucFunction == MB_WRITE_MULTIPLE_COILS;
}

// The bytes that the data of a read reply or a multiple write take.
static int DataBytes(BYTE ucFunction, int iCount)
{
    // Bits are packed eight to a byte and registers take two bytes each: 10 coils need 2 bytes,
    // while 10 registers need 20.
    return IsBitFunction(ucFunction) ? (iCount + 7) / 8 : 2 * iCount;
}

// Writes the request's body; answers its length or MBF_REQUEST.
static int BuildBody(const tModbusRequest *psRequest, BYTE *pucBody)
{
    BYTE ucFunction = psRequest->ucFunction;
    int iCount = psRequest->usCount, iBytes = DataBytes(ucFunction, iCount);
    const BYTE *pucBits = (const BYTE *)psRequest->pvData;
    const WORD *pusWords = (const WORD *)psRequest->pvData;
    // Rejects a count of 0 or above the function's maximum, and a range that runs past address
    // 65535: address 65535 with a count of 2 makes 65537. Functions at or above
    // MB_WRITE_SINGLE_COIL are taken as writes and must carry data.
    if (iCount < 1 || iCount > MaximumCount(ucFunction) || psRequest->usAddress + iCount > 65536 ||
        (ucFunction >= MB_WRITE_SINGLE_COIL && !psRequest->pvData))
        return MBF_REQUEST;
    pucBody[0] = psRequest->ucUnitId;
    pucBody[1] = ucFunction;
    PutWord(pucBody + 2, psRequest->usAddress);
    switch (ucFunction)
    {
    case MB_WRITE_SINGLE_COIL:
        // Only bit 0 of the first data byte counts: 1 is sent as 0xFF00 (on) and 0 as 0x0000
        // (off).
        PutWord(pucBody + 4, (pucBits[0] & 1) ? 0xFF00 : 0x0000);
        return 6;
    case MB_WRITE_SINGLE_REGISTER:
        PutWord(pucBody + 4, pusWords[0]);
        return 6;
    case MB_WRITE_MULTIPLE_COILS:
    case MB_WRITE_MULTIPLE_REGISTERS:
        // Quantity, byte count, then data. Coil bytes are copied as packed; registers go high byte
        // first, so 0x1234 becomes 0x12 then 0x34, with even indices taking the high byte.
        PutWord(pucBody + 4, (unsigned)iCount);
        pucBody[6] = (BYTE)iBytes;
        for (int i = 0; i < iBytes; i++)
            pucBody[7 + i] = ucFunction == MB_WRITE_MULTIPLE_COILS ? pucBits[i] : (BYTE)(pusWords[i / 2] >> (i % 2 ? 0 : 8));
        return 7 + iBytes;
    default:
        // A read carries the address and then the quantity.
        PutWord(pucBody + 4, (unsigned)iCount);
        return 6;
    }
}

static char HexDigit(unsigned uValue)
{
    return "0123456789ABCDEF"[uValue & 15];
}

// Wraps a body into the framing; answers the frame's length or MBF_REQUEST.
static int Frame(int iProtocol, WORD usTransaction, const BYTE *pucBody, int iBody, BYTE *pucFrame, int iSize)
{
    // TCP adds a 6-byte MBAP header whose length field counts the body; RTU adds 2 CRC bytes;
    // ASCII is ':' plus two hex digits per body byte and for the LRC, then CR LF. A 6-byte read
    // body gives frames of 12, 8 and 17 bytes.
    int iLength = iProtocol == MB_TCP ? 6 + iBody : iProtocol == MB_RTU ? iBody + 2 : 1 + 2 * (iBody + 1) + 2;
    // All checks come before any write, so on MBF_REQUEST pucFrame is left untouched.
    if (iProtocol < MB_TCP || iProtocol > MB_ASCII || iLength > iSize)
        return MBF_REQUEST;
    if (iProtocol == MB_TCP)
    {
        PutWord(pucFrame, usTransaction);
        PutWord(pucFrame + 2, 0);
        PutWord(pucFrame + 4, (unsigned)iBody);
        memcpy(pucFrame + 6, pucBody, (size_t)iBody);
    }
    else if (iProtocol == MB_RTU)
    {
        WORD usCrc = mbf_Crc16(pucBody, iBody);
        memcpy(pucFrame, pucBody, (size_t)iBody);
        // The CRC goes low byte first, the one place where Modbus is not big-endian.
        pucFrame[iBody] = (BYTE)usCrc;
        pucFrame[iBody + 1] = (BYTE)(usCrc >> 8);
    }
    else
    {
        BYTE ucLrc = mbf_Lrc(pucBody, iBody);
        pucFrame[0] = ':';
        // The extra pass, at i == iBody, encodes the LRC after the body.
        for (int i = 0; i <= iBody; i++)
        {
            BYTE ucByte = i < iBody ? pucBody[i] : ucLrc;
            pucFrame[1 + 2 * i] = (BYTE)HexDigit(ucByte >> 4);
            pucFrame[2 + 2 * i] = (BYTE)HexDigit(ucByte);
        }
        pucFrame[iLength - 2] = '\r';
        pucFrame[iLength - 1] = '\n';
    }
    return iLength;
}

int mbf_BuildRequest(int iProtocol, const tModbusRequest *psRequest, BYTE *pucFrame, int iSize)
{
    BYTE pucBody[BODY_MAX];
    int iBody = BuildBody(psRequest, pucBody);
    if (iBody < 0)
        return iBody;
    return Frame(iProtocol, psRequest->usTransaction, pucBody, iBody, pucFrame, iSize);
}

// Compares what a frame has with what it needs.
static int SizeCheck(int iHave, int iNeed)
{
    return iHave < iNeed ? MBF_SHORT : iHave > iNeed ? MBF_LONG : MBF_OK;
}

// The length of a reply body with the given function code, from the bytes
// so far (iLength of them); 0 while that is not known yet.
static int ReplyBodyLength(const BYTE *pucBody, int iLength)
{
    // An exception body is unit, function with bit 7 set, and code: 3 bytes. A read reply is unit,
    // function, byte count and data: 3 plus the count. A write reply echoes the address and the
    // value or quantity: 6 bytes. Any other function answers MBF_FUNCTION.
    if (iLength < 2)
        return 0;
    if (pucBody[1] & 0x80)
        return 3;
    if (pucBody[1] >= MB_READ_COILS && pucBody[1] <= MB_READ_INPUT_REGISTERS)
        return iLength < 3 ? 0 : 3 + pucBody[2];
    return MaximumCount(pucBody[1]) ? 6 : MBF_FUNCTION;
}

// Answers how many more bytes to read before the reply could be complete: 0 when it is complete,
// or a negative MBF_ result when it never can be. For TCP, the first 7 bytes are asked for before
// the length field is trusted.
int mbf_ReplyBytesWanted(int iProtocol, const BYTE *pucFrame, int iLength)
{
    int iTotal;
    if (iProtocol == MB_TCP)
    {
        if (iLength < TCP_HEADER)
            return TCP_HEADER - iLength;
        // The protocol id must be 0, and the length must cover at least a unit id and a function
        // but no more than BODY_MAX.
        if (GetWord(pucFrame + 2) != 0 || GetWord(pucFrame + 4) < 2 || GetWord(pucFrame + 4) > BODY_MAX)
            return MBF_HEADER;
        iTotal = 6 + (int)GetWord(pucFrame + 4);
    }
    else if (iProtocol == MB_RTU)
    {
        int iBody = ReplyBodyLength(pucFrame, iLength);
        if (iBody <= 0)
            return iBody < 0 ? iBody : iLength < 2 ? 2 - iLength : 1;
        iTotal = iBody + 2;
    }
    else
    {
        // ASCII frames carry no length, so bytes are asked for one at a time until CR LF ends the
        // frame; MB_MAX_FRAME bytes without that ending is too long.
        if (iLength > 0 && pucFrame[0] != ':')
            return MBF_ENCODING;
        if (iLength >= 2 && pucFrame[iLength - 2] == '\r' && pucFrame[iLength - 1] == '\n')
            return 0;
        return iLength < MB_MAX_FRAME ? 1 : MBF_LONG;
    }
    return iLength > iTotal ? MBF_LONG : iTotal - iLength;
}

static int HexValue(BYTE ucDigit)
{
    if (ucDigit >= '0' && ucDigit <= '9')
        return ucDigit - '0';
    if (ucDigit >= 'A' && ucDigit <= 'F')
        return ucDigit - 'A' + 10;
    if (ucDigit >= 'a' && ucDigit <= 'f')
        return ucDigit - 'a' + 10;
    return -1;
}

// ":" hex digits (body and LRC) CR LF into the body; answers its length.
static int UnframeAscii(const BYTE *pucFrame, int iLength, BYTE *pucBody)
{
    // The count of hex pairs between ':' and CR LF, including the LRC. The shortest frame accepted
    // holds three encoded bytes.
    int iBytes = (iLength - 3) / 2;
    if (iLength < 1 + 2 * 3 + 2)
        return MBF_SHORT;
    if (pucFrame[0] != ':' || pucFrame[iLength - 2] != '\r' || pucFrame[iLength - 1] != '\n' || (iLength - 3) % 2)
        return MBF_ENCODING;
    // At most BODY_MAX body bytes plus the LRC, which fits the BODY_MAX + 1 buffer that
    // mbf_ParseReply hands in.
    if (iBytes > BODY_MAX + 1)
        return MBF_LONG;
    for (int i = 0; i < iBytes; i++)
    {
        int iHigh = HexValue(pucFrame[1 + 2 * i]), iLow = HexValue(pucFrame[2 + 2 * i]);
        if (iHigh < 0 || iLow < 0)
            return MBF_ENCODING;
        pucBody[i] = (BYTE)(iHigh << 4 | iLow);
    }
    // The LRC is checked over every byte but the last, and the answer is the body length without
    // the LRC.
    return mbf_Lrc(pucBody, iBytes - 1) == pucBody[iBytes - 1] ? iBytes - 1 : MBF_CHECKSUM;
}

// Checks the framing of a reply and finds its body (in the frame, or decoded
// into pucBuffer); answers the body's length or a negative MBF_ result.
static int Unframe(int iProtocol, const tModbusRequest *psRequest, const BYTE *pucFrame, int iLength,
                   BYTE *pucBuffer, const BYTE **ppucBody)
{
    *ppucBody = pucFrame;
    if (iProtocol == MB_TCP)
    {
        if (iLength < TCP_HEADER + 2)
            return MBF_SHORT;
        // The length field must match the frame exactly, and the transaction id must be the
        // request's, so a late reply to an earlier request is told apart.
        if (GetWord(pucFrame + 2) != 0 || GetWord(pucFrame + 4) < 2)
            return MBF_HEADER;
        int iCheck = SizeCheck(iLength, 6 + (int)GetWord(pucFrame + 4));
        if (iCheck != MBF_OK)
            return iCheck;
        if (GetWord(pucFrame) != psRequest->usTransaction)
            return MBF_TRANSACTION;
        *ppucBody = pucFrame + 6;
        return iLength - 6;
    }
    if (iProtocol == MB_RTU)
    {
        if (iLength < 5)
            return MBF_SHORT;
        // The CRC covers everything but its own two bytes; for RTU the body stays in place in the
        // frame.
        WORD usCrc = mbf_Crc16(pucFrame, iLength - 2);
        if (pucFrame[iLength - 2] != (BYTE)usCrc || pucFrame[iLength - 1] != (BYTE)(usCrc >> 8))
            return MBF_CHECKSUM;
        return iLength - 2;
    }
    *ppucBody = pucBuffer;
    return UnframeAscii(pucFrame, iLength, pucBuffer);
}

// Copies a read reply's data: bits as they come, registers from big-endian.
static void CopyData(BYTE ucFunction, const BYTE *pucData, int iBytes, void *pvData)
{
    if (IsBitFunction(ucFunction))
    {
        memcpy(pvData, pucData, (size_t)iBytes);
        return;
    }
    // The register count comes from iBytes / 2, and each big-endian pair becomes a WORD in host
    // order.
    for (int i = 0; i < iBytes / 2; i++)
        ((WORD *)pvData)[i] = (WORD)GetWord(pucData + 2 * i);
}

// Checks the body of a reply (unit id and PDU) against the request.
static int ParseBody(const tModbusRequest *psRequest, const BYTE *pucBody, int iBody, void *pvData,
                     BYTE *pucException)
{
    BYTE ucFunction = psRequest->ucFunction;
    if (iBody < 3)
        return MBF_SHORT;
    if (pucBody[0] != psRequest->ucUnitId)
        return MBF_UNIT;
    // The exception code is stored even when the size is wrong, though a wrong size answers
    // MBF_SHORT or MBF_LONG instead of MBF_EXCEPTION.
    if (pucBody[1] == (ucFunction | 0x80))
    {
        int iCheck = SizeCheck(iBody, 3);
        *pucException = pucBody[2];
        return iCheck != MBF_OK ? iCheck : MBF_EXCEPTION;
    }
    if (pucBody[1] != ucFunction)
        return MBF_FUNCTION;
    if (ucFunction <= MB_READ_INPUT_REGISTERS)
    {
        // The byte count must be the one the request implies: a request for 10 coils expects 2.
        // The data is copied only when the size is exact and pvData is given.
        int iBytes = DataBytes(ucFunction, psRequest->usCount);
        if (pucBody[2] != iBytes)
            return MBF_BYTE_COUNT;
        int iCheck = SizeCheck(iBody, 3 + iBytes);
        if (iCheck == MBF_OK && pvData)
            CopyData(ucFunction, pucBody + 3, iBytes, pvData);
        return iCheck;
    }
    // A write reply must echo body bytes 2 to 5 of the request: the address and the value for a
    // single write, or the address and the quantity for a multiple write. The request body is
    // rebuilt so the two can be compared.
    BYTE pucRequest[BODY_MAX];
    int iCheck = SizeCheck(iBody, 6);
    if (iCheck != MBF_OK)
        return iCheck;
    if (BuildBody(psRequest, pucRequest) < 0)
        return MBF_REQUEST;
    return memcmp(pucBody + 2, pucRequest + 2, 4) ? MBF_ECHO : MBF_OK;
}

int mbf_ParseReply(int iProtocol, const tModbusRequest *psRequest, const BYTE *pucFrame, int iLength,
                   void *pvData, BYTE *pucException)
{
    BYTE pucBuffer[BODY_MAX + 1];
    const BYTE *pucBody;
    // A null frame or a negative length answers MBF_SHORT, and anything longer than MB_MAX_FRAME
    // answers MBF_LONG.
    if (!pucFrame || iLength < 0 || iLength > MB_MAX_FRAME)
        return iLength > MB_MAX_FRAME ? MBF_LONG : MBF_SHORT;
    int iBody = Unframe(iProtocol, psRequest, pucFrame, iLength, pucBuffer, &pucBody);
    if (iBody < 0)
        return iBody;
    return ParseBody(psRequest, pucBody, iBody, pvData, pucException);
}

//-----------------------------------------------------------------------------
// The slave side.
//-----------------------------------------------------------------------------
int mbf_RequestBytesWanted(const BYTE *pucFrame, int iLength)
{
    // Handles TCP only, with the same header checks as on the reply side; RTU and ASCII requests
    // need their own means of finding where a frame ends.
    if (iLength < TCP_HEADER)
        return TCP_HEADER - iLength;
    if (GetWord(pucFrame + 2) != 0 || GetWord(pucFrame + 4) < 2 || GetWord(pucFrame + 4) > BODY_MAX)
        return MBF_HEADER;
    int iTotal = 6 + (int)GetWord(pucFrame + 4);
    return iLength > iTotal ? MBF_LONG : iTotal - iLength;
}

// The data part of a request body that the function needs after its address
// (count or value), checked; answers MBF_OK or the exception code.
static int ParseRequestData(const BYTE *pucBody, int iBody, tModbusRequest *psRequest)
{
    BYTE ucFunction = psRequest->ucFunction;
    // The word after the address: the value for single writes, or the quantity for reads and
    // multiple writes.
    unsigned uValue = GetWord(pucBody + 4);
    if (ucFunction == MB_WRITE_SINGLE_COIL || ucFunction == MB_WRITE_SINGLE_REGISTER)
    {
        psRequest->usCount = 1;
        // pvData points into the caller's frame, so the frame must outlive any use of the request.
        // The value stays as its two raw big-endian bytes, which mbf_BuildReply copies back as the
        // echo.
        psRequest->pvData = pucBody + 4;
        // A single coil value may only be 0xFF00 or 0x0000, and a single write body must be
        // exactly 6 bytes.
        if (iBody != 6 || (ucFunction == MB_WRITE_SINGLE_COIL && uValue != 0xFF00 && uValue != 0))
            return MBX_ILLEGAL_VALUE;
        return MBF_OK;
    }
    psRequest->usCount = (WORD)uValue;
    if (uValue < 1 || (int)uValue > MaximumCount(ucFunction))
        return MBX_ILLEGAL_VALUE;
    if (ucFunction == MB_WRITE_MULTIPLE_COILS || ucFunction == MB_WRITE_MULTIPLE_REGISTERS)
    {
        int iBytes = DataBytes(ucFunction, (int)uValue);
        // The data stays packed in the frame: coils as bytes, registers as big-endian pairs that
        // are not converted to WORDs.
        psRequest->pvData = pucBody + 7;
        if (iBody < 7 || pucBody[6] != iBytes || iBody != 7 + iBytes)
            return MBX_ILLEGAL_VALUE;
        return MBF_OK;
    }
    // A read request is exactly unit, function, address and quantity.
    return iBody == 6 ? MBF_OK : MBX_ILLEGAL_VALUE;
}

// Reads a request body (unit id and PDU); answers MBF_OK or MBF_EXCEPTION.
static int ParseRequestBody(const BYTE *pucBody, int iBody, tModbusRequest *psRequest, BYTE *pucException)
{
    int iCode;
    psRequest->ucUnitId = pucBody[0];
    psRequest->ucFunction = pucBody[1];
    // The fields are cleared first, so a failed parse leaves no values from an earlier request.
    psRequest->usAddress = 0;
    psRequest->usCount = 0;
    psRequest->pvData = 0;
    if (!MaximumCount(pucBody[1]))
        iCode = MBX_ILLEGAL_FUNCTION;
    else if (iBody < 6)
        iCode = MBX_ILLEGAL_VALUE;
    else
    {
        psRequest->usAddress = (WORD)GetWord(pucBody + 2);
        iCode = ParseRequestData(pucBody, iBody, psRequest);
        // A range past address 65535 is an address fault rather than a value fault: address 65530
        // with a count of 10 makes 65540.
        if (iCode == MBF_OK && psRequest->usAddress + psRequest->usCount > 65536)
            iCode = MBX_ILLEGAL_ADDRESS;
    }
    *pucException = (BYTE)iCode;
    return iCode == MBF_OK ? MBF_OK : MBF_EXCEPTION;
}

int mbf_ParseRequest(int iProtocol, const BYTE *pucFrame, int iLength, tModbusRequest *psRequest,
                     BYTE *pucException)
{
    *pucException = 0;
    if (!pucFrame || iLength < 0)
        return MBF_SHORT;
    if (iProtocol == MB_TCP)
    {
        int iWanted = mbf_RequestBytesWanted(pucFrame, iLength);
        // A frame still too short answers MBF_SHORT; header and length faults pass through as they
        // are.
        if (iWanted != 0)
            return iWanted > 0 ? MBF_SHORT : iWanted;
        psRequest->usTransaction = (WORD)GetWord(pucFrame);
        return ParseRequestBody(pucFrame + 6, iLength - 6, psRequest, pucException);
    }
    // Only TCP and RTU frames are parsed here; mbf_AsciiToRtu turns an ASCII frame into an RTU
    // frame that this function accepts.
    if (iProtocol != MB_RTU)
        return MBF_REQUEST;
    // Four bytes are the least an RTU frame can have: unit, function and two CRC bytes.
    if (iLength < 4)
        return MBF_SHORT;
    if (iLength > 2 + BODY_MAX)
        return MBF_LONG;
    WORD usCrc = mbf_Crc16(pucFrame, iLength - 2);
    if (pucFrame[iLength - 2] != (BYTE)usCrc || pucFrame[iLength - 1] != (BYTE)(usCrc >> 8))
        return MBF_CHECKSUM;
    // RTU has no transaction id; 0 is stored so the field is never left unset.
    psRequest->usTransaction = 0;
    return ParseRequestBody(pucFrame, iLength - 2, psRequest, pucException);
}

// Decodes an ASCII frame in place and appends the CRC, answering the RTU length; a 17-character
// read frame becomes 6 body bytes plus 2, for 8.
int mbf_AsciiToRtu(BYTE *pucFrame, int iLength)
{
    if (!pucFrame || iLength > MB_MAX_FRAME)
        return pucFrame ? MBF_LONG : MBF_SHORT;
    // Each body byte lands before the two digits it comes from: decoding in place is safe.
    int iBody = UnframeAscii(pucFrame, iLength, pucFrame);
    if (iBody < 0)
        return iBody;
    WORD usCrc = mbf_Crc16(pucFrame, iBody);
    pucFrame[iBody] = (BYTE)usCrc;
    pucFrame[iBody + 1] = (BYTE)(usCrc >> 8);
    return iBody + 2;
}

// The body of a read reply: byte count and data (registers to big-endian).
static int BuildReadReplyBody(const tModbusRequest *psRequest, const void *pvData, BYTE *pucBody)
{
    int iBytes = DataBytes(psRequest->ucFunction, psRequest->usCount);
    // The function code and byte count take two of the PDU's bytes, so the data may be at most
    // MB_MAX_PDU - 2 bytes.
    if (!pvData || iBytes > MB_MAX_PDU - 2)
        return MBF_REQUEST;
    pucBody[2] = (BYTE)iBytes;
    if (IsBitFunction(psRequest->ucFunction))
        memcpy(pucBody + 3, pvData, (size_t)iBytes);
    else
        for (int i = 0; i < psRequest->usCount; i++)
            PutWord(pucBody + 3 + 2 * i, ((const WORD *)pvData)[i]);
    return 3 + iBytes;
}

int mbf_BuildReply(int iProtocol, const tModbusRequest *psRequest, const void *pvData, BYTE *pucFrame, int iSize)
{
    BYTE pucBody[BODY_MAX];
    BYTE ucFunction = psRequest->ucFunction;
    // The default of 6 covers the write echoes: unit, function, address, and the value or
    // quantity.
    int iBody = 6;
    if (!MaximumCount(ucFunction))
        return MBF_REQUEST;
    pucBody[0] = psRequest->ucUnitId;
    pucBody[1] = ucFunction;
    if (ucFunction <= MB_READ_INPUT_REGISTERS)
        iBody = BuildReadReplyBody(psRequest, pvData, pucBody);
    else if (ucFunction == MB_WRITE_SINGLE_COIL || ucFunction == MB_WRITE_SINGLE_REGISTER)
    {
        if (!psRequest->pvData)
            return MBF_REQUEST;
        PutWord(pucBody + 2, psRequest->usAddress);
        // The two raw bytes that mbf_ParseRequest left in pvData are already big-endian, so they
        // are echoed unchanged.
        memcpy(pucBody + 4, psRequest->pvData, 2);
    }
    else
    {
        PutWord(pucBody + 2, psRequest->usAddress);
        PutWord(pucBody + 4, psRequest->usCount);
    }
    if (iBody < 0)
        return iBody;
    return Frame(iProtocol, psRequest->usTransaction, pucBody, iBody, pucFrame, iSize);
}

int mbf_BuildException(int iProtocol, const tModbusRequest *psRequest, BYTE ucException, BYTE *pucFrame,
                       int iSize)
{
    // The exception body is unit, function with bit 7 set, and the code, framed like any other
    // body.
    BYTE pucBody[3] = {psRequest->ucUnitId, (BYTE)(psRequest->ucFunction | 0x80), ucException};
    return Frame(iProtocol, psRequest->usTransaction, pucBody, 3, pucFrame, iSize);
}
