// The panel font dialog over a small font table of its own: what the table
// offers (families, styles, sizes, notes, desktop fonts) and how the dialog
// selects from it what a font code names.
#include "TestInstall.h"

#include "project/uIniObject.h"
#include "project/uPanelFontChoice.h"
#include "ui/uColorBoxSE.h"
#include "ui/uCustomFontDialogForm.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

namespace {

// The test's own font table in INI form. It holds family lists per language, per-style size ranges
// with .ZNT variants, a symbol size, notes with [$...] place holders and one WinFont desktop name.
// Italic=0,0 and Bold Italic=12 are the invalid ranges the tests expect to be left out.
const QByteArray FontTable = "[Default]\r\n"
                             "Note=Up to [$SYM_SIZE], ASCII to [$MAX_SIZE][$NEW_LINE]only\r\n"
                             "[Fonts]\r\nAlpha\r\nBeta\r\nTolvek_eb_\r\nCmss\r\n"
                             "[Fonts.Russian]\r\nBeta\r\n"
                             "[Alpha]\r\n"
                             "Regular=8,24\r\nRegular.ZNT=16,40\r\nRegular.ZNT.SymSize=24\r\n"
                             "Bold=8,24\r\nBold.ZNT=16,40\r\nBold Note=Bold [$SYM_SIZE] [$SYM_SIZE]\r\n"
                             "Italic=0,0\r\nBold Italic=12\r\n"
                             "WinFont=Alpha Desk\r\n"
                             "[Beta]\r\n"
                             "Regular=8,20\r\nRegular.ZNT=12,20\r\nNote=Beta note\r\n"
                             "[Tolvek_eb_]\r\nRegular=8,30\r\nRegular.ZNT=10,58\r\n"
                             "[Cmss]\r\nRegular=8,20\r\nRegular.ZNT=12,20\r\n";

class FontTableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each test writes a fresh copy into its own temporary directory and reads it through a
        // new TIniObject.
        WriteTestFile(path(), FontTable);
        table = std::make_unique<TIniObject>(path());
    }
    QString path() const { return dir.filePath("Fonts.ini"); }
    // Returns the even sizes from `from` to `to` inclusive, in steps of 2: range(10, 14) gives 10,
    // 12, 14.
    static QStringList range(int from, int to)
    {
        QStringList out;
        for (int s = from; s <= to; s += 2)
            out << QString::number(s);
        return out;
    }

    QTemporaryDir dir;
    std::unique_ptr<TIniObject> table;
};

TEST_F(FontTableTest, SizesNotesAndSymbolLimitFollowFontScaling)
{
    const struct {
        const char* family;
        const char* style;
        bool scaling;
        QStringList sizes;
        int maxSymIdx;
        QString note;
    } cases[] = {
        // Panel range 16..40 without scaling: from 10 to 40 - 6; symbol size 24 - 6.
        {"Alpha", "Regular", false, range(10, 34), 4, "Up to 18, ASCII to 34\nonly"},
        // With scaling the desktop range; the symbol size 24 maps to 13, made even.
        {"Alpha", "Regular", true, range(8, 24), 2, "Up to 12, ASCII to 24\nonly"},
        // The style's own note; only the first place holder is filled.
        {"Alpha", "Bold", true, range(8, 24), 9999, "Bold [$SYM_SIZE] [$SYM_SIZE]"},
        // No symbol size: nothing red, the family's note untouched.
        {"Beta", "Regular", false, range(10, 14), 9999, "Beta note"},
        {"Tolvek_eb_", "Regular", false, {"10", "26", "42", "58"}, 9999, "Up to [$SYM_SIZE], ASCII to [$MAX_SIZE]\nonly"},
    };
    // For Alpha Regular without scaling, the list runs 10, 12 … 34, so the symbol size 18 sits at
    // index (18 - 10) / 2 = 4. With scaling the list is 8..24, and 12 sits at (12 - 8) / 2 = 2.
    // 9999 is the index expected when no symbol size applies.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.family) + " " + c.style + (c.scaling ? " scaled" : ""));
        const std::optional<TPanelFontSizes> sizes = TPanelFontChoice(*table, c.scaling).Sizes(c.family, c.style);
        ASSERT_TRUE(sizes);
        EXPECT_EQ(sizes->Sizes, c.sizes);
        EXPECT_EQ(sizes->MaxSymSizeIdx, c.maxSymIdx);
        EXPECT_EQ(sizes->Note, c.note);
    }
    // Invalid ranges (missing, equal ends, one number) offer nothing.
    for (const char* style : {"Italic", "Bold Italic", "Nothing"})
        EXPECT_FALSE(TPanelFontChoice(*table, true).Sizes("Alpha", style)) << style;
}

