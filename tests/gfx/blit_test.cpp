/*
 * Checks bit_blt by comparing whole bitmaps or single pixels with results worked out independently
 * in plain loops or expressions. The cases cover copying and ORing within one bitmap, clipping
 * against both bitmaps, and the raster operation codes. Sources with distinct pixel values let a
 * wrong offset or a wrong copy order show up as a mismatch.
 */
#include "platform/gfx/raster.h"

#include <gtest/gtest.h>

namespace quendrel::gfx {
namespace {

// Every pixel different, so any misplaced pixel shows.
Bitmap numbered(int w, int h, Pixel base = 0) {
    Bitmap b(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Counting starts at 1, so with base 0 no pixel of these small bitmaps is 0; in a
            // 20-wide bitmap, (5, 4) holds 86.
            b.at(x, y) = (base + static_cast<Pixel>(y * w + x + 1)) & kPixelMask;
        }
    }
    return b;
}

struct Move {
    int dx, dy;
};

class OverlappingCopy : public ::testing::TestWithParam<Move> {};

// The result must be that of reading the whole source block before writing.
TEST_P(OverlappingCopy, ActsAsIfTheSourceWereReadFirst) {
    const Move m = GetParam();
    Bitmap b = numbered(20, 16);
    const Bitmap before = b;
    // With the moves listed below, the destination stays within columns 1 to 17 and rows 1 to 13
    // of the 20×16 bitmap, so nothing is clipped, and it always overlaps the source.
    const int sx = 5, sy = 4, w = 9, h = 7;
    bit_blt(Canvas(b), sx + m.dx, sy + m.dy, w, h, nullptr, 0, 0, SRCCOPY, 0);
    // (nothing happens without a source)
    EXPECT_EQ(b, before);
    const Canvas canvas(b);
    bit_blt(canvas, sx + m.dx, sy + m.dy, w, h, &canvas, sx, sy, SRCCOPY, 0);
    Bitmap expected = before;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Reading from `before` keeps the expected result independent of copy order.
            expected.at(sx + m.dx + x, sy + m.dy + y) = before.at(sx + x, sy + y);
        }
    }
    EXPECT_EQ(b, expected);
}

// Each direction needs its own copy order: for a move by +4, going left to right would overwrite
// column 9 before it is read for column 13.
INSTANTIATE_TEST_SUITE_P(EveryDirection, OverlappingCopy,
                         ::testing::Values(Move{-4, 0}, Move{4, 0}, Move{0, -3}, Move{0, 3},
                                           Move{-2, -2}, Move{3, 2}, Move{2, -3}, Move{-3, 1}));

TEST(Blit, OrCombinesSourceIntoDestination) {
    Bitmap dst = numbered(8, 6, 0x100000);
    const Bitmap src = numbered(8, 6, 0x000700);
    Bitmap expected = dst;
    for (std::size_t i = 0; i < expected.pixels().size(); ++i) {
        expected.pixels()[i] |= src.pixels()[i];
    }
    Bitmap srcCopy = src;
    const Canvas from(srcCopy);
    bit_blt(Canvas(dst), 0, 0, 8, 6, &from, 0, 0, SRCPAINT, 0);
    EXPECT_EQ(dst, expected);
}

TEST(Blit, OrWithinOneRowOfOneBitmapReadsSourceFirst) {
    Bitmap b = numbered(12, 1);
    const Bitmap before = b;
    const Canvas c(b);
    // Working left to right in place would go wrong at pixel 9: it should be 10 | 8 = 10, but
    // pixel 7 would already hold 8 | 6 = 14, giving 14.
    bit_blt(c, 2, 0, 8, 1, &c, 0, 0, SRCPAINT, 0);
    for (int x = 0; x < 8; ++x) {
        EXPECT_EQ(b.at(x + 2, 0), before.at(x + 2, 0) | before.at(x, 0));
    }
}

TEST(Blit, PartsOutsideEitherBitmapAreClipped) {
    Bitmap src = numbered(4, 4);
    Bitmap dst(6, 6, 0xABCDEF);
    const Canvas from(src);
    // Source block runs off the source's top-left; destination off the right.
    bit_blt(Canvas(dst), 4, 1, 4, 4, &from, -1, -1, SRCCOPY, 0);
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 6; ++x) {
            const int sx = x - 4 - 1;
            const int sy = y - 1 - 1;
            // Column 4 maps to source column -1, so only column 5 is copied, in rows 2 to 4; the
            // other pixels keep the fill colour.
            const bool copied = x >= 4 && y >= 1 && y < 5 && sx >= 0 && sy >= 0;
            EXPECT_EQ(dst.at(x, y), copied ? src.at(sx, sy) : Pixel{0xABCDEF}) << x << "," << y;
        }
    }
}

TEST(Blit, OperationsWithoutSourceAndOtherCodes) {
    struct Case {
        DWORD rop;
        Pixel expected;
    };
    const Pixel d = 0x0F0F0F, s = 0x00FF00, p = 0x123456;
    // The complements are masked because ~ also sets bits above the 24 colour bits. The three
    // values differ enough to tell the codes apart: SRCAND gives 0x000F00, SRCINVERT 0x0FF00F and
    // SRCERASE 0x00F000.
    for (Case c : {Case{BLACKNESS, 0}, Case{WHITENESS, 0xFFFFFF}, Case{PATCOPY, p},
                   Case{DSTINVERT, ~d & 0xFFFFFF}, Case{SRCAND, d & s}, Case{SRCINVERT, d ^ s},
                   Case{NOTSRCCOPY, ~s & 0xFFFFFF}, Case{SRCERASE, s & ~d & 0xFFFFFF},
                   Case{MERGEPAINT, (~s | d) & 0xFFFFFF}, Case{PATINVERT, p ^ d}}) {
        Bitmap dst(2, 2, d);
        Bitmap src(2, 2, s);
        const Canvas from(src);
        bit_blt(Canvas(dst), 0, 0, 2, 2, &from, 0, 0, c.rop, p);
        EXPECT_EQ(dst.at(1, 1), c.expected) << std::hex << c.rop;
    }
}

} // namespace
} // namespace quendrel::gfx
