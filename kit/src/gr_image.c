//*****************************************************************************
// gr_image.c - Drawing the panel's image byte arrays (docs/image-format.md):
// 1, 4 and 8 bits per pixel with a palette, plain or compressed, 16-bit
// RGB565, each with or without a transparent colour.
//
// A compressed image is checked before anything is drawn: a reference before
// the start of the output makes it invalid, and an invalid image draws
// nothing. A pixel whose palette index lies outside the palette is skipped.
//*****************************************************************************
#include "gr_internal.h"

// A reference reaches at most 4096 bytes back (a 12-bit offset plus one), so a ring of the last
// 4096 output bytes holds every byte a reference can copy.
#define IMAGE_WINDOW 4096
// Palette index that marks "no transparent colour".
#define IMAGE_NO_INDEX 255

// Header fields of one image. pucData points at the first byte of pixel data, past the header and
// the palette.
typedef struct
{
    int iBpp;                   // 1, 4, 8 or 16
    int bCompressed;
    int bTransparent;
    unsigned int uiTransparent; // pixel value, palette index or RGB565 value
    long lWidth, lHeight;
    unsigned long ulStride;     // bytes per row
    unsigned long pulColor[2];  // 1 bit per pixel: colours A and B
    const unsigned char *pucPalette;
    unsigned int uiEntries;
    const unsigned char *pucData;
} tImageInfo;

// Bytes of the pixel data, plain or decompressed.
typedef struct
{
    const unsigned char *pucIn;
    unsigned long ulInLeft;
    int bCompressed;
    // ucFlags holds the flag byte of the current group of eight items, shifted so that its next
    // bit is the top bit. iItems counts the items of that group not yet read.
    unsigned char ucFlags;
    int iItems;
    // iCopyLeft and ulCopyOffset describe the reference being copied: the bytes still to copy, and
    // how far back in the output they come from.
    int iCopyLeft;
    unsigned long ulCopyOffset;
    // ulProduced counts all output bytes, and its remainder modulo IMAGE_WINDOW is the next write
    // position in pucWindow.
    unsigned long ulProduced;
    unsigned char pucWindow[IMAGE_WINDOW];
} tImageSource;

// One decoder is shared by DataIsComplete and drawing. Each restarts it with SourceStart, so the
// check has to finish before drawing starts.
static tImageSource g_sSource;

// Little-endian 16-bit value.
static unsigned int Word(const unsigned char *pucBytes)
{
    return (unsigned int)pucBytes[0] | ((unsigned int)pucBytes[1] << 8);
}

// Colours are stored as blue, green, red bytes, and the result is 0xRRGGBB.
static unsigned long Bgr(const unsigned char *pucBytes)
{
    return ((unsigned long)pucBytes[2] << 16) | ((unsigned long)pucBytes[1] << 8) | pucBytes[0];
}

static unsigned long Rgb565ToRgb(unsigned int uiValue)
{
    unsigned long ulR = (uiValue >> 11) & 0x1F, ulG = (uiValue >> 5) & 0x3F, ulB = uiValue & 0x1F;
    return ((ulR << 3 | ulR >> 2) << 16) | ((ulG << 2 | ulG >> 4) << 8) | (ulB << 3 | ulB >> 2);
}

static int HeaderFits(unsigned long ulNeeded, unsigned long ulLength)
{
    return ulNeeded <= ulLength;
}

// Width and height are 16-bit little-endian values at ulAt. A row takes whole bytes, so 10 pixels
// give a stride of 5 at 4 bits and 2 at 1 bit.
static int ParseSize(const unsigned char *pucImage, unsigned long ulAt, unsigned long ulLength, tImageInfo *psInfo)
{
    if (!HeaderFits(ulAt + 4, ulLength))
        return -1;
    psInfo->lWidth = Word(pucImage + ulAt);
    psInfo->lHeight = Word(pucImage + ulAt + 2);
    psInfo->ulStride = ((unsigned long)psInfo->lWidth * (unsigned long)psInfo->iBpp + 7) / 8;
    return 0;
}