TEST_F(FontTableTest, FamiliesStylesAndDesktopFonts)
{
    const TPanelFontChoice choice(*table, true);
    // Tolvek_eb_ is listed only when both flags are true. Russian lists just Beta from its own
    // section, and French, which has no section, gets an empty list.
    EXPECT_EQ(choice.Families(English, true, true), QStringList({"Alpha", "Beta", "Tolvek_eb_", "Cmss"}));
    EXPECT_EQ(choice.Families(English, true, false), QStringList({"Alpha", "Beta", "Cmss"}));
    EXPECT_EQ(choice.Families(English, false, true), QStringList({"Alpha", "Beta", "Cmss"}));
    EXPECT_EQ(choice.Families(Russian, true, true), QStringList({"Beta"}));
    EXPECT_TRUE(choice.Families(French, true, true).isEmpty());

    // Italic and Bold Italic have invalid ranges and are not offered as styles. An unknown family
    // has no styles at all.
    EXPECT_EQ(choice.Styles("Alpha"), QStringList({"Regular", "Bold"}));
    EXPECT_EQ(choice.Styles("Missing"), QStringList());

    const struct {
        const char* family;
        const char* desktop;
    } fonts[] = {{"Alpha", "Alpha Desk"}, {"Cmss", "CMU Sans Serif"}, {"Tolvek_eb_", "CMU Serif"},
                 {"Tolvek_rc_french", "Roboto Condensed"}, {"Beta", "Beta"}};
    // Alpha uses its WinFont entry. Cmss, Tolvek_eb_ and Tolvek_rc_french get desktop fonts the
    // table does not name, the last one even without a section of its own. Beta falls back to its
    // own name.
    for (const auto& f : fonts)
        EXPECT_EQ(choice.DesktopFontName(f.family), f.desktop) << f.family;
}

TEST(PanelFontSizes, ASizeSnapsToTheLargestListedNotAboveIt)
{
    const QStringList sizes = {"10", "12", "14"};
    const struct {
        const char* size;
        int index;
    } cases[] = {{"12", 1}, {"13", 1}, {"8", 0}, {"40", 2}, {"", 0}, {"big", 0}, {" 14", 2}};
    // 13 snaps down to 12 at index 1. 8, below every size, gives the first index, and 40 gives the
    // last. An empty or non-numeric size gives 0, and a leading blank is ignored.
    for (const auto& c : cases)
        EXPECT_EQ(SnapFontSize(sizes, c.size), c.index) << c.size;
    // An empty list has no index to give, so the result is -1.
    EXPECT_EQ(SnapFontSize({}, "12"), -1);
}

TEST(PanelFontCode, PartsAreSplitAtCommasWithLeadingBlanksSkipped)
{
    // Blanks after each comma are dropped, so "  Bold Italic" becomes "Bold Italic". The missing
    // fourth part leaves Color empty, and an empty code gives an empty Family.
    const TFontCode code = TFontCode::Parse("Crimson Pro,  Bold Italic, 12");
    EXPECT_EQ(code.Family, "Crimson Pro");
    EXPECT_EQ(code.Style, "Bold Italic");
    EXPECT_EQ(code.Size, "12");
    EXPECT_EQ(code.Color, "");
    EXPECT_EQ(TFontCode::Parse("").Family, "");
}

// ------------------------------------------------------------- the dialog

class FontDialogTest : public DataModuleTest {
protected:
    void SetUp() override
    {
        DataModuleTest::SetUp();
        // The dialog reads the table from the path named in the context. Scaling starts off and
        // the model uses the wide family; individual tests change both as needed.
        WriteTestFile(workPath("Fonts.ini"), FontTable);
        context.FontTable = workPath("Fonts.ini");
        context.FontScaling = false;
        context.ModelUsesWide = true;
    }
    // FontCodeStr and IsTolvek_eb_ are set before show. The tests read the result right after this
    // returns, so the code must already be matched against the table by then.
    std::unique_ptr<TCustomFontDialogForm> open(const QString& code, bool allowWide = true)
    {
        auto form = std::make_unique<TCustomFontDialogForm>(context);
        form->FontCodeStr = code;
        form->IsTolvek_eb_ = allowWide;
        form->show();
        return form;
    }
    static QStringList items(const QListWidget* list)
    {
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            out << list->item(i)->text();
        return out;
    }
    // Selects the item with exactly this text, failing this helper if the list lacks it.
    static void pick(QListWidget* list, const QString& text)
    {
        const QList<QListWidgetItem*> hits = list->findItems(text, Qt::MatchExactly);
        ASSERT_FALSE(hits.isEmpty()) << text.toStdString();
        list->setCurrentItem(hits.first());
    }

    TPanelFontContext context;
};

