// PolyPolyline against the same lines drawn one by one with MoveToEx and
// LineTo, whose pixels the measured line table holds.

#include "gdi_fixture.h"
#include "pixel_set.h"

#include <gtest/gtest.h>

#include <vector>

namespace quendrel::gfx {
namespace {

using testing::MemorySurface;

constexpr int kSize = 80;
constexpr COLORREF kPaper = RGB(0, 0, 0);
// Green is the middle byte in both COLORREF and Pixel, so this ink reads back as 0x00FF00 either
// way.
constexpr COLORREF kInk = RGB(0, 255, 0);

using Polyline = std::vector<POINT>;

// Every pixel of the two surfaces alike.
bool SamePixels(const MemorySurface& a, const MemorySurface& b) {
    // Reads kSize by kSize pixels from both, so each surface has to be at least that large.
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            if (a.pixels().at(x, y) != b.pixels().at(x, y)) {
                return false;
            }
        }
    }
    return true;
}

TEST(PolyPolyline, SetsThePixelsLineToSetsAndLeavesThePositionAlone) {
    // The far ends exceed the 16-bit range, so the comparison also covers lines of which only a
    // small middle part is visible.
    const struct {
        const char* name;
        int penWidth;
        std::vector<Polyline> polylines;
    } cases[] = {
        {"one line", 1, {{{3, 4}, {60, 20}}}},
        {"steep, shallow and backwards lines, each its own",
         1,
         {{{10, 70}, {14, 2}}, {{0, 40}, {79, 43}}, {{50, 10}, {20, 10}}, {{70, 70}, {66, 3}}}},
        {"a chain of three lines", 1, {{{5, 5}, {70, 5}, {70, 70}, {5, 30}}}},
        {"a chain, then a line", 1, {{{5, 60}, {30, 10}, {55, 60}}, {{40, 75}, {40, 0}}}},
        {"ends far outside the surface",
         1,
         {{{-1000, -900}, {1200, 1000}}, {{40, -50000}, {41, 50000}}}},
        {"a wide pen", 3, {{{10, 10}, {60, 30}, {20, 70}}}},
    };
    // Each case is drawn twice with the same pen: in one PolyPolyline call, and as separate lines
    // on a second surface that serves as the reference.
    for (const auto& c : cases) {
        MemorySurface together(kSize, kSize, kPaper);
        MemorySurface oneByOne(kSize, kSize, kPaper);
        HPEN pen = CreatePen(PS_SOLID, c.penWidth, kInk);
        HPEN oldTogether = SelectObject(together.dc(), pen);
        HPEN oldOneByOne = SelectObject(oneByOne.dc(), pen);

        std::vector<POINT> points;
        std::vector<DWORD> counts;
        for (const Polyline& polyline : c.polylines) {
            points.insert(points.end(), polyline.begin(), polyline.end());
            // The points lie end to end in one array and the counts divide it: a chain of three
            // points followed by a line gives counts 3 and 2 over five points.
            counts.push_back(static_cast<DWORD>(polyline.size()));
            MoveToEx(oneByOne.dc(), polyline[0].x, polyline[0].y, nullptr);
            // Starts at 1 because MoveToEx has already placed the first point; each LineTo then
            // moves the position on to where the next line begins.
            for (std::size_t k = 1; k < polyline.size(); ++k) {
                LineTo(oneByOne.dc(), polyline[k].x, polyline[k].y);
            }
        }
        // An arbitrary position, set so that the check below can tell whether the call moved it.
        MoveToEx(together.dc(), 7, 9, nullptr);
        EXPECT_TRUE(PolyPolyline(together.dc(), points.data(), counts.data(),
                                 static_cast<DWORD>(counts.size())))
            << c.name;
        POINT position{};
        GetCurrentPositionEx(together.dc(), &position);
        EXPECT_EQ(position.x, 7) << c.name;
        EXPECT_EQ(position.y, 9) << c.name;
        // Without this, two surfaces left blank would compare equal and the case would pass.
        EXPECT_FALSE(test_support::pixels_of_colour(together.pixels(), 0x00FF00).empty()) << c.name;
        EXPECT_TRUE(SamePixels(together, oneByOne)) << c.name;

        // The pen is selected into both surfaces, so both must let go of it before DeleteObject
        // can release it.
        SelectObject(together.dc(), oldTogether);
        SelectObject(oneByOne.dc(), oldOneByOne);
        DeleteObject(pen);
    }
}

// The untouched second surface is the reference, and one comparison at the end covers all five
// calls.
TEST(PolyPolyline, AShortPolylineOrANullPointerDrawsNothing) {
    MemorySurface surface(kSize, kSize, kPaper);
    MemorySurface blank(kSize, kSize, kPaper);
    HPEN pen = CreatePen(PS_SOLID, 1, kInk);
    HPEN old = SelectObject(surface.dc(), pen);
    // The first polyline is whole; the second's single point refuses the call.
    const POINT points[] = {{0, 0}, {70, 70}, {5, 60}};
    const DWORD counts[] = {2, 1};
    // The counts are checked before anything is drawn: the valid first line, (0,0) to (70,70),
    // must not appear either.
    EXPECT_FALSE(PolyPolyline(surface.dc(), points, counts, 2));
    EXPECT_FALSE(PolyPolyline(surface.dc(), nullptr, counts, 1));
    EXPECT_FALSE(PolyPolyline(surface.dc(), points, nullptr, 1));
    EXPECT_FALSE(PolyPolyline(nullptr, points, counts, 1));
    // Zero polylines is not an error: the call succeeds and draws nothing.
    EXPECT_TRUE(PolyPolyline(surface.dc(), points, counts, 0));
    EXPECT_TRUE(SamePixels(surface, blank));
    SelectObject(surface.dc(), old);
    DeleteObject(pen);
}

} // namespace
} // namespace quendrel::gfx
