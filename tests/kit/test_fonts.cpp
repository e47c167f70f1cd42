// The panel fonts that the kit's build renders from the font table: what they
// draw, that every name the environment can emit for the table exists, and
// the generator that makes them (deterministic, clear about bad tables).
#include "KitTest.h"

#ifdef HMI_HAVE_PANEL_FONTS

#include "project/uIniObject.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <set>
#include <string>

namespace {

// Every panel font name with its font, as the generated header declares them.
const std::map<std::string, const tFont*>& PanelFonts()
{
    // Built once, from the generated .inc: each HMI_PANEL_FONT_NAME(name) entry becomes {"name",
    // g_pFontname}.
    static const std::map<std::string, const tFont*> fonts = {
#define HMI_PANEL_FONT_NAME(name) {#name, g_pFont##name},
#include "hmi_panel_font_names.inc"
#undef HMI_PANEL_FONT_NAME
    };
    return fonts;
}

bool HasGlyph(const tFont* font, unsigned long codePoint)
{
    // A code point counts as present when its glyph index differs from the font's default; '?' is
    // always accepted.
    return codePoint == '?' || FontGlyphIndex(font, codePoint) != font->usDefault;
}

class FontDrawingTest : public ::testing::Test {
protected:
    static constexpr long kSide = 200;
    // A 200 by 100 display whose drawing colour is kInk.
    void SetUp() override { InitDisplay(kSide, 100, &context, kInk); }

    // Draws the text at the top left; answers the inked pixels per column and
    // per row.
    std::pair<std::vector<int>, std::vector<int>> draw(const tFont* font, const char* text)
    {
        tRectangle all = {0, 0, kSide - 1, 99};
        // Clears through a copy of the context, so the test context keeps kInk as its foreground.
        tContext clear = context;
        GrContextForegroundSet(&clear, 0);
        GrRectFill(&clear, &all);
        GrContextFontSet(&context, font);
        hmi_DrawString(&context, text, -1, 0, 0, 0);
        std::vector<int> columns(kSide), rows(100);
        // Only pixels equal to kInk are counted; the cleared background is 0.
        for (long y = 0; y < 100; ++y)
            for (long x = 0; x < kSide; ++x)
                if (Pixel(x, y) == kInk) {
                    ++columns[x];
                    ++rows[y];
                }
        return {columns, rows};
    }
    int inked(const tFont* font, const char* text)
    {
        std::vector<int> columns = draw(font, text).first;
        return std::accumulate(columns.begin(), columns.end(), 0);
    }
    long width(const tFont* font, const char* text)
    {
        GrContextFontSet(&context, font);
        // A length of -1 measures the whole string.
        return GrStringWidthGet(&context, text, -1);
    }

