#pragma once
// The panel font table (Fonts.ini) as the kit's build sees it: the families
// the environment offers per language, the panel sizes that its size mapping
// can give each family and style, and the bitmap fonts the kit compiles for
// them from TrueType faces.
//
// Besides the keys the environment reads, a family section may say how its
// panel fonts are made:
//   Regular.Face, Bold.Face, Italic.Face, Bold Italic.Face
//           the TrueType file of each style (in the installation's Fonts folder);
//   Sizes   the panel sizes compiled, e.g. "12-40" (every even size from 12 to
//           40) or "16,32,48"; a size between them is drawn with the next
//           smaller compiled size;
//   Chars   the code points of sizes up to the style's symbol size
//           ("0020-007E,00A0-00FF,20AC"); larger sizes hold printable ASCII;
//   SmallCaps=1  lower-case letters drawn as small capitals;
//   Glyphs  another family whose panel fonts this family uses.
#include "IniText.h"

#include <string>
#include <vector>

enum class TFontStyle { Regular, Bold, Italic, BoldItalic };
constexpr TFontStyle kFontStyles[] = {TFontStyle::Regular, TFontStyle::Bold, TFontStyle::Italic,
                                      TFontStyle::BoldItalic};
// "Regular", "Bold", "Italic", "Bold Italic": the table's key for the style.
const char* StyleKey(TFontStyle style);
// "", "b", "i", "bi": the suffix of the style in a panel font name.
const char* StyleSuffix(TFontStyle style);

struct TCodeRange {
    char32_t First = 0;
    char32_t Last = 0;
    bool operator==(const TCodeRange&) const = default;
};

// One bitmap font of the kit: a family's face at one panel size.
struct TPanelFont {
    std::string Name;  // family without blanks, size and suffix: "CharisSIL20b"
    std::string Family;
    TFontStyle Style = TFontStyle::Regular;
    std::string Face;  // TrueType file name
    int Size = 0;      // pixels per em
    bool SmallCaps = false;
    std::vector<TCodeRange> Chars;
    std::vector<TCodeRange> CellChars;  // whose ink sets the cell height: the family's whole set
};

// A name the environment may emit ("Tolvek_cs_latin1s20b") and the font that
// serves it ("CharisSIL20b").
struct TFontName {
    std::string Name;
    std::string Font;
};

struct TFontPlan {
    std::vector<TPanelFont> Fonts;  // in table order
    std::vector<TFontName> Names;   // sorted by name, the fonts' own names among them
};

// Throws Tool::TToolError naming the family and key of a table that cannot
// give every name a font.
TFontPlan PlanPanelFonts(const TIniText& table);
