// The font table reader: size mapping, text padding and the symbol size, with
// and without font scaling, over a small table and the installation's own.
#include "CaseName.h"
#include "TestInstall.h"
#include "project/uIniFont.h"
#include "project/uIniObject.h"

#include <QTemporaryDir>

namespace {

// Families made for the cases: "Half" maps 10..14 onto 20..22 (a ratio of a
// half, so that odd sizes land on halves), "Pad" has a padding of 25 % at
// both ends, "Broken" holds damaged ranges.
const QByteArray SmallTable = "[Fonts]\nHalf\n\n"
                              "[Half]\nRegular=10,14\nRegular.ZNT=20,22\nRegular.Padding%=0,10\n"
                              "Regular.ZNT.SymSize=21\n\n"
                              "[Pad]\nBold=10,20\nBold.ZNT=12,20\nBold.Padding%=25,25\n\n"
                              "[Broken]\nRegular=abc\nRegular.ZNT=12,40\nBold=14,14\nBold.ZNT=12,40\n"
                              "Italic=8,32\nItalic.ZNT=0,40\nBold Italic= 8 , 32 ,99\nBold Italic.ZNT=5\n\n"
                              "[Huge]\nRegular=-2147483647,2147483647\nRegular.ZNT=-2147483647,2147483647\n"
                              "Regular.Padding%=-2147483647,2147483647\nRegular.ZNT.SymSize=2147483647\n";

class IniFontTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        WriteTestFile(dir.filePath("Fonts.ini"), SmallTable);
        small = std::make_unique<TIniObject>(dir.filePath("Fonts.ini"));
    }
    TIniFont font(const QString& family, const QString& style, int size, bool scaling = true) const
    {
        return TIniFont(*small, family, style, size, scaling);
    }

    // A font of the small table and what one of the reader's answers is for it.
    struct Case {
        const char* family;
        const char* style;
        int size;
        bool scaling;
        int expected;
    };
    void check(std::initializer_list<Case> cases, int (TIniFont::*answer)() const) const
    {
        for (const Case& c : cases)
            EXPECT_EQ((font(c.family, c.style, c.size, c.scaling).*answer)(), c.expected)
                << c.family << " " << c.style << " " << c.size << (c.scaling ? " scaled" : "");
    }

    QTemporaryDir dir;
    std::unique_ptr<TIniObject> small;
};

TEST_F(IniFontTest, RangesReadAsTwoIntegersAndMissingPartsAsZero)
{
    struct Case {
        const char* family;
        const char* style;
        const char* suffix;
        int min, max;
    } cases[] = {
        {"Half", "Regular", "", 10, 14},
        {"Half", "Regular", ".ZNT", 20, 22},
        {"half", "regular", ".znt", 20, 22},  // the table's names ignore case
        {"Half", "Bold", "", 0, 0},            // no such key
        {"Nowhere", "Regular", "", 0, 0},      // no such section
        {"Broken", "Regular", "", 0, 0},       // not a number
        {"Broken", "Bold Italic", "", 8, 32},  // blanks and a third part
        {"Broken", "Bold Italic", ".ZNT", 5, 0},
    };
    for (const Case& c : cases) {
        const TIniFontRange range = font(c.family, c.style, 12).GetRange(c.suffix);
        EXPECT_EQ(range.Min, c.min) << c.family << " " << c.style << c.suffix;
        EXPECT_EQ(range.Max, c.max) << c.family << " " << c.style << c.suffix;
    }
}

TEST_F(IniFontTest, SizeMapping)
{
    check({
        {"Half", "Regular", 14, false, 20},   // without scaling: plus 6
        {"Half", "Regular", 13, false, 19},   // ... not made even
        {"Half", "Regular", 10, true, 20},    // the desktop range's ends give the panel range's ends
        {"Half", "Regular", 14, true, 22},
        {"Half", "Regular", 3, true, 20},     // beyond them too
        {"Half", "Regular", 99, true, 22},
        {"Half", "Regular", 11, true, 20},    // 20.5: halves round to even
        {"Half", "Regular", 13, true, 22},    // 21.5 rounds to 22
        {"Half", "Regular", 12, true, 22},    // 21: odd, raised
        {"Pad", "Bold", 15, true, 16},
        {"Broken", "Regular", 17, true, 17},  // a damaged range leaves the size
        {"Broken", "Bold", 17, true, 17},     // minimum not below maximum
        {"Broken", "Italic", 17, true, 17},   // a zero end
        {"Nowhere", "Regular", 17, true, 17},
    }, &TIniFont::GetZntFontSizeMapping);
}