    static constexpr unsigned long kInk = 0x204080;
    tContext context;
};

// Runs of columns in which at least `least` pixels are inked.
int Strokes(const std::vector<int>& columns, int least)
{
    // Counts where a run starts: columns {0,5,5,0,5} with least 4 give 2.
    int runs = 0;
    for (size_t x = 0; x < columns.size(); ++x)
        if (columns[x] >= least && (x == 0 || columns[x - 1] < least))
            ++runs;
    return runs;
}

TEST_F(FontDrawingTest, CapitalHHasTwoStemsJoinedByABar)
{
    // The tallest column is a stem, so two runs of columns at three quarters of that height or
    // more are the two stems.
    for (const char* name : {"Cm20", "Cmss20b", "Cmtt20", "CrimsonPro20i", "Tolvek_rc_latin1s20", "Cmsc20"}) {
        const tFont* font = PanelFonts().at(name);
        auto [columns, rows] = draw(font, "H");
        int tallest = *std::max_element(columns.begin(), columns.end());
        EXPECT_GE(tallest, 12) << name << ": a capital of a 20-pixel font is about 14 pixels tall";
        EXPECT_LE(tallest, font->ucBaseline) << name << ": it stands on the baseline";
        EXPECT_EQ(Strokes(columns, tallest * 3 / 4), 2) << name;
        // Across the middle of the stems only the bar reaches from one to the other.
        auto top = std::find_if(rows.begin(), rows.end(), [](int n) { return n > 0; }) + tallest / 3;
        // Rows in the middle third of the letter: a bar row has at least 3 more inked pixels than
        // a row crossing only the stems.
        auto [least, most] = std::minmax_element(top, top + tallest / 3);
        EXPECT_GE(*most, *least + 3) << name << ": the bar joins the stems";
    }
}

TEST_F(FontDrawingTest, WidthAndHeightGrowWithTheSize)
{
    for (const char* family : {"Cm", "Cmss", "CharisSIL", "RobotoCondensed"}) {
        long lastWidth = 0;
        int lastHeight = 0;
        // Width and height must not shrink from one size to the next between 12 and 40, and at 40
        // they must exceed 2.5 times the width and 2 times the height of size 12.
        for (int size = 12; size <= 40; size += 2) {
            const tFont* font = PanelFonts().at(family + std::to_string(size));
            long w = width(font, "Hamburgefonts");
            EXPECT_GE(w, lastWidth) << family << size;
            EXPECT_GE(font->ucHeight, lastHeight) << family << size;
            lastWidth = w;
            lastHeight = font->ucHeight;
        }
        const tFont* smallest = PanelFonts().at(family + std::string("12"));
        EXPECT_GT(lastWidth, 2.5 * width(smallest, "Hamburgefonts")) << family;
        EXPECT_GT(lastHeight, 2 * smallest->ucHeight) << family;
    }
}

TEST_F(FontDrawingTest, BoldIsWiderAndDarker)
{
    for (const char* family : {"Cm", "Cmss", "Cmtt", "CrimsonPro", "Tolvek_rc_french"}) {
        const tFont* regular = PanelFonts().at(family + std::string("20"));
        const tFont* bold = PanelFonts().at(family + std::string("20b"));
        EXPECT_GE(width(bold, "Hamburg"), width(regular, "Hamburg")) << family;
        // Bold must ink more than 110% of the regular pixels.
        EXPECT_GT(inked(bold, "Hamburg"), inked(regular, "Hamburg") * 11 / 10) << family;
    }
}

TEST_F(FontDrawingTest, StringWidthsFollowTheFacesAdvances)
{
    // CMU Typewriter Text: every character 0.525 em wide, so 10.5 pixels at
    // 20 pixels, which hinting rounds to 10 or 11.
    const tFont* typewriter = PanelFonts().at("Cmtt20");
    long digits = width(typewriter, "0123456789");
    // Monospaced: ten digits measure exactly ten zeros.
    EXPECT_EQ(digits, 10 * width(typewriter, "0"));
    EXPECT_TRUE(digits == 100 || digits == 110) << digits;
    // Width is counted per decoded UTF-8 character, not per byte.
    EXPECT_EQ(width(typewriter, "Grüße"), 5 * width(typewriter, "0")) << "five letters, seven bytes";

    const tFont* serif = PanelFonts().at("Cm20");
    EXPECT_EQ(width(serif, "\xC3\xBC"), width(serif, "u")) << "ü has the advance of u";
    EXPECT_EQ(width(serif, "\xC3\xA9"), width(serif, "e"));
    EXPECT_LT(width(serif, "iiii"), width(serif, "MMMM")) << "proportional";
    // No pair adjustment: a string's width is the sum of its parts.
    EXPECT_EQ(width(serif, "Start"), width(serif, "S") + width(serif, "tart"));
}

TEST_F(FontDrawingTest, SmallCapitalsAreCapitalsBetweenLowerCaseAndCapitalHeight)
{
    const tFont* smallCaps = PanelFonts().at("Cmsc20");
    const tFont* roman = PanelFonts().at("Cm20");
    auto tallest = [&](const tFont* font, const char* text) {
        auto columns = draw(font, text).first;
        return *std::max_element(columns.begin(), columns.end());
    };
    // A small-caps h is drawn as an H shape, lower than a capital H and than a roman h, but close
    // to the roman x height.
    int small = tallest(smallCaps, "h");
    EXPECT_LT(small, tallest(smallCaps, "H"));
    EXPECT_LT(small, tallest(roman, "h")) << "no ascender";
    EXPECT_GT(small, tallest(roman, "x") - 2);
    EXPECT_EQ(Strokes(draw(smallCaps, "h").first, small * 3 / 4), 2) << "an H shape";
}

// The names the environment can emit for a family of the table: the size
// mapping (with font scaling) over every desktop size, and the font dialog's
// sizes plus 6 without it; English projects draw bold italic in bold.
class TableNames {
public:
    // Reads the font table through TIniObject.
    explicit TableNames(const QString& tableFile) : FTable(tableFile) {}