// Layout: the format byte; with transparency, a 0x0F byte and the transparent RGB565 value; then
// the size; then the pixels as 16-bit little-endian values. The compression bit is not read for
// this format.
static int ParseHiColor(const unsigned char *pucImage, unsigned long ulLength, tImageInfo *psInfo)
{
    unsigned long ulAt = 1;
    psInfo->iBpp = 16;
    if (psInfo->bTransparent)
    {
        if (!HeaderFits(4, ulLength) || pucImage[1] != 0x0F)
            return -1;
        psInfo->uiTransparent = Word(pucImage + 2);
        ulAt = 4;
    }
    if (ParseSize(pucImage, ulAt, ulLength, psInfo))
        return -1;
    psInfo->pucData = pucImage + ulAt + 4;
    return 0;
}

// Layout: format byte, flag byte, colours A and B at bytes 2 and 5, size at byte 8, pixels from
// byte 12. Flag bit 16 swaps which colour a 0 bit draws. Flag bit 1 gives the bit value that is
// transparent when the format has its transparency bit set.
static int ParseOneBit(const unsigned char *pucImage, unsigned long ulLength, tImageInfo *psInfo)
{
    if (!HeaderFits(8, ulLength))
        return -1;
    unsigned char ucFlag = pucImage[1];
    int bSwapped = (ucFlag & 16) != 0;
    psInfo->pulColor[bSwapped ? 1 : 0] = Bgr(pucImage + 2);
    psInfo->pulColor[bSwapped ? 0 : 1] = Bgr(pucImage + 5);
    psInfo->uiTransparent = ucFlag & 1;
    if (ParseSize(pucImage, 8, ulLength, psInfo))
        return -1;
    psInfo->pucData = pucImage + 12;
    return 0;
}

// Layout: the format byte; with transparency, the bytes 15 and 255 and then the transparent index;
// the size; one byte holding the entry count minus one; then 3 bytes per entry. Without
// transparency and with a count byte of 15, there are 16 entries at byte 6 and the pixels start at
// byte 54.
static int ParsePalette(const unsigned char *pucImage, unsigned long ulLength, tImageInfo *psInfo)
{
    unsigned long ulAt = 1;
    psInfo->uiTransparent = IMAGE_NO_INDEX;
    if (psInfo->bTransparent)
    {
        if (!HeaderFits(4, ulLength) || pucImage[1] != 15 || pucImage[2] != 255)
            return -1;
        psInfo->uiTransparent = pucImage[3];
        ulAt = 4;
    }
    if (ParseSize(pucImage, ulAt, ulLength, psInfo) || !HeaderFits(ulAt + 5, ulLength))
        return -1;
    psInfo->uiEntries = pucImage[ulAt + 4] + 1u;
    psInfo->pucPalette = pucImage + ulAt + 5;
    // The whole palette must fit in the given length. The pixel data itself is checked by
    // DataIsComplete.
    if (!HeaderFits(ulAt + 5 + 3 * psInfo->uiEntries, ulLength))
        return -1;
    psInfo->pucData = psInfo->pucPalette + 3 * psInfo->uiEntries;
    return 0;
}

static int ParseImage(const unsigned char *pucImage, unsigned long ulLength, tImageInfo *psInfo)
{
    // Cleared first, so every field the parsers leave alone, such as bCompressed, reads as 0.
    memset(psInfo, 0, sizeof(*psInfo));
    if (!pucImage || !HeaderFits(1, ulLength))
        return -1;
    unsigned char ucFormat = pucImage[0];
    psInfo->bTransparent = (ucFormat & 0x20) != 0;
    // Bit 0x20 is transparency and bit 0x80 is compression. With those two ignored, 16-bit colour
    // is selected only when the remaining bits are exactly 0x10.
    if ((ucFormat & 0x5F) == 0x10)
        return ParseHiColor(pucImage, ulLength, psInfo);
    psInfo->iBpp = ucFormat & 0x0F;
    psInfo->bCompressed = (ucFormat & 0x80) != 0;
    // Palette and 1-bit formats must not have bit 0x10 or 0x40 set, and their low nibble must be
    // 1, 4 or 8.
    if ((ucFormat & 0x50) != 0)
        return -1;
    if (psInfo->iBpp == 1)
        return ParseOneBit(pucImage, ulLength, psInfo);
    if (psInfo->iBpp == 4 || psInfo->iBpp == 8)
        return ParsePalette(pucImage, ulLength, psInfo);
    return -1;
}

