/*
 * Builds the panel font plan in two passes over the table. First, each section with at least one
 * style face becomes compiled fonts, one per style and listed size. Then TNamePlanner, seeded with
 * those fonts, names every size each listed family's styles can reach. It maps that name to the
 * compiled font of the family's Glyphs owner whose size is the largest not above it, or else the
 * owner's smallest. Families come from the language lists in order, each once regardless of case,
 * with the fallback family last; a name mapped to two fonts, or an owner with no compiled style,
 * throws.
 */
#include "FontTable.h"

#include "ToolSupport.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>

namespace {

// The family lists of the languages; English projects fall back to "Cm".
const char* const kLanguageLists[] = {"Fonts", "Fonts.Russian", "Fonts.Latin1s", "Fonts.French"};
const char* const kEnglishList = "Fonts";
const char* const kFallbackFamily = "Cm";
// The maker's wide family: its dialog offers fixed desktop sizes.
const char* const kEbFamily = "Tolvek_eb_";
const int kEbDesktopSizes[] = {10, 26, 42, 58};
// Without font scaling the panel size is the desktop size plus this, and the
// dialog offers desktop sizes from 10 up to the panel maximum less this.
const int kUnscaledOffset = 6;
const int kUnscaledMinimum = 10;
const TCodeRange kAscii = {0x20, 0x7E};

struct TRange {
    int Min = 0;
    int Max = 0;
};

[[noreturn]] void fail(const std::string& family, const std::string& message)
{
    throw Tool::TToolError("font table, family \"" + family + "\": " + message);
}

std::optional<int> parseInt(const std::string& text, int base = 10)
{
    try {
        size_t used = 0;
        const int value = std::stoi(text, &used, base);
        // The whole text must be a number: "12" gives 12, while "12 " or "12px" give none; stoi's
        // exceptions for no digits or an out-of-range value also give none.
        if (used == text.size())
            return value;
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

// "min,max" with min below max; anything else is no range.
std::optional<TRange> readRange(const TIniText& table, const std::string& family, const std::string& key)
{
    // An absent key reads as "0,0", which fails because min is not positive. Parts beyond the
    // second are ignored, so "10,40,x" gives 10 to 40.
    const std::vector<std::string> parts = Split(table.Value(family, key, "0,0"), ',');
    if (parts.size() < 2)
        return std::nullopt;
    const std::optional<int> min = parseInt(parts[0]);
    const std::optional<int> max = parseInt(parts[1]);
    if (!min || !max || *min <= 0 || *min >= *max)
        return std::nullopt;
    return TRange{*min, *max};
}

std::string withoutBlanks(const std::string& family)
{
    std::string name;
    for (char c : Trim(family))
        if (c != ' ')
            name += c;
    // Blanks are removed before the check, so "Charis SIL" gives "CharisSIL"; any other character
    // fails.
    const bool valid = !name.empty() && std::all_of(name.begin(), name.end(), [](unsigned char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    });
    if (!valid)
        fail(family, "the name does not make a C identifier");
    return name;
}

// "12-40" is every even size from 12 to 40; single sizes stand alone.
std::vector<int> readSizes(const TIniText& table, const std::string& family)
{
    std::set<int> sizes;
    // The set drops duplicates and sorts, so sizes come back ascending, which the name planner's
    // search relies on. "12-16" gives 12, 14 and 16, and "13-16" gives 13 and 15.
    for (const std::string& part : Split(table.Value(family, "Sizes", ""), ',')) {
        const std::vector<std::string> ends = Split(part, '-');
        const std::optional<int> first = parseInt(ends[0]);
        const std::optional<int> last = ends.size() == 2 ? parseInt(ends[1]) : first;
        if (ends.size() > 2 || !first || !last || *first < 4 || *last > 200 || *first > *last)
            fail(family, "Sizes: \"" + part + "\" is not a size or a range of sizes from 4 to 200");
        for (int size = *first; size <= *last; size += ends.size() == 2 ? 2 : 1)
            sizes.insert(size);
    }
    if (sizes.empty())
        fail(family, "Sizes names no panel size");
    return {sizes.begin(), sizes.end()};
}

std::vector<TCodeRange> readChars(const TIniText& table, const std::string& family)
{
    std::vector<TCodeRange> ranges;
    // Code points are hexadecimal and default to printable ASCII; ranges keep their written order
    // and are not merged.
    for (const std::string& part : Split(table.Value(family, "Chars", "0020-007E"), ',')) {
        const std::vector<std::string> ends = Split(part, '-');
        const std::optional<int> first = parseInt(ends[0], 16);
        const std::optional<int> last = ends.size() == 2 ? parseInt(ends[1], 16) : first;
        if (ends.size() > 2 || !first || !last || *first < 0x20 || *last > 0xFFFF || *first > *last)
            fail(family, "Chars: \"" + part + "\" is not a code point or a range of code points (hexadecimal)");
        ranges.push_back({char32_t(*first), char32_t(*last)});
    }
    return ranges;
}

std::string faceKey(TFontStyle style) { return std::string(StyleKey(style)) + ".Face"; }

bool hasFaces(const TIniText& table, const std::string& family)
{
    return std::any_of(std::begin(kFontStyles), std::end(kFontStyles),
                       [&](TFontStyle style) { return table.Value(family, faceKey(style)).has_value(); });
}

std::string fontName(const std::string& family, int size, TFontStyle style)
{
    return withoutBlanks(family) + std::to_string(size) + StyleSuffix(style);
}

void addFonts(const TIniText& table, const std::string& family, std::vector<TPanelFont>& fonts)
{
    const std::vector<int> sizes = readSizes(table, family);
    const std::vector<TCodeRange> chars = readChars(table, family);
    const bool smallCaps = parseInt(table.Value(family, "SmallCaps", "0")).value_or(0) != 0;
    for (TFontStyle style : kFontStyles) {
        const std::optional<std::string> face = table.Value(family, faceKey(style));
        if (!face)
            continue;
        const std::string symKey = std::string(StyleKey(style)) + ".ZNT.SymSize";
        // Without the key, the symbol size is the largest compiled size, so every size gets the
        // full set. With Regular.ZNT.SymSize=20 and Sizes 12-40, sizes 12 to 20 get Chars and
        // sizes 22 to 40 get only printable ASCII, while CellChars stays the full set for all of
        // them.
        const int symbolSize = parseInt(table.Value(family, symKey, "")).value_or(sizes.back());
        for (int size : sizes) {
            std::vector<TCodeRange> sizeChars = size <= symbolSize ? chars : std::vector<TCodeRange>{kAscii};
            fonts.push_back(
                {fontName(family, size, style), Trim(family), style, *face, size, smallCaps, sizeChars, chars});
        }
    }
}

// The panel sizes the environment can emit for a family's style: with font
// scaling every even size of the panel range (the mapping clamps into it and
// raises odd sizes), without it the dialog's desktop sizes plus 6.
std::set<int> reachableSizes(const TIniText& table, const std::string& family, TFontStyle style)
{
    const std::string key = StyleKey(style);
    const std::optional<TRange> desktop = readRange(table, family, key);
    const std::optional<TRange> panel = readRange(table, family, key + ".ZNT");
    if (!desktop || !panel)
        fail(family, "style " + key + " needs a desktop and a panel size range (\"min,max\")");
    if (panel->Min % 2 || panel->Max % 2)
        fail(family, key + ".ZNT: panel sizes are even");
    std::set<int> sizes;
    for (int size = panel->Min; size <= panel->Max; size += 2)
        sizes.insert(size);
    if (Lower(Trim(family)) == Lower(kEbFamily)) {
        for (int size : kEbDesktopSizes)
            sizes.insert(size + kUnscaledOffset);
    } else {
        // With panel range 12,40, desktop sizes 10 to 34 in steps of 2 give panel sizes 16 to 40;
        // the maker's wide family instead adds 16, 32, 48 and 64.
        for (int size = kUnscaledMinimum; size <= panel->Max - kUnscaledOffset; size += 2)
            sizes.insert(size + kUnscaledOffset);
    }
    return sizes;
}

class TNamePlanner {
public:
    TNamePlanner(const TIniText& table, const std::vector<TPanelFont>& fonts) : FTable(table)
    {
        for (const TPanelFont& font : fonts) {
            // Keyed by lowercased family and style. Fonts arrive in ascending size within each
            // style, so each vector is sorted as upper_bound needs. Each compiled font's own name
            // maps to itself.
            FSizes[{Lower(font.Family), font.Style}].push_back(font.Size);
            add(font.Name, font.Name, font.Family);
        }
    }

    void AddFamily(const std::string& family, bool english)
    {
        if (!FTable.HasSection(family))
            fail(family, "listed, but the table has no section for it");
        // The Glyphs key names the family whose compiled fonts serve this one; by default a family
        // serves itself.
        const std::string owner = Trim(FTable.Value(family, "Glyphs", family));
        for (TFontStyle style : kFontStyles) {
            addSizes(family, owner, style, reachableSizes(FTable, family, style));
            // English projects draw bold italic in bold, at the bold italic size.
            if (english && style == TFontStyle::BoldItalic)
                addSizes(family, owner, TFontStyle::Bold, reachableSizes(FTable, family, style));
        }
    }

    std::vector<TFontName> Names() const
    {
        std::vector<TFontName> names;
        // FNames is an ordered map, so the names come out sorted.
        for (const auto& [name, font] : FNames)
            names.push_back({name, font});
        return names;
    }

private:
    void addSizes(const std::string& family, const std::string& owner, TFontStyle style, const std::set<int>& sizes)
    {
        auto compiled = FSizes.find({Lower(owner), style});
        // AddFamily visits all four styles, so an owner must have compiled fonts of every style.
        if (compiled == FSizes.end())
            fail(family, std::string("no compiled fonts of style ") + StyleKey(style) + " in family \"" + owner + "\"");
        for (int size : sizes) {
            const std::vector<int>& have = compiled->second;
            auto above = std::upper_bound(have.begin(), have.end(), size);
            // The largest compiled size not above the wanted one, else the smallest: with 12, 16
            // and 20 compiled, 18 gets 16, 10 gets 12 and 24 gets 20.
            const int served = above == have.begin() ? have.front() : *(above - 1);
            add(fontName(family, size, style), fontName(owner, served, style), family);
        }
    }

    void add(const std::string& name, const std::string& font, const std::string& family)
    {
        // A repeated name is allowed only when it maps to the same font, as when a compiled font's
        // own name is reached again.
        auto [at, added] = FNames.emplace(name, font);
        if (!added && at->second != font)
            fail(family, "the name " + name + " would stand for both " + at->second + " and " + font);
    }

    const TIniText& FTable;
    std::map<std::pair<std::string, TFontStyle>, std::vector<int>> FSizes;
    std::map<std::string, std::string> FNames;
};

} // namespace

const char* StyleKey(TFontStyle style)
{
    switch (style) {
    case TFontStyle::Bold: return "Bold";
    case TFontStyle::Italic: return "Italic";
    case TFontStyle::BoldItalic: return "Bold Italic";
    default: return "Regular";
    }
}

const char* StyleSuffix(TFontStyle style)
{
    switch (style) {
    case TFontStyle::Bold: return "b";
    case TFontStyle::Italic: return "i";
    case TFontStyle::BoldItalic: return "bi";
    default: return "";
    }
}

TFontPlan PlanPanelFonts(const TIniText& table)
{
    TFontPlan plan;
    // Sections without a face key compile nothing, but they can still be listed and served through
    // their Glyphs owner.
    for (const std::string& family : table.Sections())
        if (hasFaces(table, family))
            addFonts(table, family, plan.Fonts);
    // Built only after every font is added, since the constructor takes their sizes once.
    TNamePlanner names(table, plan.Fonts);
    std::set<std::string> done;
    const std::vector<std::string> english = table.Words(kEnglishList);
    // Deduplication ignores case, so a family in several lists is planned once, with its English
    // flag taken from the Fonts list.
    for (const char* list : kLanguageLists)
        for (const std::string& family : table.Words(list))
            if (done.insert(Lower(family)).second)
                names.AddFamily(family, std::any_of(english.begin(), english.end(), [&](const std::string& e) {
                    return Lower(e) == Lower(family);
                }));
    // The fallback is planned as English unless a list has already named it.
    if (done.insert(Lower(kFallbackFamily)).second)
        names.AddFamily(kFallbackFamily, true);
    plan.Names = names.Names();
    return plan;
}