TEST_F(FontDialogTest, TheFontCodeSelectsFamilyStyleAndNearestSize)
{
    const struct {
        const char* code;
        bool scaling;
        const char* shown;  // the code the dialog holds once shown
    } cases[] = {
        {"Crimson Pro,Regular,12", false, "Alpha,Regular,12,0"},  // family not listed: the first
        {"Beta,Regular,13", false, "Beta,Regular,12,0"},
        {"Beta,Regular,8", false, "Beta,Regular,10,0"},
        {"Beta,Regular,40", false, "Beta,Regular,14,0"},
        {"Alpha,Bold,20,255", false, "Alpha,Bold,20,255"},
        {"Alpha,Italic,20", false, "Alpha,Regular,20,0"},  // style not offered: the first
        {"Alpha,Regular,9", true, "Alpha,Regular,8,0"},
        {"Alpha", false, "Alpha,Regular,10,0"},
        {"", false, "Alpha,Regular,10,0"},
    };
    // Beta without scaling offers 10, 12, 14: 13 snaps down to 12, 8 goes up to the first size 10,
    // and 40 goes to 14. Unknown families and styles take the first entry, a missing size takes
    // the first size, and each shown code carries a colour part, 0 when none was given.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        context.FontScaling = c.scaling;
        auto form = open(c.code);
        EXPECT_EQ(form->FontCodeStr, c.shown);
    }
}

TEST_F(FontDialogTest, OffersTheWideFamilyOnlyWhenAllowedAndTheModelUsesIt)
{
    const struct {
        bool allowed, model, offered;
    } cases[] = {{true, true, true}, {true, false, false}, {false, true, false}};
    // Where the wide family is not offered, the dialog falls back to Alpha and keeps 26, which
    // lies within Alpha's unscaled 10..34. Where it is offered, its own four sizes are listed.
    for (const auto& c : cases) {
        context.ModelUsesWide = c.model;
        auto form = open("Tolvek_eb_,Regular,26", c.allowed);
        EXPECT_EQ(items(form->lbFamily).contains("Tolvek_eb_"), c.offered);
        EXPECT_EQ(form->FontCodeStr, c.offered ? "Tolvek_eb_,Regular,26,0" : "Alpha,Regular,26,0");
        if (c.offered) {
            EXPECT_EQ(items(form->lbSize), QStringList({"10", "26", "42", "58"}));
        }
    }
}

TEST_F(FontDialogTest, SizesPastTheSymbolSizeAreRedAndTheNoteIsFilledIn)
{
    // Alpha Regular without scaling lists 10..34. The symbol size 18 is at index 4, so row 4 stays
    // black and row 5 (size 20) is the first red one. Both place holders in the family note are
    // filled.
    auto form = open("Alpha,Regular,12");
    EXPECT_EQ(items(form->lbSize).first(), "10");
    EXPECT_EQ(items(form->lbSize).last(), "34");
    EXPECT_EQ(form->MaxSymSizeIdx(), 4);
    EXPECT_EQ(form->lbSize->item(4)->foreground().color(), QColor(Qt::black));
    EXPECT_EQ(form->lbSize->item(5)->foreground().color(), QColor(Qt::red));
    EXPECT_EQ(form->lbNote->text(), "Up to 18, ASCII to 34\nonly");
    EXPECT_EQ(form->windowTitle(), "Font");
}

TEST_F(FontDialogTest, ChoicesKeepWhatStillFitsAndOkReturnsCodeAndFont)
{
    // Beta has no Bold and stops at 14, so its first style and last size replace Bold and 30.
    // Going back to Alpha, 14 is still offered and is kept.
    auto form = open("Alpha,Bold,30,255");
    // Another family without "Bold" and with smaller sizes: the first style,
    // the last size.
    pick(form->lbFamily, "Beta");
    EXPECT_EQ(form->edStyle->text(), "Regular");
    EXPECT_EQ(form->edSize->text(), "14");
    // Back: the style now is Regular, the size 14 is kept.
    pick(form->lbFamily, "Alpha");
    EXPECT_EQ(form->edSize->text(), "14");
    pick(form->lbStyle, "Bold");
    // 23 is not listed; once editing ends it snaps down to 22, the largest listed size not above
    // it.
    form->edSize->setText("23");
    emit form->edSize->editingFinished();
    EXPECT_EQ(form->edSize->text(), "22");

    // On OK the code keeps the colour 255 given at open. Font takes Alpha's WinFont name, bold
    // from the style and the chosen point size.
    form->accept();
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_EQ(form->FontCodeStr, "Alpha,Bold,22,255");
    EXPECT_EQ(form->Font().family(), "Alpha Desk");
    EXPECT_TRUE(form->Font().bold());
    EXPECT_FALSE(form->Font().italic());
    EXPECT_EQ(form->Font().pointSize(), 22);
    EXPECT_EQ(form->FontColor(), 255);

    // A family with neither "WinFont" nor a default shows in its own name.
    auto beta = open("Beta,Regular,12");
    beta->accept();
    EXPECT_EQ(beta->Font().family(), "Beta");
}

TEST_F(FontDialogTest, ALanguageWithoutFamiliesLeavesTheListsEmpty)
{
    // French has no family list, so neither list has rows and OK yields a code of empty parts with
    // colour 0.
    context.Language = French;
    auto form = open("Alpha,Regular,12");
    EXPECT_EQ(form->lbFamily->count(), 0);
    EXPECT_EQ(form->lbSize->count(), 0);
    form->accept();
    EXPECT_EQ(form->FontCodeStr, ",,,0");
}

} // namespace
