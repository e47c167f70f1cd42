//*****************************************************************************
// gr_string.c - Text drawing and measuring with the context's bitmap font.
//*****************************************************************************
#include "gr_internal.h"

// Byte 0 is the glyph's width. Its bits follow row after row, top bit first, with no padding
// between rows: at width 5, row 1 column 0 is bit 5, mask 0x04 of byte 0. Clear bits leave the
// pixel as it was.
static void GlyphDraw(const tContext *pContext, const unsigned char *pucGlyph, long lX, long lY)
{
    unsigned int uiWidth = pucGlyph[0];
    const unsigned char *pucBits = pucGlyph + 1;
    unsigned long ulBit = 0;
    for (long lRow = 0; lRow < pContext->pFont->ucHeight; lRow++)
        for (unsigned int uiColumn = 0; uiColumn < uiWidth; uiColumn++, ulBit++)
            if (pucBits[ulBit / 8] & (0x80u >> (ulBit % 8)))
                GrPixelDraw(pContext, lX + (long)uiColumn, lY + lRow);
}

void GrStringDraw(const tContext *pContext, const char *pcString, long lLength,
                  long lX, long lY, unsigned long bOpaque)
{
    const tFont *pFont = pContext->pFont;
    unsigned long ulCodePoint;
    int iUsed;
    if (!pFont || !pcString)
        return;
    // FontNextCodePoint reports how many bytes the code point used; a result of 0 or less ends the
    // string.
    while ((iUsed = FontNextCodePoint(pcString, lLength, &ulCodePoint)) > 0)
    {
        const unsigned char *pucGlyph = FontGlyphBits(pFont, FontGlyphIndex(pFont, ulCodePoint));
        pcString += iUsed;
        // Only a positive length is counted down; any other value is passed on unchanged.
        if (lLength > 0)
            lLength -= iUsed;
        // A character without a glyph draws nothing and does not move the pen.
        if (!pucGlyph)
            continue;
        // Opaque text first paints the glyph's box in the background colour, since the glyph draws
        // only its set bits.
        if (bOpaque)
            GrRectFillBackground(pContext, lX, lY, lX + pucGlyph[0] - 1, lY + pFont->ucHeight - 1);
        GlyphDraw(pContext, pucGlyph, lX, lY);
        lX += pucGlyph[0];
    }
}

long GrStringWidthGet(const tContext *pContext, const char *pcString, long lLength)
{
    const tFont *pFont = pContext->pFont;
    unsigned long ulCodePoint;
    long lWidth = 0;
    int iUsed;
    if (!pFont || !pcString)
        return 0;
    while ((iUsed = FontNextCodePoint(pcString, lLength, &ulCodePoint)) > 0)
    {
        // Adds the width reported for each glyph index, walking the string the same way
        // GrStringDraw does.
        lWidth += (long)FontGlyphWidth(pFont, FontGlyphIndex(pFont, ulCodePoint));
        pcString += iUsed;
        if (lLength > 0)
            lLength -= iUsed;
    }
    return lWidth;
}

long GrStringHeightGet(const tContext *pContext)
{
    return pContext->pFont ? pContext->pFont->ucHeight : 0;
}
