#include "GlyphRaster.h"

#include "ToolSupport.h"

#include <algorithm>
#include <cmath>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

namespace {

// Small capitals are capitals scaled to this share of the size when the face
// does not state its x-height and capital height.
constexpr double kSmallCapsShare = 0.72;

// A glyph's ink as FreeType renders it.
struct TInk {
    char32_t Code = 0;
    int Left = 0;  // from the pen position
    int Top = 0;   // rows above the baseline
    int Width = 0;
    int Rows = 0;
    int Advance = 0;
    std::vector<std::uint8_t> Pixels;  // Width × Rows, 0 or 1
};

class TFace {
public:
    explicit TFace(const std::string& path)
    {
        if (FT_Init_FreeType(&FLibrary) != 0)
            throw Tool::TToolError("cannot start FreeType");
        if (FT_New_Face(FLibrary, path.c_str(), 0, &FFace) != 0) {
            FT_Done_FreeType(FLibrary);
            throw Tool::TToolError("cannot read the TrueType face " + path);
        }
    }
    ~TFace()
    {
        FT_Done_Face(FFace);
        FT_Done_FreeType(FLibrary);
    }
    TFace(const TFace&) = delete;
    TFace& operator=(const TFace&) = delete;

    bool Has(char32_t code) const { return FT_Get_Char_Index(FFace, code) != 0; }
    bool FixedWidth() const { return FT_IS_FIXED_WIDTH(FFace); }

    // The ink of a character at a size in pixels, hinted for one bit a pixel.
    TInk Render(char32_t code, int size) const
    {
        if (FT_Set_Pixel_Sizes(FFace, 0, FT_UInt(size)) != 0 ||
            FT_Load_Char(FFace, code, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME) != 0)
            throw Tool::TToolError("cannot render U+" + hex(code) + " at " + std::to_string(size) + " pixels");
        const FT_GlyphSlot slot = FFace->glyph;
        const FT_Bitmap& bitmap = slot->bitmap;
        // The advance as designed (hinting would round similar glyphs apart).
        TInk ink{code, slot->bitmap_left, slot->bitmap_top, int(bitmap.width), int(bitmap.rows),
                 int(std::lround(slot->linearHoriAdvance / 65536.0)), {}};
        ink.Pixels.resize(size_t(ink.Width) * size_t(ink.Rows));
        for (int y = 0; y < ink.Rows; ++y) {
            const unsigned char* row = bitmap.buffer + std::ptrdiff_t(y) * bitmap.pitch;
            for (int x = 0; x < ink.Width; ++x)
                ink.Pixels[size_t(y) * size_t(ink.Width) + size_t(x)] = (row[x / 8] >> (7 - x % 8)) & 1;
        }
        return ink;
    }

    // Capital height over x-height, as the face states it.
    double SmallCapsShare() const
    {
        const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(FFace, FT_SFNT_OS2));
        if (os2 && os2->version >= 2 && os2->sxHeight > 0 && os2->sCapHeight > os2->sxHeight)
            return double(os2->sxHeight) / double(os2->sCapHeight);
        return kSmallCapsShare;
    }

    static std::string hex(char32_t code)
    {
        static const char digits[] = "0123456789ABCDEF";
        std::string text;
        for (int shift = 12; shift >= 0; shift -= 4)
            text += digits[(code >> shift) & 0xF];
        return text;
    }

private:
    FT_Library FLibrary = nullptr;
    FT_Face FFace = nullptr;
};

// The capital that stands for a lower-case letter in small capitals (0: none).
char32_t smallCapital(char32_t code)
{
    if ((code >= U'a' && code <= U'z') || (code >= 0xE0 && code <= 0xFE && code != 0xF7))
        return code - 0x20;
    if (code == 0xFF)
        return 0x178;
    if (code == 0x153)
        return 0x152;
    return 0;
}

std::vector<TInk> renderInks(const TPanelFont& font, const std::vector<TCodeRange>& chars, const TFace& face)
{
    const int capsSize = int(std::lround(font.Size * face.SmallCapsShare()));
    std::vector<TInk> inks;
    for (const TCodeRange& range : chars)
        for (char32_t code = range.First; code <= range.Last; ++code) {
            const char32_t capital = font.SmallCaps ? smallCapital(code) : 0;
            if (capital && face.Has(capital)) {
                TInk ink = face.Render(capital, capsSize);
                ink.Code = code;
                inks.push_back(std::move(ink));
            } else if (face.Has(code)) {
                inks.push_back(face.Render(code, font.Size));
            }
        }
    std::sort(inks.begin(), inks.end(), [](const TInk& a, const TInk& b) { return a.Code < b.Code; });
    inks.erase(std::unique(inks.begin(), inks.end(), [](const TInk& a, const TInk& b) { return a.Code == b.Code; }),
               inks.end());
    return inks;
}

// The ink placed in a cell as wide as the advance: ink reaching out of it is
// moved in; ink wider than the advance widens the cell, except in a face of
// fixed width, whose pitch is kept (the ink is centred and cut).
TGlyphCell placeInk(const TInk& ink, int height, int baseline, bool fixedWidth)
{
    const bool cut = fixedWidth && ink.Width > ink.Advance;
    const int left = cut ? -(ink.Width - ink.Advance) / 2 : std::max(0, std::min(ink.Left, ink.Advance - ink.Width));
    TGlyphCell cell{ink.Code, cut ? ink.Advance : std::max(ink.Advance, left + ink.Width), {}};
    cell.Bits.assign((size_t(cell.Width) * size_t(height) + 7) / 8, 0);
    for (int y = 0; y < ink.Rows; ++y)
        for (int x = std::max(0, -left); x < ink.Width && left + x < cell.Width; ++x)
            if (ink.Pixels[size_t(y) * size_t(ink.Width) + size_t(x)]) {
                const size_t bit = size_t(baseline - ink.Top + y) * size_t(cell.Width) + size_t(left + x);
                cell.Bits[bit / 8] |= std::uint8_t(0x80u >> (bit % 8));
            }
    return cell;
}

} // namespace

TBitmapFont RenderPanelFont(const TPanelFont& font, const std::string& facePath)
{
    const TFace face(facePath);
    const std::vector<TInk> inks = renderInks(font, font.Chars, face);
    if (inks.empty() || inks.front().Code != U' ')
        throw Tool::TToolError(font.Face + " has no space character");
    TBitmapFont result;
    int descent = 0;
    auto measure = [&](const std::vector<TInk>& measured) {
        for (const TInk& ink : measured)
            if (ink.Rows > 0) {
                result.Baseline = std::max(result.Baseline, ink.Top);
                descent = std::max(descent, ink.Rows - ink.Top);
            }
    };
    measure(inks);
    // The cell holds the ink of the family's whole character set too, so that
    // all sizes have the same proportions whatever characters they hold.
    if (font.CellChars != font.Chars)
        measure(renderInks(font, font.CellChars, face));
    result.Height = std::max(1, result.Baseline + descent);
    for (const TInk& ink : inks) {
        result.Glyphs.push_back(placeInk(ink, result.Height, result.Baseline, face.FixedWidth()));
        result.MaxWidth = std::max(result.MaxWidth, result.Glyphs.back().Width);
    }
    if (result.Height > 255 || result.MaxWidth > 255)
        throw Tool::TToolError(font.Name + ": glyphs larger than 255 pixels");
    return result;
}
