//*****************************************************************************
// modbus_slave_tags.c - Keeps the tags of the panel's own slave devices and
// the slave's coil and register buffers in step.
//
// A device polling function calls these once a channel on every pass: what
// the panel wrote to the tag since the last pass (its pending device write)
// goes into the buffer, where a master reads it; otherwise what the buffer
// holds (a master may have written it) goes into the tag when they differ.
// A register holds 16 bits: a tag agrees with it when its low 16 bits do, and
// takes a register's value as an unsigned number (a signed 16-bit tag as a
// signed one).
//*****************************************************************************
#include "hmi_modbus.h"

int hmi_SlaveBit(void *pvBits, int iBits, int iBit, PVAR pTag)
{
    if (!pvBits || !pTag || iBit < 0 || iBit >= iBits)
        return 0;
    BYTE *pucByte = (BYTE *)pvBits + iBit / 8;
    const BYTE ucMask = (BYTE)(1u << (iBit % 8));
    if (hmi_VarTakeWrite(pTag))
    {
        const BYTE ucBefore = *pucByte;
        *pucByte = pTag->iValue ? (BYTE)(ucBefore | ucMask) : (BYTE)(ucBefore & ~ucMask);
        return *pucByte != ucBefore;
    }
    const int iValue = (*pucByte & ucMask) != 0;
    if ((pTag->iValue != 0) == iValue)
        return 0;
    return hmi_VarSet(pTag, iValue);
}

int hmi_SlaveWord(WORD *pusWords, int iWords, int iIndex, PVAR pTag)
{
    if (!pusWords || !pTag || iIndex < 0 || iIndex >= iWords)
        return 0;
    WORD *pusWord = pusWords + iIndex;
    const WORD usTag = (WORD)pTag->iValue;
    if (hmi_VarTakeWrite(pTag))
    {
        const int bChanged = *pusWord != usTag;
        *pusWord = usTag;
        return bChanged;
    }
    if (*pusWord == usTag)
        return 0;
    return hmi_VarSet(pTag, (int)*pusWord);
}