    std::set<std::string> Families(const QString& list) const
    {
        std::set<std::string> families;
        // Each entry of the named list section is one family name.
        for (const QString& family : FTable.ReadSectionEx(list))
            families.insert(family.toStdString());
        return families;
    }

    struct TName {
        int size;
        // Sizes above symbolSize are only checked for existence, not for the language's letters.
        int symbolSize;  // of the style
    };
    // By name: family without blanks, size, suffix.
    std::map<std::string, TName> Names(const std::string& family, bool english) const
    {
        // Keys are the family without blanks, the size and the style suffix. For English, Bold
        // Italic uses "b", so it writes to the same keys as Bold and, coming later, keeps its own
        // symbolSize there. A missing SymSize reads as 9999, which puts every size under the
        // letter check.
        std::map<std::string, TName> names;
        const QString section = QString::fromStdString(family);
        const char* styles[] = {"Regular", "Bold", "Italic", "Bold Italic"};
        const char* suffixes[] = {"", "b", "i", english ? "b" : "bi"};
        for (int s = 0; s < 4; ++s) {
            const QString style = styles[s];
            const int symbolSize = FTable.ReadInteger(section, style + ".ZNT.SymSize", 9999);
            for (int size : sizes(section, style))
                names[QString(section).remove(' ').toStdString() + std::to_string(size) + suffixes[s]] = {
                    size, symbolSize};
        }
        return names;
    }

private:
    std::pair<int, int> range(const QString& family, const QString& key) const
    {
        // A value like "8,12" gives {8, 12}; a missing key gives {0, 0}, which mapped treats as no
        // range.
        QStringList parts = FTable.ReadString(family, key, "0,0").split(',');
        return {parts.value(0).trimmed().toInt(), parts.value(1).trimmed().toInt()};
    }
    static int mapped(int size, std::pair<int, int> desktop, std::pair<int, int> panel)
    {
        // A range is invalid if either end is 0 or it is not increasing; then the size is returned
        // unchanged.
        auto invalid = [](std::pair<int, int> r) { return r.first == 0 || r.second == 0 || r.first >= r.second; };
        if (invalid(desktop) || invalid(panel))
            return size;
        if (size <= desktop.first)
            return panel.first;
        if (size >= desktop.second)
            return panel.second;
        // Linear between the ranges, rounded to nearest, and odd results are raised to even:
        // desktop 8..12 and panel 12..16 map 9 to 13, then 14.
        double exact = panel.first + double(panel.second - panel.first) / (desktop.second - desktop.first) *
                                         (size - desktop.first);
        int rounded = int(std::nearbyint(exact));
        return rounded % 2 ? rounded + 1 : rounded;
    }
    std::set<int> sizes(const QString& family, const QString& style) const
    {
        const auto desktop = range(family, style);
        const auto panel = range(family, style + ".ZNT");
        std::set<int> result;
        // Every desktop size from 1 to 100 is mapped; with an invalid range each keeps its own
        // value.
        for (int size = 1; size <= 100; ++size)
            result.insert(mapped(size, desktop, panel));
        // "Tolvek_eb_" has the fixed sizes 16, 32, 48 and 64; other families add 16 up to the
        // panel maximum in steps of 2, so a maximum of 16 adds only 16.
        if (family == "Tolvek_eb_")
            result.insert({16, 32, 48, 64});
        else
            for (int size = 10; size <= panel.second - 6; size += 2)
                result.insert(size + 6);
        return result;
    }

