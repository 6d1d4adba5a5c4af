/*
 * Checks which pixels the line and rectangle routines ink, by drawing into small bitmaps and
 * reading the result back as a set of coordinates. Lines are judged either against the ideal
 * geometric line or, when clipped, against the same line drawn without the extra clip. Fills are
 * compared with sets built by hand or with plain counts. The checks read ink of a single colour,
 * so a bitmap used twice has to be cleared in between wherever old ink would upset the next
 * comparison.
 */
#include "platform/gfx/raster.h"

#include "pixel_set.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <set>
#include <utility>
#include <vector>

namespace quendrel::gfx {
namespace {

constexpr Pixel kInk = 0x123456;
using test_support::PixelSet;

// Passing the canvas's origin gives coordinates as the drawing call used them; leaving it at zero
// gives plain bitmap coordinates. The clipped line test needs the first, the clipped fill test the
// second.
PixelSet inked(const Bitmap& b, CPoint origin = {0, 0}) {
    return test_support::pixels_of_colour(b, kInk, origin);
}

// Every pixel of a line lies within half a pixel of the ideal line along the
// minor axis, there is exactly one pixel per step of the major axis, the
// first pixel is the start and the end pixel is absent.
void expect_line_shape(const PixelSet& pixels, long long x0, long long y0, long long x1,
                       long long y1) {
    const long long dx = x1 - x0;
    const long long dy = y1 - y0;
    // An exact diagonal counts as x-major; either choice works there, since both axes take the
    // same number of steps.
    const bool xMajor = std::llabs(dx) >= std::llabs(dy);
    // The end pixel is left out, so the count is the longer distance itself, with no plus one:
    // (32,32) to (50,39) gives max(18, 7) = 18 pixels.
    const long long n = std::max(std::llabs(dx), std::llabs(dy));
    ASSERT_EQ(static_cast<long long>(pixels.size()), n);
    EXPECT_TRUE(pixels.count({static_cast<int>(x0), static_cast<int>(y0)}));
    EXPECT_FALSE(pixels.count({static_cast<int>(x1), static_cast<int>(y1)}));
    std::set<long long> majors;
    for (auto [x, y] : pixels) {
        // Dividing by the signed distance makes t grow from start to end in both directions: going
        // from x = 32 to 14, the pixel at 31 has t = -1/-18 = 1/18. With n = 0 the set is empty,
        // so this division is never reached.
        const long double t =
            xMajor ? static_cast<long double>(x - x0) / dx : static_cast<long double>(y - y0) / dy;
        EXPECT_GE(t, 0);
        EXPECT_LT(t, 1);
        const long double idealMinor = xMajor ? y0 + t * dy : x0 + t * dx;
        // The bound is inclusive because a tie may round either way. From (284,43) to (288,27),
        // row 41 has t = 2/16 and an ideal x of 284.5, so 284 and 285 both pass.
        EXPECT_LE(std::fabs(static_cast<long double>(xMajor ? y : x) - idealMinor), 0.5L)
            << "pixel " << x << "," << y;
        majors.insert(xMajor ? x : y);
    }
    // There are n pixels and n integer positions with t in [0, 1), so n distinct major values mean
    // that no step is skipped or doubled.
    EXPECT_EQ(static_cast<long long>(majors.size()), n);
}

struct LineCase {
    int x0, y0, x1, y1;
};

class LineOctants : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineOctants, OnePixelPerStepAndNoEndPixel) {
    const LineCase c = GetParam();
    Bitmap b(64, 64);
    // Both endpoints must lie inside the bitmap, because the shape check counts the pixels of the
    // whole line and a cut line would come up short.
    draw_line(Canvas(b), c.x0, c.y0, c.x1, c.y1, kInk);
    expect_line_shape(inked(b), c.x0, c.y0, c.x1, c.y1);
}

// The first eight cases combine offsets of 18 and 7 with both signs and both major axes. The last
// two are one step long, so just their start pixel may appear.
INSTANTIATE_TEST_SUITE_P(AllOctants, LineOctants,
                         ::testing::Values(LineCase{32, 32, 50, 39}, LineCase{32, 32, 39, 50},
                                           LineCase{32, 32, 25, 50}, LineCase{32, 32, 14, 39},
                                           LineCase{32, 32, 14, 25}, LineCase{32, 32, 25, 14},
                                           LineCase{32, 32, 39, 14}, LineCase{32, 32, 50, 25},
                                           // diagonals, horizontal and vertical both ways
                                           LineCase{32, 32, 45, 45}, LineCase{32, 32, 19, 19},
                                           LineCase{10, 5, 30, 5}, LineCase{30, 5, 10, 5},
                                           LineCase{5, 10, 5, 30}, LineCase{5, 30, 5, 10},
                                           LineCase{3, 3, 4, 3}, LineCase{3, 3, 3, 2}));

TEST(Line, ZeroLengthDrawsNothing) {
    Bitmap b(8, 8);
    // Start and end are the same pixel here, and the rule that leaves out the end wins.
    draw_line(Canvas(b), 4, 4, 4, 4, kInk);
    EXPECT_TRUE(inked(b).empty());
}

TEST(Line, TraceSegmentRunsFromStartTowardsEnd) {
    // The trace's typical segment: four columns over sixteen rows.
    Bitmap b(300, 100);
    draw_line(Canvas(b), 284, 43, 288, 27, kInk);
    const PixelSet p = inked(b);
    expect_line_shape(p, 284, 43, 288, 27);
    for (auto [x, y] : p) {
        EXPECT_GE(x, 284);
        // Column 288 is allowed although the end pixel is absent: in row 28, the last one drawn,
        // the ideal x is 284 + 4 * 15/16 = 287.75, which rounds to 288.
        EXPECT_LE(x, 288);
    }
}

// A clip, an offset origin or both must not change which pixels a line picks.
TEST(Line, ClippingKeepsThePixelsOfTheWholeLine) {
    // Most of these start or end outside the bitmap, so the clipper has to enter the line part way
    // and still keep its rounding.
    const std::vector<LineCase> lines = {{-20, 5, 70, 33}, {10, -30, 17, 90}, {63, 63, -1, -1},
                                         {70, 10, -5, 12}, {5, 70, 40, -9},   {-3, 20, 80, 20},
                                         {20, -3, 20, 80}, {0, 0, 63, 1}};
    // The clips stay within 0..64 on both axes, so the reference drawing holds every pixel they
    // could show. The last two are a single pixel and a rectangle of zero width, which must let
    // nothing through.
    const std::vector<CRect> clips = {{0, 0, 64, 64},   {10, 0, 64, 64}, {0, 10, 64, 64},
                                      {0, 0, 30, 64},   {0, 0, 64, 30},  {12, 7, 41, 39},
                                      {20, 20, 21, 21}, {5, 5, 5, 40}};
    for (const LineCase& l : lines) {
        Bitmap whole(64, 64);
        draw_line(Canvas(whole), l.x0, l.y0, l.x1, l.y1, kInk);
        const PixelSet all = inked(whole);
        for (const CRect& clip : clips) {
            for (CPoint origin : {CPoint{0, 0}, CPoint{-7, 3}}) {
                Bitmap b(64, 64);
                // The clip is in bitmap coordinates; shift it with the origin so it
                // covers the same drawing coordinates.
                CRect shifted = clip;
                shifted.OffsetRect(origin.x, origin.y);
                draw_line(Canvas(b, origin, shifted), l.x0, l.y0, l.x1, l.y1, kInk);
                PixelSet expected;
                for (auto [x, y] : all) {
                    // A pixel must pass the clip and also land on the bitmap once moved. With
                    // origin x = -7, drawing column 3 falls at -4 and is not expected, even where
                    // the clip admits it.
                    if (clip.PtInRect({x, y}) &&
                        CRect(0, 0, 64, 64).PtInRect({x + origin.x, y + origin.y})) {
                        expected.insert({x, y});
                    }
                }
                EXPECT_EQ(inked(b, origin), expected)
                    << "line " << l.x0 << "," << l.y0 << " -> " << l.x1 << "," << l.y1 << " clip "
                    << clip.left << "," << clip.top << "," << clip.right << "," << clip.bottom;
            }
        }
    }
}

TEST(Line, EndsNearTheLimitsOfTheCoordinateRange) {
    Bitmap b(50, 50);
    // Horizontal across the whole range: every column of its row.
    draw_line(Canvas(b), INT_MIN, 7, INT_MAX, 7, kInk);
    for (int x = 0; x < 50; ++x) {
        EXPECT_EQ(b.at(x, 7), kInk);
    }
    // The diagonal is compared with all ink in the bitmap, so the row from the previous step has
    // to go first.
    b.fill(0);
    // Exact diagonal through the bitmap.
    draw_line(Canvas(b), INT_MIN, INT_MIN, INT_MAX, INT_MAX, kInk);
    PixelSet diagonal;
    for (int i = 0; i < 50; ++i) {
        diagonal.insert({i, i});
    }
    EXPECT_EQ(inked(b), diagonal);
    // A steep line from inside to far away: its visible pixels stay within half
    // a pixel of the ideal line.
    b.fill(0);
    // The slope is about 0.001 column per row, so over the 50 visible rows x drifts by less than
    // 0.05 and the line stays in column 10.
    const long long x0 = 10, y0 = 0, x1 = 10 + (INT_MAX / 1000), y1 = INT_MAX;
    draw_line(Canvas(b), static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1),
              static_cast<int>(y1), kInk);
    const PixelSet p = inked(b);
    // One pixel per visible row. The shape helper cannot be used, as it would expect all INT_MAX
    // pixels of the line.
    EXPECT_EQ(p.size(), 50u);
    for (auto [x, y] : p) {
        const long double ideal = x0 + static_cast<long double>(y - y0) * (x1 - x0) / (y1 - y0);
        EXPECT_LE(std::fabs(x - ideal), 0.5L);
    }
}

