// Snap lines between a dragged rectangle and the other controls of a frame.
#include "document/uSnapLines.h"

#include <gtest/gtest.h>

namespace {

constexpr qint32 px(int v) { return v * 1000; }
QRect pxRect(int x, int y, int w, int h) { return QRect(px(x), px(y), px(w), px(h)); }

struct TSnapCase {
    const char* Name;
    QRect Moved;
    std::vector<QRect> Others;
    TResizeCursor Cursor;
    QPoint Correction;  // pixels
    bool SnappedX;
    bool SnappedY;
    std::vector<TSnapLine> Lines;
};

class SnapLinesTest : public ::testing::TestWithParam<TSnapCase> {};

TEST_P(SnapLinesTest, CorrectsAndShowsWhereEdgesMeet)
{
    const TSnapCase& c = GetParam();
    const TSnapResult r = SnapToRects(c.Moved, c.Others, px(5), c.Cursor);
    EXPECT_EQ(r.Correction, c.Correction * 1000);
    EXPECT_EQ(r.SnappedX, c.SnappedX);
    EXPECT_EQ(r.SnappedY, c.SnappedY);
    EXPECT_EQ(r.Lines, c.Lines);
}

// Other: a 40 x 20 px box at (100, 100); its stops are x 100, 120, 140 and y 100, 110, 120.
const QRect Other = pxRect(100, 100, 40, 20);

INSTANTIATE_TEST_SUITE_P(
    Cases, SnapLinesTest,
    ::testing::Values(
        TSnapCase{"LeftEdgeToLeftEdge", pxRect(103, 200, 26, 26), {Other}, rcrNone, {-3, 0}, true, false,
                  {{true, px(100), px(100), px(226)}}},
        TSnapCase{"RightEdgeToLeftEdge", pxRect(58, 0, 40, 10), {Other}, rcrNone, {2, 0}, true, false,
                  {{true, px(100), px(0), px(120)}}},
        TSnapCase{"CentreToCentreBothAxes", pxRect(112, 108, 20, 6), {Other}, rcrNone, {-2, -1}, true, true,
                  {{true, px(120), px(100), px(120)}, {false, px(110), px(100), px(140)}}},
        // Three stops meet at once: a box of the same width lines up on all of them.
        TSnapCase{"SameWidthMeetsAllThree", pxRect(101, 300, 40, 10), {Other}, rcrNone, {-1, 0}, true, false,
                  {{true, px(100), px(100), px(310)}, {true, px(120), px(100), px(310)}, {true, px(140), px(100), px(310)}}},
        TSnapCase{"OutOfReachStays", pxRect(106, 300, 2, 10), {Other}, rcrNone, {0, 0}, false, false, {}},
        TSnapCase{"ExactlyAtReachSnaps", pxRect(90, 300, 5, 10), {Other}, rcrNone, {5, 0}, true, false,
                  {{true, px(100), px(100), px(310)}}},
        // The nearer of two others wins.
        TSnapCase{"NearestOtherWins", pxRect(203, 0, 10, 10), {Other, pxRect(201, 50, 30, 10)}, rcrNone, {-2, 0}, true,
                  false, {{true, px(201), px(0), px(60)}}},
        TSnapCase{"NoOthers", pxRect(0, 0, 10, 10), {}, rcrNone, {0, 0}, false, false, {}},
        // Resizing by the right handle: only the right edge snaps, the left edge near 100 does not.
        TSnapCase{"ResizeRightEdgeOnly", pxRect(101, 300, 37, 10), {Other}, rcrRight, {2, 0}, true, false,
                  {{true, px(140), px(100), px(310)}}},
        TSnapCase{"ResizeBottomLeavesX", pxRect(102, 50, 10, 48), {Other}, rcrBottom, {0, 2}, false, true,
                  {{false, px(100), px(100), px(140)}}},
        TSnapCase{"ResizeTopLeftBothEdges", pxRect(98, 122, 10, 10), {Other}, rcrTopLeft, {2, -2}, true, true,
                  {{true, px(100), px(100), px(132)}, {false, px(120), px(100), px(140)}}}),
    [](const ::testing::TestParamInfo<TSnapCase>& info) { return std::string(info.param.Name); });

} // namespace
