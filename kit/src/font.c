//*****************************************************************************
// font.c - Glyph lookup in bitmap fonts and UTF-8 decoding.
//*****************************************************************************
#include "hmi_font.h"

// Maps code points to glyphs in block-indexed bitmap fonts and decodes UTF-8 text one code point
// at a time. Each block maps uiCount code points from uiFirst onto consecutive glyphs from
// uiGlyph. FontGlyphBits finds a glyph's bytes through the offset table, and FontGlyphWidth reads
// the width from the first of them. Only the 1-bpp format yields glyph data; other formats give
// null and width 0.
static unsigned int GlyphCount(const tFont *pFont)
{
    unsigned int uiCount = 0;
    for (unsigned int i = 0; i < pFont->usBlocks; i++)
    {
        // The total is the highest uiGlyph plus uiCount over the blocks, so block order does not
        // matter; with no blocks it is 0.
        unsigned int uiEnd = pFont->psBlocks[i].uiGlyph + pFont->psBlocks[i].uiCount;
        if (uiEnd > uiCount)
            uiCount = uiEnd;
    }
    return uiCount;
}

unsigned int FontGlyphIndex(const tFont *pFont, unsigned long ulCodePoint)
{
    for (unsigned int i = 0; i < pFont->usBlocks; i++)
    {
        const tFontBlock *psBlock = &pFont->psBlocks[i];
        // The subtraction checks the range without overflow; e.g. a block with first 0x20, count
        // 95 and glyph 0 maps 'A' (0x41) to glyph 33. Unmapped code points give usDefault.
        if (ulCodePoint >= psBlock->uiFirst && ulCodePoint - psBlock->uiFirst < psBlock->uiCount)
            return psBlock->uiGlyph + (unsigned int)(ulCodePoint - psBlock->uiFirst);
    }
    return pFont->usDefault;
}

const unsigned char *FontGlyphBits(const tFont *pFont, unsigned int uiGlyph)
{
    // A null font, a format other than 1-bpp, or a glyph past the last block end all give null.
    if (!pFont || pFont->ucFormat != FONT_FMT_1BPP || uiGlyph >= GlyphCount(pFont))
        return 0;
    return pFont->pucData + pFont->puiOffset[uiGlyph];
}

unsigned int FontGlyphWidth(const tFont *pFont, unsigned int uiGlyph)
{
    const unsigned char *pucGlyph = FontGlyphBits(pFont, uiGlyph);
    return pucGlyph ? pucGlyph[0] : 0;
}

// Lead byte: the number of continuation bytes and the bits it contributes.
static int Utf8Lead(unsigned char ucByte, unsigned long *pulBits)
{
    if (ucByte < 0x80)
    {
        *pulBits = ucByte;
        return 0;
    }
    // Lead bytes C0 and C1 are refused because they could only encode ASCII in two bytes.
    if ((ucByte & 0xE0) == 0xC0 && ucByte >= 0xC2)
    {
        *pulBits = ucByte & 0x1F;
        return 1;
    }
    if ((ucByte & 0xF0) == 0xE0)
    {
        *pulBits = ucByte & 0x0F;
        return 2;
    }
    // Lead bytes above F4 would exceed U+10FFFF.
    if ((ucByte & 0xF8) == 0xF0 && ucByte <= 0xF4)
    {
        *pulBits = ucByte & 0x07;
        return 3;
    }
    return -1;
}

int FontNextCodePoint(const char *pcText, long lLength, unsigned long *pulCodePoint)
{
    const unsigned char *pucText = (const unsigned char *)pcText;
    // A negative length means the text runs to its terminating zero byte; a zero length or a zero
    // byte ends the text and returns 0.
    if (lLength == 0 || pucText[0] == 0)
        return 0;
    unsigned long ulBits;
    int iMore = Utf8Lead(pucText[0], &ulBits);
    static const unsigned long s_pulMinimum[] = {0, 0x80, 0x800, 0x10000};
    // Bad lead bytes, and sequences cut off by the length, consume one byte and yield U+FFFD, so
    // the caller always advances.
    if (iMore < 0 || (lLength >= 0 && lLength <= iMore))
    {
        *pulCodePoint = 0xFFFD;
        return 1;
    }
    for (int i = 1; i <= iMore; i++)
    {
        if ((pucText[i] & 0xC0) != 0x80)
        {
            *pulCodePoint = 0xFFFD;
            return 1;
        }
        ulBits = (ulBits << 6) | (pucText[i] & 0x3F);
    }
    // Rejects overlong forms, values above U+10FFFF and surrogates; e.g. E0 80 80 decodes to 0,
    // which is below 0x800, so it gives U+FFFD and consumes one byte.
    if (ulBits < s_pulMinimum[iMore] || ulBits > 0x10FFFF || (ulBits >= 0xD800 && ulBits <= 0xDFFF))
    {
        *pulCodePoint = 0xFFFD;
        return 1;
    }
    *pulCodePoint = ulBits;
    return iMore + 1;
}
