// Rescaling a frame document to the screen of another panel model.
#include "DocumentTestClasses.h"
#include "document/uFlexBox.h"
#include "document/uFlexHistory.h"
#include "document/uScaleDocument.h"
#include "project/uErrors.h"

namespace {

// Document units are thousandths of a pixel, so px(480) gives 480000. The product is taken in 64
// bits and then narrowed to 32.
constexpr qint32 px(qint64 v) { return qint32(v * 1000); }

class ScaleDocumentTest : public PanelTest {
protected:
    // Creates a box under parent on the fixture's current layer and places it at r in document
    // units. The pointer is kept so the rectangle can be read back after scaling.
    TFlexControl* box(TFlexControl* parent, QRect r)
    {
        auto* c = TFlexControl::Create<TFlexBox>(&panel, parent, layer());
        c->SetDocRect(r);
        return c;
    }
    // Both sides are in document units, so callers pass px(...) for whole pixels and raw values to
    // test parts of a pixel.
    void setSize(qint32 w, qint32 h)
    {
        panel.setDocWidth(w);
        panel.setDocHeight(h);
    }
    static QRect rect(const TFlexControl* c) { return QRect(c->Left(), c->Top(), c->Width(), c->Height()); }
};

TEST_F(ScaleDocumentTest, ControlsKeepTheirPlaceInProportionToTheScreen)
{
    struct Case {
        const char* what;
        QSize from, to;  // pixels
        QRect before, after;  // document units
    };
    // In the first case x is 160·480/320 = 240, y is 120·272/240 = 136, the width is 80·480/320 =
    // 120 and the height is 60·272/240 = 68 pixels. In the negative case −1001·320/480 = −667.3
    // becomes −667 and −1001·240/272 = −883.2 becomes −883, so rounding goes toward zero.
    const std::vector<Case> cases = {
        {"320 x 240 to 480 x 272", {320, 240}, {480, 272},
         {px(160), px(120), px(80), px(60)}, {px(240), px(136), px(120), px(68)}},
        // The product comes before the division: a ratio taken first (320 / 480 = 0) would lose everything.
        {"product before division", {480, 272}, {320, 240},
         {1001, 1001, px(3), 999}, {667, 883, px(2), 881}},
        {"negative places truncate toward zero", {480, 272}, {320, 240},
         {-1001, -1001, 1500, 1500}, {-667, -883, 1000, 1323}},
        {"portrait to landscape", {240, 320}, {800, 480},
         {px(24), px(32), px(48), px(64)}, {px(80), px(48), px(160), px(96)}},
    };
    // Each case starts from a new document, so controls from an earlier case are not scaled again.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        panel.NewDocument();
        setSize(px(k.from.width()), px(k.from.height()));
        TFlexControl* c = box(frame(), k.before);
        // Clearing the flag first lets the last check prove that the rescale itself marks the
        // document as changed.
        panel.setModified(false);
        EXPECT_TRUE(ScaleDocumentToSize(panel, px(k.to.width()), px(k.to.height())));
        EXPECT_EQ(panel.DocWidth(), px(k.to.width()));
        EXPECT_EQ(panel.DocHeight(), px(k.to.height()));
        EXPECT_EQ(rect(c), k.after);
        EXPECT_TRUE(panel.Modified());
    }
}

// Old and new sizes count in whole pixels: a part of a pixel does not change the ratio.
TEST_F(ScaleDocumentTest, SizesCountInWholePixels)
{
    // 320999 and 480500 units hold 320 and 480 whole pixels. The ratio is therefore the same as in
    // the first case, while the new width is still stored exactly as given.
    setSize(320999, 240999);
    TFlexControl* c = box(frame(), QRect(px(160), px(120), px(80), px(60)));
    EXPECT_TRUE(ScaleDocumentToSize(panel, 480500, 272500));
    EXPECT_EQ(rect(c), QRect(px(240), px(136), px(120), px(68)));
    EXPECT_EQ(panel.DocWidth(), 480500);
}

TEST_F(ScaleDocumentTest, TheSameSizeChangesNothing)
{
    setSize(px(320), px(240));
    box(frame(), QRect(px(160), px(120), px(80), px(60)));
    panel.setModified(false);
    const QByteArray before = SaveBytes(panel);
    // An unchanged size returns false and writes nothing: the saved bytes and the modified flag
    // stay as they were.
    EXPECT_FALSE(ScaleDocumentToSize(panel, px(320), px(240)));
    EXPECT_EQ(SaveBytes(panel), before);
    EXPECT_FALSE(panel.Modified());
}

