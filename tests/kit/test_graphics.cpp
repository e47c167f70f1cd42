// Drawing into the frame buffer: lines, rectangles, circles, ellipses,
// polygons, clipping, text with the built-in font, and both pixel formats.
#include "KitTest.h"

#include <set>
#include <string>
#include <utility>

namespace {

using Points = std::set<std::pair<long, long>>;

// Each test starts from a fresh 40 × 30 display set up by InitDisplay with kInk, and nothing on it
// is in the ink colour until a test draws. Tests compare sets of inked coordinates, so the order
// in which pixels were drawn does not matter.
class DrawingTest : public ::testing::Test {
protected:
    void SetUp() override { InitDisplay(40, 30, &context, kInk); }
    // The pixels in the ink colour.
    static Points Inked()
    {
        // Scans every pixel of the 40 × 30 display, so the result is the whole picture, not just
        // the area a test expects to have changed.
        Points points;
        for (long y = 0; y < 30; ++y)
            for (long x = 0; x < 40; ++x)
                if (Pixel(x, y) == kInk)
                    points.insert({x, y});
        return points;
    }
    static Points Clear() { return {}; }
    // Paints in colour 0 through a copy of the context, so the fixture's own foreground stays kInk
    // for the next drawing call.
    void clear()
    {
        tRectangle all = {0, 0, 39, 29};
        tContext black = context;
        GrContextForegroundSet(&black, 0);
        GrRectFill(&black, &all);
    }

