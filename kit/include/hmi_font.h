//*****************************************************************************
// hmi_font.h - Bitmap fonts.
//
// A font is one constant tFont object. Glyphs are grouped in blocks of
// consecutive code points (so a font may hold Latin, Cyrillic and CJK parts);
// every glyph is stored at the font's full cell height:
//   one byte: advance width w in pixels,
//   then w × height bits, row by row from the top, each row from the left,
//   the most significant bit of each byte first, the last byte padded with 0.
// puiOffset[g] is where glyph g starts in pucData. Text is UTF-8.
//
// Fonts are named "g_sFont" + family + size (+ "b", "i" or "bi") and reached
// through "g_pFont" + the same, a macro that gives the object's address so
// that widget initialisers can use it.
//*****************************************************************************
#ifndef HMI_FONT_H
#define HMI_FONT_H

#include "hmi_types.h"

HMI_BEGIN_DECLS

#define FONT_FMT_1BPP 1

typedef struct tFontBlock
{
    unsigned int uiFirst;   // first code point of the block
    unsigned int uiCount;   // code points in the block
    unsigned int uiGlyph;   // glyph index of the block's first code point
} tFontBlock;

typedef struct tFont
{
    unsigned char ucFormat;         // FONT_FMT_1BPP
    unsigned char ucHeight;         // cell height in pixels
    unsigned char ucBaseline;       // rows from the cell top to the baseline
    unsigned char ucMaxWidth;       // widest advance
    unsigned short usBlocks;        // entries of psBlocks
    unsigned short usDefault;       // glyph drawn for code points not in the font
    const tFontBlock *psBlocks;
    const unsigned int *puiOffset;  // one entry per glyph
    const unsigned char *pucData;
} tFont;

// The kit's built-in font: 6 × 10 cells, printable ASCII.
extern const tFont g_sFontFixed6x10;
#define g_pFontFixed6x10 (&g_sFontFixed6x10)

// Glyph lookup: the glyph index of a code point (the default glyph when the
// font lacks it), its advance, and its bits (0 for a broken font).
unsigned int FontGlyphIndex(const tFont *pFont, unsigned long ulCodePoint);
unsigned int FontGlyphWidth(const tFont *pFont, unsigned int uiGlyph);
const unsigned char *FontGlyphBits(const tFont *pFont, unsigned int uiGlyph);

// Decodes one UTF-8 character of the text (at most lLength bytes; -1: up to
// the terminating zero); answers the bytes used (0 at the end). A malformed
// sequence yields U+FFFD and consumes one byte.
int FontNextCodePoint(const char *pcText, long lLength, unsigned long *pulCodePoint);

HMI_END_DECLS

// The panel fonts: the kit's build renders them from the font table into its
// own sources and declares them, with every name the environment may emit, in
// hmi_panel_fonts.h. Where that header is on the include path the fonts are
// present (HMI_HAVE_PANEL_FONTS); without it the fonts that the generated frame
// code names itself fall back to the built-in font.
#if !defined(HMI_HAVE_PANEL_FONTS) && defined(__has_include)
#if __has_include("hmi_panel_fonts.h")
#define HMI_HAVE_PANEL_FONTS 1
#endif
#endif

#ifdef HMI_HAVE_PANEL_FONTS
#include "hmi_panel_fonts.h"
#else
#define g_sFontCm18 g_sFontFixed6x10
#define g_pFontCm18 (&g_sFontFixed6x10)
#define g_sFontCm20 g_sFontFixed6x10
#define g_pFontCm20 (&g_sFontFixed6x10)
#endif

#endif // HMI_FONT_H