TEST_F(ScaleDocumentTest, EveryFrameIsScaledAndGroupMembersFollowTheirGroupOnce)
{
    setSize(px(320), px(240));
    TFlexScheme* second = addFrame();
    TFlexControl* onSecond = box(second, QRect(px(32), px(24), px(32), px(24)));
    TFlexControl* a = box(frame(), QRect(px(10), px(20), px(40), px(20)));
    TFlexControl* b = box(frame(), QRect(px(90), px(60), px(40), px(40)));
    panel.UnselectAll();
    panel.Select(a);
    panel.Select(b);
    TFlexGroup* group = editor.Group();
    ASSERT_NE(group, nullptr);
    // Grouping must have moved a under the new group, or the group case below would not be
    // exercised.
    ASSERT_EQ(a->Parent(), group);

    // The group spans a's left 10 to b's right 130 and a's top 20 to b's bottom 100, which is 120
    // × 80 pixels, so it becomes 20, 40, 240, 160. Its members come out exactly doubled and are
    // not scaled a second time through the group. The box on the second frame doubles as well.
    ASSERT_TRUE(ScaleDocumentToSize(panel, px(640), px(480)));
    EXPECT_EQ(onSecond->DocRect(), QRect(px(64), px(48), px(64), px(48)));
    EXPECT_EQ(group->DocRect(), QRect(px(20), px(40), px(240), px(160)));
    EXPECT_EQ(a->DocRect(), QRect(px(20), px(40), px(80), px(40)));
    EXPECT_EQ(b->DocRect(), QRect(px(180), px(120), px(80), px(80)));
}

// A value that no longer fits in 32 bits stops the rescaling before anything changed.
TEST_F(ScaleDocumentTest, OverflowLeavesTheDocumentAsItWas)
{
    setSize(px(320), px(240));
    box(frame(), QRect(px(10), px(10), px(20), px(20)));
    // 2000000000 · 1024 / 320 = 6400000000, which is past the 32-bit limit, so this box makes the
    // rescale throw. The first box, which would scale fine, must stay unchanged too.
    box(frame(), QRect(px(20), px(20), 2000000000, px(20)));
    const QByteArray before = SaveBytes(panel);
    EXPECT_THROW(ScaleDocumentToSize(panel, px(1024), px(768)), EIntOverflow);
    EXPECT_EQ(SaveBytes(panel), before);
}

TEST_F(ScaleDocumentTest, SizesUnderOnePixelAreRefused)
{
    // In the first pair the old width of 999 units is under one pixel; in the second the new
    // height is 500 units. Either must throw and leave the saved bytes unchanged.
    const std::vector<std::pair<QSize, QSize>> cases = {
        {{999, px(240)}, {px(480), px(272)}},
        {{px(320), px(240)}, {px(480), 500}},
    };
    for (const auto& [from, to] : cases) {
        panel.NewDocument();
        setSize(from.width(), from.height());
        box(frame(), QRect(px(10), px(10), px(20), px(20)));
        const QByteArray before = SaveBytes(panel);
        EXPECT_THROW(ScaleDocumentToSize(panel, to.width(), to.height()), Exception) << from.width();
        EXPECT_EQ(SaveBytes(panel), before);
    }
}

// Steps recorded before hold the old scale: undoing one afterwards would put
// a control back at a place of the other screen.
TEST_F(ScaleDocumentTest, EarlierUndoStepsAreDropped)
{
    setSize(px(320), px(240));
    TFlexControl* c = box(frame(), QRect(px(10), px(10), px(20), px(20)));
    // Turning recording on makes the move below leave an undo step, which the rescale must then
    // clear.
    panel.PanelHistory()->setActive(true);
    c->setLeft(px(100));
    ASSERT_GT(panel.History()->ActionCount(), 0);
    ASSERT_TRUE(ScaleDocumentToSize(panel, px(640), px(480)));
    EXPECT_EQ(panel.History()->ActionCount(), 0);
    EXPECT_FALSE(panel.History()->Undo());
    // The moved left of 100 pixels doubles to 200 and stays there, because no undo step remains to
    // move it back.
    EXPECT_EQ(c->Left(), px(200));
}

TEST(DocumentUnits, PixelsTimesAThousandWithinThirtyTwoBits)
{
    // 2147483 · 1000 = 2147483000 still fits under 2147483647. One pixel more, 2147484000, does
    // not fit, and neither does its negative, which is below −2147483648.
    EXPECT_EQ(DocumentUnitsOfPixels(480), 480000);
    EXPECT_EQ(DocumentUnitsOfPixels(2147483), 2147483000);
    EXPECT_THROW(DocumentUnitsOfPixels(2147484), EIntOverflow);
    EXPECT_THROW(DocumentUnitsOfPixels(-2147484), EIntOverflow);
}

} // namespace
