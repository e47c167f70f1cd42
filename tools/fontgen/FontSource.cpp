/*
 * Turns a planned font and its rendered glyphs into C source text, and also writes the shared
 * header and the name list. A font's text holds a data array with each glyph's width byte followed
 * by its bits. An offset table gives where each glyph starts in that array, and a table of blocks
 * of consecutive code points points at glyph indexes. A tFont object ties these together. All
 * three tables follow the order of bitmap.Glyphs, so glyph i has the i-th offset, and block starts
 * count in that same order.
 */
#include "FontSource.h"

#include <cstdio>
#include <map>

const char* const kFontHeaderName = "hmi_panel_fonts.h";
const char* const kFontNameListName = "hmi_panel_font_names.inc";

namespace {

constexpr size_t kBytesPerLine = 32;

std::string banner(const std::string& file, const std::string& what)
{
    // A line of "//" and 77 asterisks, 79 characters in all.
    const std::string rule = "//" + std::string(77, '*') + "\n";
    return rule + "// " + file + " - " + what + "\n// Made by the kit's font generator from the font table (Fonts.ini); not to be\n// edited.\n" + rule;
}

std::string format(const char* pattern, unsigned long value)
{
    char text[32];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

// The glyph's bytes as string literals (much quicker to compile than lists of
// numbers): its width, then its bits.
std::string glyphBytes(const TGlyphCell& glyph)
{
    std::string text = "    // U+" + format("%.4lX", glyph.Code) + "\n";
    std::vector<std::uint8_t> bytes{std::uint8_t(glyph.Width)};
    bytes.insert(bytes.end(), glyph.Bits.begin(), glyph.Bits.end());
    // Each \xNN escape is followed by a backslash or a closing quote, so no escape runs into the
    // next character. A line closes after every 32 bytes and after the last byte, so a glyph of 40
    // bytes in all gives one line of 32 and one of 8.
    for (size_t i = 0; i < bytes.size(); ++i)
        text += (i % kBytesPerLine == 0 ? "    \"" : "") + format("\\x%.2lx", bytes[i]) +
                (i % kBytesPerLine == kBytesPerLine - 1 || i + 1 == bytes.size() ? "\"\n" : "");
    return text;
}

// Runs of consecutive code points: {first, count, first glyph}.
std::string blockLines(const TBitmapFont& bitmap, size_t& blocks)
{
    std::string text;
    blocks = 0;
    // Glyphs are grouped in vector order: codes 0x20 to 0x7E followed by 0xA0 to 0xFF give {0x20,
    // 95, 0} and {0xa0, 96, 95}. No glyphs give no blocks.
    for (size_t start = 0; start < bitmap.Glyphs.size();) {
        size_t end = start + 1;
        while (end < bitmap.Glyphs.size() && bitmap.Glyphs[end].Code == bitmap.Glyphs[end - 1].Code + 1)
            ++end;
        text += "    {" + format("0x%lx", bitmap.Glyphs[start].Code) + ", " + std::to_string(end - start) + ", " +
                std::to_string(start) + "},\n";
        ++blocks;
        start = end;
    }
    return text;
}

// The index of the "?" glyph, or 0 when there is none; FontSourceText writes it after the block
// count.
size_t defaultGlyph(const TBitmapFont& bitmap)
{
    for (size_t i = 0; i < bitmap.Glyphs.size(); ++i)
        if (bitmap.Glyphs[i].Code == U'?')
            return i;
    return 0;
}

} // namespace

std::string FontSourceName(const TPanelFont& font) { return "font_" + font.Name + ".c"; }

std::string FontSourceText(const TPanelFont& font, const TBitmapFont& bitmap)
{
    const std::string& n = font.Name;
    std::string text = banner(FontSourceName(font), "Panel font " + n + ": " + font.Face + " at " +
                                                        std::to_string(font.Size) + " pixels" +
                                                        (font.SmallCaps ? ", small capitals." : "."));
    // The adjacent string literals that the glyphs add join into one initializer for this
    // character array, ended by the ";" written below.
    text += "#include \"hmi_font.h\"\n\nstatic const unsigned char g_puc" + n + "Data[] =\n";
    std::string offsets;
    size_t offset = 0;
    for (size_t i = 0; i < bitmap.Glyphs.size(); ++i) {
        text += glyphBytes(bitmap.Glyphs[i]);
        offsets += (i % 8 == 0 ? "    " : " ") + std::to_string(offset) + "," + (i % 8 == 7 ? "\n" : "");
        // Each glyph takes its width byte plus its bits, so a glyph with 10 bit bytes at offset 0
        // puts the next glyph at 11.
        offset += 1 + bitmap.Glyphs[i].Bits.size();
    }
    // Offsets go eight to a line. A count such as 9 would leave the last line without its newline,
    // while a count such as 16 already ends with one.
    if (bitmap.Glyphs.size() % 8 != 0)
        offsets += "\n";
    size_t blocks = 0;
    const std::string blockText = blockLines(bitmap, blocks);
    text += "    ;\n\nstatic const unsigned int g_pui" + n + "Offset[] =\n{\n" + offsets + "};\n\n";
    text += "static const tFontBlock g_ps" + n + "Blocks[] =\n{\n" + blockText + "};\n\n";
    text += "const tFont g_sFont" + n + " =\n{\n    FONT_FMT_1BPP, " + std::to_string(bitmap.Height) + ", " +
            std::to_string(bitmap.Baseline) + ", " + std::to_string(bitmap.MaxWidth) + ", " + std::to_string(blocks) +
            ", " + std::to_string(defaultGlyph(bitmap)) + ",\n    g_ps" + n + "Blocks, g_pui" + n + "Offset, g_puc" + n +
            "Data\n};\n";
    return text;
}

std::string FontHeaderText(const TFontPlan& plan)
{
    std::string text = banner(kFontHeaderName, "The panel fonts of the kit.") +
                        "#ifndef HMI_PANEL_FONTS_H\n#define HMI_PANEL_FONTS_H\n\n#include \"hmi_font.h\"\n\n"
                        "#ifndef HMI_HAVE_PANEL_FONTS\n#define HMI_HAVE_PANEL_FONTS 1\n#endif\n\nHMI_BEGIN_DECLS\n\n";
    for (const TPanelFont& font : plan.Fonts)
        text += "extern const tFont g_sFont" + font.Name + ";\n";
    text += "\nHMI_END_DECLS\n\n// Every name the environment may emit: family, panel size and style suffix.\n";
    // Used as a set: a name that is itself a font already has its g_sFont object, so only other
    // names get that alias, while every name gets a g_pFont pointer macro.
    std::map<std::string, bool> isFont;
    for (const TPanelFont& font : plan.Fonts)
        isFont[font.Name] = true;
    for (const TFontName& name : plan.Names) {
        if (!isFont.count(name.Name))
            text += "#define g_sFont" + name.Name + " g_sFont" + name.Font + "\n";
        text += "#define g_pFont" + name.Name + " (&g_sFont" + name.Font + ")\n";
    }
    return text + "\n#endif // HMI_PANEL_FONTS_H\n";
}

std::string FontNameListText(const TFontPlan& plan)
{
    std::string text = banner(kFontNameListName, "Every panel font name, for the kit's tests.");
    // One entry per name, in the plan's sorted name order.
    for (const TFontName& name : plan.Names)
        text += "HMI_PANEL_FONT_NAME(" + name.Name + ")\n";
    return text;
}