// ulInLeft limits how many input bytes may be read. The window is not cleared, since
// StartReference never lets a copy reach bytes not yet produced in this run.
static void SourceStart(tImageSource *psSource, const tImageInfo *psInfo, unsigned long ulInLeft)
{
    psSource->pucIn = psInfo->pucData;
    psSource->ulInLeft = ulInLeft;
    psSource->bCompressed = psInfo->bCompressed;
    psSource->iItems = 0;
    psSource->iCopyLeft = 0;
    psSource->ulProduced = 0;
}

static int SourceRead(tImageSource *psSource)
{
    if (!psSource->ulInLeft)
        return -1;
    psSource->ulInLeft--;
    return *psSource->pucIn++;
}

// Every output byte goes through here so that later references can copy it.
static int Produce(tImageSource *psSource, unsigned char ucByte)
{
    psSource->pucWindow[psSource->ulProduced++ % IMAGE_WINDOW] = ucByte;
    return ucByte;
}

// Reads two bytes. The low nibble of the first, plus 3, is the length (3 to 18); its high nibble
// with the second byte, plus 1, is the offset (1 to 4096). Bytes 0x25 0x10 copy 8 bytes from 529
// back. An offset beyond the bytes produced so far makes the image invalid.
static int StartReference(tImageSource *psSource)
{
    int iB0 = SourceRead(psSource), iB1 = SourceRead(psSource);
    if (iB0 < 0 || iB1 < 0)
        return -1;
    psSource->iCopyLeft = (iB0 & 0x0F) + 3;
    psSource->ulCopyOffset = ((unsigned long)(iB0 >> 4) << 8 | (unsigned long)iB1) + 1;
    return psSource->ulCopyOffset > psSource->ulProduced ? -1 : 0;
}

// The next byte of pixel data, or -1 when the data is broken or ends.
static int SourceNext(tImageSource *psSource)
{
    if (!psSource->bCompressed)
        return SourceRead(psSource);
    // A flag byte comes before each group of eight items and is read from its top bit down: a 0
    // bit is one literal byte, a 1 bit is a reference.
    if (psSource->iCopyLeft == 0)
    {
        if (psSource->iItems == 0)
        {
            int iFlags = SourceRead(psSource);
            if (iFlags < 0)
                return -1;
            psSource->ucFlags = (unsigned char)iFlags;
            psSource->iItems = 8;
        }
        int bReference = (psSource->ucFlags & 0x80) != 0;
        psSource->ucFlags <<= 1;
        psSource->iItems--;
        if (!bReference)
        {
            int iByte = SourceRead(psSource);
            return iByte < 0 ? -1 : Produce(psSource, (unsigned char)iByte);
        }
        if (StartReference(psSource))
            return -1;
    }
    // Copies one byte per call from ulCopyOffset back. An offset smaller than the length repeats
    // bytes just produced, so offset 1 with length 5 repeats the last byte five times.
    psSource->iCopyLeft--;
    return Produce(psSource, psSource->pucWindow[(psSource->ulProduced - psSource->ulCopyOffset) % IMAGE_WINDOW]);
}

// Uncompressed data only needs stride times height bytes. Compressed data is decoded in full,
// which checks every reference and that the input does not run out; bytes after the last pixel are
// ignored.
static int DataIsComplete(const tImageInfo *psInfo, unsigned long ulInLeft)
{
    unsigned long ulTotal = psInfo->ulStride * (unsigned long)psInfo->lHeight;
    if (!psInfo->bCompressed)
        return ulTotal <= ulInLeft;
    SourceStart(&g_sSource, psInfo, ulInLeft);
    for (unsigned long i = 0; i < ulTotal; i++)
        if (SourceNext(&g_sSource) < 0)
            return 0;
    return 1;
}

int GrImageCheck(const unsigned char *pucImage, unsigned long ulLength, long *plWidth, long *plHeight)
{
    tImageInfo sInfo;
    if (ParseImage(pucImage, ulLength, &sInfo))
        return -1;
    // Header length, so that the data check is given only the bytes that follow the header.
    unsigned long ulHeader = (unsigned long)(sInfo.pucData - pucImage);
    if (!DataIsComplete(&sInfo, ulLength - ulHeader))
        return -1;
    if (plWidth)
        *plWidth = sInfo.lWidth;
    if (plHeight)
        *plHeight = sInfo.lHeight;
    return 0;
}