    static constexpr unsigned long kInk = 0x336699;
    tContext context;
};

// A pixel of the set whose four neighbours are not all in it.
Points Boundary(const Points& area)
{
    // A pixel is on the edge if any of its left, right, upper or lower neighbours is missing. The
    // tests compare this edge of a filled shape with the outline drawn by the matching Draw call.
    Points edge;
    for (auto [x, y] : area)
        if (!area.count({x - 1, y}) || !area.count({x + 1, y}) || !area.count({x, y - 1}) || !area.count({x, y + 1}))
            edge.insert({x, y});
    return edge;
}

// The arguments are twice the centre, so each mirror image is a subtraction. For a circle at (20,
// 15) they are 40 and 30, and x = 14 must be matched by x = 26.
bool Symmetric(const Points& points, long twiceX, long twiceY)
{
    for (auto [x, y] : points)
        if (!points.count({twiceX - x, y}) || !points.count({x, twiceY - y}))
            return false;
    return true;
}

TEST_F(DrawingTest, LinesHaveOnePixelPerStepOfTheirLongerAxis)
{
    struct Case {
        long x1, y1, x2, y2;
    } cases[] = {{2, 3, 12, 3}, {5, 1, 5, 9}, {0, 0, 9, 9}, {9, 2, 0, 6}, {3, 20, 7, 2}};
    for (const Case& c : cases) {
        clear();
        hmi_DrawLine(&context, c.x1, c.y1, c.x2, c.y2);
        Points line = Inked();
        // Example: (3, 20) to (7, 2) has |dx| = 4 and |dy| = 18, so it needs 19 pixels, one per
        // row.
        long steps = std::max(std::abs(c.x2 - c.x1), std::abs(c.y2 - c.y1)) + 1;
        EXPECT_EQ((long)line.size(), steps) << c.x1 << "," << c.y1;
        EXPECT_TRUE(line.count({c.x1, c.y1}) && line.count({c.x2, c.y2}));
        for (auto [x, y] : line) {
            // Within half a pixel of the ideal line.
            long cross = (x - c.x1) * (c.y2 - c.y1) - (y - c.y1) * (c.x2 - c.x1);
            EXPECT_LE(2 * std::abs(cross), std::max(std::abs(c.x2 - c.x1), std::abs(c.y2 - c.y1)) + 1) << x << "," << y;
        }
    }
}

TEST_F(DrawingTest, RectanglesExcludeTheirRightAndBottom)
{
    // Covers x 2..4 and y 3..6, which is 3 × 4 = 12 pixels.
    hmi_FillRect(&context, 2, 3, 5, 7);
    EXPECT_EQ(Inked().size(), 12u);
    EXPECT_TRUE(Inked().count({4, 6}) && !Inked().count({5, 6}) && !Inked().count({4, 7}));
    clear();
    // The outline must be exactly the edge of the pixels x 2..6, y 2..5, so its right and bottom
    // sides sit one pixel inside the given coordinates.
    hmi_DrawRect(&context, 2, 2, 7, 6);
    EXPECT_EQ(Inked(), Boundary([] {
        Points box;
        for (long y = 2; y < 6; ++y)
            for (long x = 2; x < 7; ++x)
                box.insert({x, y});
        return box;
    }()));
}

TEST_F(DrawingTest, ClippingKeepsDrawingInsideTheRegion)
{
    // The loop below treats this region as inclusive, giving 5 × 4 = 20 pixels. The huge fill
    // covers all of them, so the line and the circle cannot add any.
    tRectangle clip = {5, 5, 9, 8};
    GrContextClipRegionSet(&context, &clip);
    hmi_FillRect(&context, -100, -100, 100, 100);
    hmi_DrawLine(&context, 0, 0, 39, 29);
    hmi_FillCircle(&context, 30, 20, 8);
    Points inked = Inked();
    EXPECT_EQ(inked.size(), 20u);
    for (auto [x, y] : inked)
        EXPECT_TRUE(x >= 5 && x <= 9 && y >= 5 && y <= 8);
    // A region larger than the display is cut to the display, so the fill reaches all 40 × 30 =
    // 1200 pixels.
    tRectangle outside = {-50, -50, 100, 100};
    GrContextClipRegionSet(&context, &outside);
    hmi_FillRect(&context, -10, -10, 100, 100);
    EXPECT_EQ(Inked().size(), 1200u) << "a region beyond the display ends at its edges";
}

TEST_F(DrawingTest, CirclesAreRoundAndFilledOnesCoverTheirOutline)
{
    hmi_FillCircle(&context, 20, 15, 6);
    Points disc = Inked();
    clear();
    hmi_DrawCircle(&context, 20, 15, 6);
    Points ring = Inked();
    EXPECT_EQ(ring, Boundary(disc));
    EXPECT_TRUE(Symmetric(disc, 40, 30));
    // With radius 6 around (20, 15), the four extreme points lie exactly 6 pixels away along each
    // axis.
    for (auto p : {std::pair{26L, 15L}, {14, 15}, {20, 9}, {20, 21}})
        EXPECT_TRUE(ring.count(p)) << p.first << "," << p.second;
    EXPECT_FALSE(disc.count({26, 21}) || disc.count({14, 9})) << "the corners of the square";
    EXPECT_FALSE(ring.count({20, 15}));
    clear();
    // A radius of 0 still draws the centre pixel.
    hmi_DrawCircle(&context, 3, 3, 0);
    EXPECT_EQ(Inked(), (Points{{3, 3}}));
}

TEST_F(DrawingTest, EllipsesFitTheirBox)
{
    // Like a rectangle, the box excludes x = 32 and y = 15. The pixels therefore lie in x 2..31
    // and y 4..14, with mirror sums of 33 and 18.
    hmi_FillEllipse(&context, 2, 4, 32, 15);
    Points area = Inked();
    clear();
    hmi_DrawEllipse(&context, 2, 4, 32, 15);
    EXPECT_EQ(Inked(), Boundary(area));
    EXPECT_TRUE(Symmetric(area, 2 + 31, 4 + 14));
    for (auto [x, y] : area)
        EXPECT_TRUE(x >= 2 && x <= 31 && y >= 4 && y <= 14);
    EXPECT_TRUE(area.count({2, 9}) && area.count({31, 9}) && area.count({16, 4}) && area.count({16, 14}));
    EXPECT_FALSE(area.count({2, 4}));
}

TEST_F(DrawingTest, PolygonsFillTheirInside)
{
    // The vertices are offsets from (5, 5), so the corners land at (5, 5), (15, 5) and (5, 15).
    // (13, 13) lies beyond the slanted side, where x + y = 20.
    const short triangle[] = {0, 0, 10, 0, 0, 10};
    hmi_FillPolygon(&context, 5, 5, 3, triangle);
    Points area = Inked();
    EXPECT_TRUE(area.count({6, 6}) && area.count({13, 6}) && area.count({5, 15}));
    EXPECT_FALSE(area.count({13, 13}));
    clear();
    hmi_DrawPolygon(&context, 5, 5, 3, triangle);
    for (auto p : Inked())
        EXPECT_TRUE(area.count(p)) << "the outline lies within the filled area";
    clear();
    // Two diagonals of 6 pixels share the bend at (5, 5), giving 11 pixels. A closing side back to
    // the start would add more.
    const short zigzag[] = {0, 0, 5, 5, 10, 0};
    hmi_DrawPolyLine(&context, 0, 0, 3, zigzag);
    EXPECT_EQ(Inked().size(), 11u) << "an open line";
}

TEST_F(DrawingTest, NothingIsDrawnWhileDrawingIsOff)
{
    hmi_EnableDrawings(0);
    hmi_FillRect(&context, 0, 0, 40, 30);
    hmi_DrawString(&context, "A", -1, 0, 0, 1);
    hmi_EnableDrawings(1);
    EXPECT_EQ(Inked(), Clear());
}

TEST_F(DrawingTest, SixteenBitFrameBufferKeepsTheTopBitsOfEachColour)
{
    // Switches to a 4 × 4 display in RGB565. Each channel keeps its top bits and refills its low
    // bits by repeating them. Blue 0x56 keeps 01010 and reads back as 01010010, which is 0x52; red
    // 0x12 becomes 0x10, and green 0x34 stays 0x34.
    ASSERT_EQ(hmi_DisplayInit(4, 4, HMI_FB_RGB565), 0);
    GrContextInit(&context, HMI_DISPLAY_DRIVER_PTR);
    hmi_SetForeground(&context, 0x123456);
    hmi_FillRect(&context, 0, 0, 4, 4);
    EXPECT_EQ(Pixel(3, 3), 0x103452UL);
    EXPECT_EQ(Pixel(4, 4), 0UL) << "outside the display";
}

// Text with the built-in font (6 × 10 cells, capitals from the second row).
TEST_F(DrawingTest, TextDrawsItsGlyphsInTheForeground)
{
    // The last argument is 0 here, so only glyph pixels are inked. The cells stay untouched,
    // unlike the opaque text in the next test. Only the first 9 of the 10 cell rows are compared.
    hmi_DrawString(&context, "AT", -1, 1, 2, 0);
    const char* expected[] = {
        "............",
        ".###..#####.",
        "#...#...#...",
        "#...#...#...",
        "#####...#...",
        "#...#...#...",
        "#...#...#...",
        "#...#...#...",
        "............",
    };
    for (long row = 0; row < 9; ++row) {
        std::string drawn;
        for (long x = 0; x < 12; ++x)
            drawn += Pixel(1 + x, 2 + row) == kInk ? '#' : '.';
        EXPECT_EQ(drawn, expected[row]) << "row " << row;
    }
    // Each character is one 6-pixel cell.
    EXPECT_EQ(GrStringWidthGet(&context, "AT", -1), 12);
    EXPECT_EQ(GrStringWidthGet(&context, "AT", 1), 6) << "a length in bytes";
}

TEST_F(DrawingTest, OpaqueTextFillsItsCellsAndUnknownCharactersShowTheDefault)
{
    // In opaque mode the whole cell takes the background colour whatever the glyph. The 120 pixels
    // show that the two-byte UTF-8 character fills one cell and the space fills another.
    hmi_SetBackground(&context, kInk);
    hmi_DrawString(&context, "\xC3\xA9 ", -1, 0, 0, 1);
    EXPECT_EQ(Inked().size(), 120u) << "two cells of 6 × 10 in the background colour";
    clear();
    hmi_SetBackground(&context, 0);
    hmi_DrawString(&context, "\xC3\xA9", -1, 0, 0, 0);
    Points unknown = Inked();
    clear();
    hmi_DrawString(&context, "?", -1, 0, 0, 0);
    EXPECT_EQ(unknown, Inked());
    // Two invalid bytes make two cells, so the width is 2 × 6.
    EXPECT_EQ(GrStringWidthGet(&context, "\xFF\xC3", -1), 12) << "broken UTF-8 is one default glyph per byte";
}

} // namespace
