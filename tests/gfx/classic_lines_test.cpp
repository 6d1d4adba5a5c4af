// Lines against the pixels the classic platform sets for the same end points,
// read from a table of measured cases (its header says how it was made).

#include "platform/gfx/raster.h"

#include "pixel_set.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace quendrel::gfx {
namespace {

constexpr Pixel kInk = 0x00FF00;
constexpr int kSurfaceSize = 80; // the surface the table was measured on
using test_support::PixelSet;

struct MeasuredLine {
    std::string text; // the table's line, for messages
    int x0, y0, x1, y1;
    PixelSet pixels;
};

std::vector<MeasuredLine> read_table(const char* path) {
    std::ifstream in(path);
    std::vector<MeasuredLine> lines;
    std::string text;
    while (std::getline(in, text)) {
        if (text.empty() || text[0] == '#') {
            continue;
        }
        MeasuredLine line{text, 0, 0, 0, 0, {}};
        const auto colon = text.find(':');
        std::istringstream ends(text.substr(0, colon));
        ends >> line.x0 >> line.y0 >> line.x1 >> line.y1;
        std::istringstream pixels(colon == std::string::npos ? "" : text.substr(colon + 1));
        std::string pixel;
        while (pixels >> pixel) {
            const auto comma = pixel.find(',');
            line.pixels.insert(
                {std::stoi(pixel.substr(0, comma)), std::stoi(pixel.substr(comma + 1))});
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

const std::vector<MeasuredLine>& table() {
    static const std::vector<MeasuredLine> lines = read_table(QUENDREL_GDI_LINES_FILE);
    return lines;
}

PixelSet inked(const Bitmap& b, CPoint origin) {
    return test_support::pixels_of_colour(b, kInk, origin);
}

TEST(ClassicLines, TableIsComplete) {
    // A short read would let the other tests pass on fewer cases.
    EXPECT_EQ(table().size(), 541u);
}

TEST(ClassicLines, EveryCaseSetsExactlyTheMeasuredPixels) {
    for (const MeasuredLine& line : table()) {
        Bitmap b(kSurfaceSize, kSurfaceSize);
        draw_line(Canvas(b), line.x0, line.y0, line.x1, line.y1, kInk);
        EXPECT_EQ(inked(b, {0, 0}), line.pixels) << line.text;
    }
}

// Clipping starts the stepping part-way along the line, where the rounding of
// exact halves must come out as it does from the start.
TEST(ClassicLines, ClippedAndShiftedCasesKeepTheMeasuredPixels) {
    const std::vector<CRect> clips = {{0, 0, 80, 80},  {36, 0, 80, 80}, {0, 0, 37, 80},
                                      {0, 35, 80, 80}, {0, 0, 80, 38},  {33, 34, 38, 43}};
    const CPoint origin{-5, 3};
    for (const MeasuredLine& line : table()) {
        for (const CRect& clip : clips) {
            Bitmap b(kSurfaceSize, kSurfaceSize);
            CRect shifted = clip;
            shifted.OffsetRect(origin.x, origin.y);
            draw_line(Canvas(b, origin, shifted), line.x0, line.y0, line.x1, line.y1, kInk);
            PixelSet expected;
            for (auto [x, y] : line.pixels) {
                if (clip.PtInRect({x, y}) && CRect(0, 0, kSurfaceSize, kSurfaceSize)
                                                 .PtInRect({x + origin.x, y + origin.y})) {
                    expected.insert({x, y});
                }
            }
            EXPECT_EQ(inked(b, origin), expected)
                << line.text << " clip " << clip.left << "," << clip.top << "," << clip.right << ","
                << clip.bottom;
        }
    }
}

} // namespace
} // namespace quendrel::gfx