// For 1-bit images the value is 0 or 1 and picks one of two colours. For palettes, an index at or
// past uiEntries is dropped. Transparency compares the raw value before any lookup.
static void PalettePixel(const tContext *pContext, const tImageInfo *psInfo, long lX, long lY, unsigned int uiValue)
{
    if (psInfo->bTransparent && uiValue == psInfo->uiTransparent)
        return;
    if (psInfo->iBpp == 1)
        GrPixelDrawRGB(pContext, lX, lY, psInfo->pulColor[uiValue]);
    else if (uiValue < psInfo->uiEntries)
        GrPixelDrawRGB(pContext, lX, lY, Bgr(psInfo->pucPalette + 3 * uiValue));
}

static void DrawPaletteRows(const tContext *pContext, const tImageInfo *psInfo, long lX, long lY)
{
    // Mask for one pixel's bits: 1, 15 or 255.
    unsigned int uiMask = (1u << psInfo->iBpp) - 1;
    for (long lRow = 0; lRow < psInfo->lHeight; lRow++)
    {
        long lColumn = 0;
        // Each row starts on a byte boundary. Pixels are taken from the top bits of each byte
        // first, and bits past the last column of a row are read but not drawn. A 4-bit row of
        // width 3 stored as 0x12 0x30 draws indices 1, 2 and 3.
        for (unsigned long ulByte = 0; ulByte < psInfo->ulStride; ulByte++)
        {
            int iByte = SourceNext(&g_sSource);
            if (iByte < 0)
                return;
            for (int iShift = 8 - psInfo->iBpp; iShift >= 0 && lColumn < psInfo->lWidth; iShift -= psInfo->iBpp)
                PalettePixel(pContext, psInfo, lX + lColumn++, lY + lRow, ((unsigned int)iByte >> iShift) & uiMask);
        }
    }
}

static void DrawHiColorRows(const tContext *pContext, const tImageInfo *psInfo, long lX, long lY)
{
    // 16-bit pixels are read in place, 2 bytes each, without the decoder. Transparency compares
    // the stored RGB565 value.
    const unsigned char *pucPixel = psInfo->pucData;
    for (long lRow = 0; lRow < psInfo->lHeight; lRow++)
        for (long lColumn = 0; lColumn < psInfo->lWidth; lColumn++, pucPixel += 2)
        {
            unsigned int uiValue = Word(pucPixel);
            if (!psInfo->bTransparent || uiValue != psInfo->uiTransparent)
                GrPixelDrawRGB(pContext, lX + lColumn, lY + lRow, Rgb565ToRgb(uiValue));
        }
}

// True when the image's box, width by height pixels from (lX, lY), misses the inclusive clip
// region. An image at x -10 with width 10 ends at x -1, so it misses a clip starting at 0.
static int OutsideClip(const tContext *pContext, const tImageInfo *psInfo, long lX, long lY)
{
    const tRectangle *pClip = &pContext->sClipRegion;
    return lX > pClip->sXMax || lY > pClip->sYMax ||
           lX + psInfo->lWidth <= pClip->sXMin || lY + psInfo->lHeight <= pClip->sYMin;
}

void GrImageDraw(const tContext *pContext, const unsigned char *pucImage, long lX, long lY)
{
    tImageInfo sInfo;
    // No length is passed in, so ~0UL leaves the header checks without a bound.
    if (!hmi_DrawingsEnabled() || ParseImage(pucImage, ~0UL, &sInfo) || OutsideClip(pContext, &sInfo, lX, lY))
        return;
    if (sInfo.iBpp == 16)
    {
        DrawHiColorRows(pContext, &sInfo, lX, lY);
        return;
    }
    // Decoding in full first means a compressed image with a bad reference draws nothing rather
    // than part of a picture.
    if (!DataIsComplete(&sInfo, ~0UL))
        return;
    // Restarted because the check above left the shared decoder at the end of the data.
    SourceStart(&g_sSource, &sInfo, ~0UL);
    DrawPaletteRows(pContext, &sInfo, lX, lY);
}
