#pragma once
// Renders a panel font from its TrueType face with FreeType into the kit's
// bitmap form: one bit a pixel, every glyph a cell of the font's full height
// whose width is the glyph's advance.
#include "FontTable.h"

#include <cstdint>
#include <string>
#include <vector>

struct TGlyphCell {
    char32_t Code = 0;
    int Width = 0;                   // advance and cell width in pixels
    std::vector<std::uint8_t> Bits;  // Width × height bits, rows from the top, most significant bit first
};

struct TBitmapFont {
    int Height = 0;    // cell height
    int Baseline = 0;  // rows from the cell top to the baseline
    int MaxWidth = 0;
    std::vector<TGlyphCell> Glyphs;  // by code point; code points the face lacks are left out
};

// Throws Tool::TToolError when the face cannot be read or lacks the space.
TBitmapFont RenderPanelFont(const TPanelFont& font, const std::string& facePath);