TEST_F(IniFontTest, PaddingIsAPercentageOfTheClampedSize)
{
    check({
        {"Pad", "Bold", 10, true, 2},    // 2.5 rounds to even
        {"Pad", "Bold", 14, true, 4},    // 3.5 too
        {"Pad", "Bold", 40, true, 5},    // clamped to 20
        {"Pad", "Bold", 4, true, 2},     // clamped to 10
        {"Pad", "Bold", 14, false, 0},   // no padding without scaling
        {"Half", "Regular", 12, true, 1},  // 5 % of 12
        {"Nowhere", "Regular", 12, true, 0},
    }, &TIniFont::GetWinFontPaddingSize);
}

TEST_F(IniFontTest, DesktopSizeOfTheSymbolSize)
{
    // k = (14 - 10) * 1000 div (22 - 20) = 2000; (21 - 20) * 2000 div 1000 + 10.
    EXPECT_EQ(font("Half", "Regular", 12).GetWinFontSymSize(), 12);
    EXPECT_EQ(font("Half", "Regular", 12, false).GetWinFontSymSize(), 6);
    EXPECT_EQ(font("Pad", "Bold", 12).GetWinFontSymSize(), 0) << "no symbol size";
    EXPECT_EQ(font("Broken", "Bold Italic", 12).GetWinFontSymSize(), 0) << "no panel range";
}

// A table with extreme numbers gives answers, not overflows.
TEST_F(IniFontTest, ExtremeRangesStayWithinTheIntegers)
{
    for (int size : {-2147483647 - 1, -5, 0, 7, 1000000, 2147483647}) {
        const TIniFont huge = font("Huge", "Regular", size);
        const int panel = huge.GetZntFontSizeMapping();
        EXPECT_GE(panel, -2147483647) << size;
        EXPECT_TRUE(panel % 2 == 0 || panel == 2147483647 || panel == -2147483647) << size;
        EXPECT_EQ(huge.GetWinFontSymSize(), 2147483647) << size;
        (void)huge.GetWinFontPaddingSize();
        EXPECT_EQ(font("Huge", "Regular", size, false).GetZntFontSizeMapping(),
                  size > 2147483647 - 6 ? 2147483647 : size + 6);
    }
}

// The installation's table: the figures the font dialog and the frame code see.
TEST(IniFontTable, TheInstallationsCmFamily)
{
    TIniObject table(TTestInstall::sourceDir() + "/data/Fonts/Fonts.ini");
    const TIniFont cm(table, "Cm", "Regular", 14, false);
    EXPECT_EQ(cm.GetZntFontSizeMapping(), 20) << "14 points without scaling";
    EXPECT_EQ(TIniFont(table, "Cm", "Regular", 14, true).GetZntFontSizeMapping(), 20) << "19, raised";
    EXPECT_EQ(TIniFont(table, "Cm", "Bold Italic", 32, true).GetZntFontSizeMapping(), 40);
    EXPECT_EQ(TIniFont(table, "Crimson Pro", "Regular", 20, true).GetWinFontPaddingSize(), 6) << "28 % of 20";
    // k = 24 * 1000 div 28 = 857; (28 - 12) * 857 div 1000 + 8.
    EXPECT_EQ(TIniFont(table, "Cm", "Italic", 12, true).GetWinFontSymSize(), 21);
}

TEST(IniFontTable, StyleNamesAndLanguageLists)
{
    EXPECT_EQ(TIniFont::StyleName(false, false), "Regular");
    EXPECT_EQ(TIniFont::StyleName(true, false), "Bold");
    EXPECT_EQ(TIniFont::StyleName(false, true), "Italic");
    EXPECT_EQ(TIniFont::StyleName(true, true), "Bold Italic");

    TIniObject table(TTestInstall::sourceDir() + "/data/Fonts/Fonts.ini");
    EXPECT_EQ(FontFamilySection(English), "Fonts");
    EXPECT_EQ(FontFamilySection(Latin1s), "Fonts.Latin1s");
    EXPECT_EQ(FontFamilies(table, English),
              (QStringList{"Cm", "Cmss", "Cmtt", "Cmsc", "Crimson Pro", "Tolvek_eb_"}));
    EXPECT_EQ(FontFamilies(table, Russian),
              (QStringList{"Crimson Pro", "Tolvek_cs_cyrillic", "Tolvek_rc_cyrillic", "Tolvek_eb_"}));
    EXPECT_TRUE(FontFamilies(table, French).contains("Tolvek_rc_french"));
}

} // namespace