TEST(Fill, CoversLeftTopInclusiveRightBottomExclusive) {
    Bitmap b(10, 10);
    fill_rect(Canvas(b), {2, 3, 5, 7}, kInk);
    PixelSet expected;
    for (int y = 3; y < 7; ++y) {
        for (int x = 2; x < 5; ++x) {
            expected.insert({x, y});
        }
    }
    EXPECT_EQ(inked(b), expected);
}

TEST(Fill, EmptyInvertedAndFarRectangles) {
    Bitmap b(10, 10);
    fill_rect(Canvas(b), {5, 5, 5, 9}, kInk);
    // Right and bottom lie before left and top; the rectangle is treated as empty, not turned
    // round.
    fill_rect(Canvas(b), {7, 7, 3, 3}, kInk);
    fill_rect(Canvas(b), {INT_MIN, INT_MIN, -1, INT_MAX}, kInk);
    EXPECT_TRUE(inked(b).empty());
    // Width and height are both 2^32 - 1 and overflow an int, yet the fill must come out as the
    // full 10 by 10 bitmap.
    fill_rect(Canvas(b), {INT_MIN, INT_MIN, INT_MAX, INT_MAX}, kInk);
    EXPECT_EQ(inked(b).size(), 100u);
}

TEST(Fill, StaysInsideTheClip) {
    Bitmap b(10, 10);
    // The origin moves the rectangle to -98..102, which still covers the clip. The clip itself is
    // in bitmap coordinates and does not move, so the ink is exactly its 3 by 2 pixels.
    fill_rect(Canvas(b, {2, 2}, {3, 3, 6, 5}), {-100, -100, 100, 100}, kInk);
    PixelSet expected;
    for (int y = 3; y < 5; ++y) {
        for (int x = 3; x < 6; ++x) {
            expected.insert({x, y});
        }
    }
    EXPECT_EQ(inked(b), expected);
}

} // namespace
} // namespace quendrel::gfx