    TIniObject FTable;
};

// The letters a family of each language list must draw up to its symbol size.
struct LanguageCase {
    QString list;
    std::vector<unsigned long> letters;
};

TEST(PanelFontTable, EveryNameTheTableAllowsExistsWithTheLanguagesLetters)
{
    // For each language list, the letters that every family on it must draw up to its symbol size.
    const LanguageCase cases[] = {
        {"Fonts", {'A', 'z', '0', '~'}},
        {"Fonts.Latin1s", {0xE4, 0xF6, 0xFC, 0xDF, 0xF1, 0xE0, 0xBF}},
        {"Fonts.French", {0xE9, 0xE8, 0xEA, 0xE7, 0x153, 0x152, 0x178, 0xAB, 0xBB}},
        {"Fonts.Russian", {0x416, 0x436, 0x451, 0x44F, 0x401}},
    };
    TableNames table(QString(VELMARIS_SOURCE_DIR) + "/data/Fonts/Fonts.ini");
    for (const LanguageCase& c : cases) {
        std::set<std::string> listed = table.Families(c.list);
        EXPECT_FALSE(listed.empty()) << c.list.toStdString();
        if (c.list == "Fonts")
            listed.insert("Cm");  // the family English projects fall back to
        for (const std::string& family : listed)
            for (const auto& [name, sizes] : table.Names(family, c.list == "Fonts")) {
                auto found = PanelFonts().find(name);
                // ASSERT, because a missing name leaves no font to check; the message gives the
                // name and its list.
                ASSERT_NE(found, PanelFonts().end()) << name << " (" << c.list.toStdString() << ")";
                const tFont* font = found->second;
                EXPECT_GT(font->ucHeight, 0) << name;
                // Sizes above the style's symbol size are checked for height only.
                if (sizes.size > sizes.symbolSize)
                    continue;
                for (unsigned long letter : c.letters)
                    EXPECT_TRUE(HasGlyph(font, letter)) << name << " lacks U+" << std::hex << letter;
            }
    }
    EXPECT_TRUE(PanelFonts().count("CrimsonPro18")) << "the widgets' default family";
    EXPECT_TRUE(PanelFonts().count("Cm18") && PanelFonts().count("Cm20")) << "named by the frame code itself";
}

TEST(PanelFontTable, SizesBeyondTheSymbolSizeHoldAscii)
{
    // Cm40 is above the symbol size: ASCII glyphs are present, and the Latin letter tested is not.
    const tFont* large = PanelFonts().at("Cm40");
    EXPECT_TRUE(HasGlyph(large, '~') && HasGlyph(large, ' '));
    EXPECT_FALSE(HasGlyph(large, 0xE9));
    EXPECT_TRUE(HasGlyph(PanelFonts().at("Tolvek_eb_64"), 0x416)) << "the wide family has every letter in every size";
}

// The generator, run as the build runs it.
struct GeneratorRun {
    int exitCode;
    std::string error;
};

GeneratorRun RunGenerator(const QString& table, const QString& out)
{
    QProcess process;
    // Runs the build's generator on the given table and faces.
    process.start(KIT_FONTGEN, {"--table", table, "--faces", KIT_FONT_FACES, "--out", out});
    process.waitForFinished(120000);
    // Captures only stderr, where the tests look for messages; a crash gives -1.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardError().toStdString()};
}

QByteArray Contents(const QString& file)
{
    QFile f(file);
    // An unreadable file gives an empty array.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteText(const QString& file, const QByteArray& text)
{
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
}

// The desktop and panel size ranges of the four styles.
QByteArray StyleRanges(const QByteArray& desktop, const QByteArray& panel)
{
    QByteArray text;
    // ("8,12", "12,16") gives Regular=8,12 then Regular.ZNT=12,16, and the same for the other
    // three styles.
    for (QByteArray style : {"Regular", "Bold", "Italic", "Bold Italic"})
        text += style + "=" + desktop + "\n" + style + ".ZNT=" + panel + "\n";
    return text;
}

// A table of one family in two sizes, with a family that borrows its fonts.
const QByteArray kSmallTable = "[Fonts]\nCm\nBorrower\n\n[Cm]\n" + StyleRanges("8,12", "12,16") +
                               "Regular.Face=cmunrm.ttf\nBold.Face=CharisSIL-B.ttf\n"
                               "Italic.Face=RobotoCondensed-Italic.ttf\nBold Italic.Face=cmunbi.ttf\n"
                               "Sizes=12,16\n\n[Borrower]\nGlyphs=Cm\n" +
                               StyleRanges("8,16", "12,20");

TEST(FontGenerator, GivesTheBuildsBytesAgainAndRewritesNothingUnchanged)
{
    QTemporaryDir out;
    ASSERT_EQ(RunGenerator(QString(VELMARIS_SOURCE_DIR) + "/data/Fonts/Fonts.ini", out.path()).exitCode, 0);
    const QStringList files = QDir(KIT_FONT_DIR).entryList({"*.c", "*.h", "*.inc"}, QDir::Files);
    EXPECT_GT(files.size(), 100);
    // Regenerated from the real table, the file list and every file's bytes must match the fonts
    // the build produced.
    EXPECT_EQ(QDir(out.path()).entryList({"*.c", "*.h", "*.inc"}, QDir::Files), files);
    for (const QString& file : files)
        EXPECT_EQ(Contents(out.filePath(file)), Contents(QDir(KIT_FONT_DIR).filePath(file))) << file.toStdString();

    QTemporaryDir small;
    WriteText(small.filePath("Fonts.ini"), kSmallTable);
    const QString fonts = small.filePath("out");
    ASSERT_EQ(RunGenerator(small.filePath("Fonts.ini"), fonts).exitCode, 0);
    const QString header = QDir(fonts).filePath("hmi_panel_fonts.h");
    const QDateTime written = QFileInfo(header).lastModified();
    {
        QFile file(header);
        // The file is opened in append mode so that setFileTime gets an open file without the
        // contents being truncated.
        ASSERT_TRUE(file.open(QIODevice::ReadWrite | QIODevice::Append));
        ASSERT_TRUE(file.setFileTime(written.addSecs(-100), QFileDevice::FileModificationTime));
    }
    ASSERT_EQ(RunGenerator(small.filePath("Fonts.ini"), fonts).exitCode, 0);
    // The header was backdated by 100 seconds; if the time is unchanged after the second run, the
    // generator did not rewrite a file whose content was the same.
    EXPECT_EQ(QFileInfo(header).lastModified(), written.addSecs(-100)) << "an unchanged file keeps its time";
    const QByteArray text = Contents(header);
    EXPECT_TRUE(text.contains("#define g_pFontBorrower20 (&g_sFontCm16)\n")) << "a size between compiled sizes";
    // With English, the bold italic name maps to the bold italic font; the b-suffixed name maps to
    // bold.
    EXPECT_TRUE(text.contains("#define g_pFontBorrower14bi (&g_sFontCm12bi)\n"));
    EXPECT_TRUE(text.contains("#define g_pFontBorrower14b (&g_sFontCm12b)\n"));
    // 2 compiled sizes times 4 styles; Borrower adds no font files of its own.
    EXPECT_EQ(QDir(fonts).entryList({"font_*.c"}).size(), 8);
}

TEST(FontGenerator, RefusesATableThatCannotGiveEveryNameAFont)
{
    struct Case {
        QByteArray from, to;
        std::string message;
    } cases[] = {
        {"Borrower\n\n[Cm]", "Borrower\nNowhere\n\n[Cm]", "family \"Nowhere\": listed, but the table has no section for it"},
        {"Italic=8,16\n", "", "family \"Borrower\": style Italic needs a desktop and a panel size range"},
        {"Bold.ZNT=12,20", "Bold.ZNT=12,21", "Bold.ZNT: panel sizes are even"},
        {"Sizes=12,16", "Sizes=12-x", "Sizes: \"12-x\" is not a size"},
        {"cmunbi.ttf", "missing.ttf", "cannot read the TrueType face"},
        {"Glyphs=Cm", "Glyphs=Nobody", "no compiled fonts of style Regular in family \"Nobody\""},
        {"[Fonts]\nCm\n", "[Fonts]\n", ""},  // English projects still fall back to Cm: fine
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        QByteArray table = kSmallTable;
        // Checks that the text to replace exists, so each case really changes the table.
        ASSERT_TRUE(table.contains(c.from)) << c.from.toStdString();
        WriteText(dir.filePath("Fonts.ini"), table.replace(c.from, c.to));
        GeneratorRun run = RunGenerator(dir.filePath("Fonts.ini"), dir.filePath("out"));
        // An empty message means success is expected; find with an empty string always matches, so
        // the second check always passes for that case.
        EXPECT_EQ(run.exitCode, c.message.empty() ? 0 : 1) << c.message << run.error;
        EXPECT_NE(run.error.find(c.message), std::string::npos) << run.error;
    }
}

// A firmware links the font objects it names and no others.
TEST(PanelFontLibrary, AFirmwareLinksOnlyTheFontsItUses)
{
    const QString gcc = QString::fromUtf8(KIT_ARM_GCC);
    if (gcc.isEmpty() || gcc.endsWith("NOTFOUND") || !QFileInfo(gcc).isExecutable())
        GTEST_SKIP() << "arm-none-eabi-gcc is not installed";
    QTemporaryDir dir;
    // Refers to two fonts only, so the link should pull in only their objects.
    WriteText(dir.filePath("main.c"), "#include \"hmi_font.h\"\n"
                                      "const tFont *g_pUsed[] = {g_pFontCm20, g_pFontTolvek_cs_french18b};\n"
                                      "int main(void) { return g_pUsed[0]->ucHeight; }\n");
    QProcess gccRun;
    gccRun.setProcessChannelMode(QProcess::MergedChannels);
    gccRun.start(gcc, {"-mcpu=cortex-m4", "-mthumb", "-mfloat-abi=hard", "-mfpu=fpv4-sp-d16", "-Os",
                       "-I" + QString(KIT_INCLUDE_DIR), "-I" + QString(KIT_FONT_DIR), "-nostartfiles",
                       "--specs=nano.specs", "--specs=nosys.specs", "-T", KIT_PANEL_LDSCRIPT,
                       dir.filePath("main.c"), KIT_PANEL_LIBRARY, "-o", dir.filePath("panel.axf")});
    gccRun.waitForFinished(120000);
    ASSERT_EQ(gccRun.exitCode(), 0) << gccRun.readAll().toStdString();
    QProcess nm;
    nm.start(QFileInfo(gcc).dir().filePath("arm-none-eabi-nm"), {dir.filePath("panel.axf")});
    nm.waitForFinished(60000);
    std::set<std::string> fonts;
    for (const QByteArray& line : nm.readAllStandardOutput().split('\n'))
        if (line.contains(" g_sFont"))
            fonts.insert(line.mid(line.indexOf(" g_sFont") + 1).trimmed().toStdString());
    // The Tolvek name resolves to CharisSIL18b's font object, so no separate Tolvek font is
    // linked.
    EXPECT_EQ(fonts, (std::set<std::string>{"g_sFontCm20", "g_sFontCharisSIL18b"}));
}

} // namespace

#else

TEST(PanelFontTable, NeedsThePanelFonts)
{
    // Without the panel fonts, this test records a skip instead of the tests above.
    GTEST_SKIP() << "the panel fonts were not built (fonts or FreeType missing)";
}

#endif
