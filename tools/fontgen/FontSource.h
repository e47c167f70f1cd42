#pragma once
// The C text of the kit's panel fonts: one source file a font (so that a
// firmware links only the fonts it uses), the header that declares every
// panel font name, and a list of the names for the kit's tests.
#include "FontTable.h"
#include "GlyphRaster.h"

#include <string>

// "font_<name>.c": the file of a font.
std::string FontSourceName(const TPanelFont& font);
std::string FontSourceText(const TPanelFont& font, const TBitmapFont& bitmap);

// "hmi_panel_fonts.h": every font object, and every name the environment may
// emit as a macro for the font that serves it.
extern const char* const kFontHeaderName;
std::string FontHeaderText(const TFontPlan& plan);

// "hmi_panel_font_names.inc": HMI_PANEL_FONT_NAME(<name>) for every name.
extern const char* const kFontNameListName;
std::string FontNameListText(const TFontPlan& plan);
