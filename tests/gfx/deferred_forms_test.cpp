// Bitmaps that defer work (shared stores, rotated columns, a pending OR) must
// read back exactly as bitmaps drawn eagerly: every sequence here runs on both
// and is compared through every way of reading pixels.

#include "platform/gfx/bitmap.h"
#include "platform/gfx/raster.h"

#include <gtest/gtest.h>

#include <array>
#include <random>

namespace quendrel::gfx {
namespace {

constexpr int kW = 37;
constexpr int kH = 23;

// Three images drawn alike: a deferring set and an eager one.
struct Images {
    explicit Images(bool deferrable) {
        for (Bitmap& b : bitmaps) {
            b = Bitmap(kW, kH, 0);
            b.set_deferrable(deferrable);
        }
        window = Bitmap(kW + 9, kH + 5, 0);
    }
    std::array<Bitmap, 3> bitmaps;
    Bitmap window; // never deferrable, as a window's image
};

void blit(const Canvas& to, int x, int y, int w, int h, const Canvas& from, int sx, int sy,
          DWORD rop) {
    bit_blt(to, x, y, w, h, &from, sx, sy, rop, 0);
}

void scribble(Bitmap& b, Pixel seed) {
    for (int y = 0; y < b.height(); ++y) {
        for (int x = 0; x < b.width(); ++x) {
            b.at(x, y) = (static_cast<Pixel>(x * 131 + y * 7919) * 2654435761u + seed) & kPixelMask;
        }
    }
}

void expect_same(const Bitmap& deferred, const Bitmap& eager) {
    // get_pixel reads the stored form as it is; at() and == make it plain.
    Bitmap& d = const_cast<Bitmap&>(deferred);
    for (int y = 0; y < eager.height(); ++y) {
        for (int x = 0; x < eager.width(); ++x) {
            Pixel p = 0;
            ASSERT_TRUE(get_pixel(Canvas(d), x, y, p));
            ASSERT_EQ(p, eager.at(x, y)) << "at " << x << "," << y;
        }
    }
    EXPECT_TRUE(deferred == eager);
}

// One random operation, applied alike to both sets.
void apply(std::mt19937& random, Images& set, std::mt19937::result_type pick) {
    std::mt19937 r(pick);
    auto in = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(r); };
    Bitmap& a = set.bitmaps[static_cast<std::size_t>(in(0, 2))];
    Bitmap& b = set.bitmaps[static_cast<std::size_t>(in(0, 2))];
    const int x = in(-5, kW);
    const int y = in(-5, kH);
    const int w = in(0, kW + 5);
    const int h = in(0, kH + 5);
    switch (in(0, 7)) {
    case 0:
    case 1: { // a scroll within one bitmap, often of the same block, clipped or not
        const bool usual = in(0, 2) != 0;
        const CRect clip =
            in(0, 3) == 0 ? CRect(in(0, 8), in(0, 8), in(20, kW), in(10, kH)) : CRect(0, 0, kW, kH);
        const int step = in(-8, 8);
        if (usual) {
            blit(Canvas(a, {0, 0}, clip), 4, 3, 25, 15, Canvas(a, {0, 0}, clip), 4 + step, 3,
                 SRCCOPY);
        } else {
            blit(Canvas(a, {0, 0}, clip), x, y, w, h, Canvas(a, {0, 0}, clip), x + step,
                 y + in(-1, 1), SRCCOPY);
        }
        break;
    }
    case 2:
        fill_rect(Canvas(a), RECT{x, y, x + w, y + h}, static_cast<Pixel>(r()));
        break;
    case 3:
        draw_line(Canvas(a), x, y, in(-10, kW + 10), in(-10, kH + 10), static_cast<Pixel>(r()));
        break;
    case 4: // a whole copy, then perhaps an OR: the paint's composition
        blit(Canvas(a), 0, 0, kW, kH, Canvas(b), 0, 0, SRCCOPY);
        if (in(0, 1) != 0) {
            blit(Canvas(a), 0, 0, kW, kH, Canvas(set.bitmaps[2]), 0, 0, SRCPAINT);
        }
        break;
    case 5: { // a transfer of part of one into another, or into the window
        static constexpr std::array<DWORD, 4> rops{SRCCOPY, SRCPAINT, SRCAND, SRCINVERT};
        const DWORD rop = rops[static_cast<std::size_t>(in(0, 3))];
        Bitmap& to = in(0, 2) == 0 ? set.window : a;
        blit(Canvas(to), x, y, w, h, Canvas(b), in(-3, 10), in(-3, 10), rop);
        break;
    }
    case 6:
        set_pixel(Canvas(a), x, y, static_cast<Pixel>(r()));
        break;
    default: // the window is brought up to date from a whole bitmap
        blit(Canvas(set.window), in(0, 9), in(0, 5), kW, kH, Canvas(a), 0, 0, SRCCOPY);
        break;
    }
    (void)random;
}

TEST(DeferredForms, AnySequenceReadsBackAsEagerDrawing) {
    for (unsigned seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        Images deferred(true);
        Images eager(false);
        for (std::size_t i = 0; i < 3; ++i) {
            scribble(deferred.bitmaps[i], static_cast<Pixel>(i));
            scribble(eager.bitmaps[i], static_cast<Pixel>(i));
        }
        std::mt19937 random(seed);
        for (int op = 0; op < 60; ++op) {
            const auto pick = random();
            apply(random, deferred, pick);
            apply(random, eager, pick);
            // Comparing makes the deferred set plain; compare only now and
            // then so that long runs of deferred forms are exercised too.
            if (op % 15 == 14) {
                for (std::size_t i = 0; i < 3; ++i) {
                    expect_same(deferred.bitmaps[i], eager.bitmaps[i]);
                }
            }
        }
        for (std::size_t i = 0; i < 3; ++i) {
            expect_same(deferred.bitmaps[i], eager.bitmaps[i]);
        }
        expect_same(deferred.window, eager.window);
    }
}

// The chart's own sequence: scroll the trace block, fill the strip, draw the
// segment, compose scale | trace into a fresh bitmap and copy it to the window;
// then draw on scale and trace while the composition is still pending.
TEST(DeferredForms, APendingCompositionKeepsWhatItWasMadeFrom) {
    Bitmap scale(kW, kH, 0x102030);
    Bitmap trace(kW, kH, 0x000040);
    scale.set_deferrable(true);
    trace.set_deferrable(true);
    scribble(scale, 5);
    Bitmap window(kW + 4, kH + 4, 0);
    Bitmap eagerTrace = trace;
    eagerTrace.set_deferrable(false);
    for (int i = 0; i < 20; ++i) {
        for (Bitmap* t : {&trace, &eagerTrace}) {
            blit(Canvas(*t), 3, 2, 30, 18, Canvas(*t), 7, 2, SRCCOPY);
            fill_rect(Canvas(*t), RECT{29, 1, 33, 21}, 0x000040);
            draw_line(Canvas(*t), 27, 2 + i % 17, 31, 20 - i % 13, 0xFFFFFF);
        }
    }
    Bitmap composed(kW, kH, Bitmap::Uninitialized{});
    composed.set_deferrable(true);
    blit(Canvas(composed), 0, 0, kW, kH, Canvas(scale), 0, 0, SRCCOPY);
    blit(Canvas(composed), 0, 0, kW, kH, Canvas(trace), 0, 0, SRCPAINT);
    EXPECT_TRUE(composed.pending());
    EXPECT_TRUE(trace.wrap().active());
    blit(Canvas(window), 2, 2, kW, kH, Canvas(composed), 0, 0, SRCCOPY);

    Bitmap expected(kW, kH, 0);
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            expected.at(x, y) = scale.at(x, y) | eagerTrace.at(x, y);
            ASSERT_EQ(window.at(x + 2, y + 2), expected.at(x, y));
        }
    }
    fill_rect(Canvas(scale), RECT{0, 0, kW, kH}, 0);
    blit(Canvas(trace), 0, 0, 10, 10, Canvas(trace), 1, 0, SRCCOPY);
    draw_line(Canvas(trace), 0, 0, kW, kH, 0x123456);
    EXPECT_TRUE(composed == expected);
}

// Lines drawn into a block whose columns are stored rotated: vertical, steep,
// shallow and horizontal ones, each way, entering and leaving the block at its
// top, bottom and sides and crossing the seam where its stored columns wrap
// (the last three steep enough that each column is filled as one run).
TEST(DeferredForms, LinesThroughRotatedColumnsLandAsOnPlainPixels) {
    struct Line {
        int x0, y0, x1, y1;
    };
    // The block is columns 4..28 and rows 3..17, scrolled 6 columns left.
    static constexpr std::array<Line, 17> lines{{
        {10, 0, 10, 23},
        {10, 22, 10, -1},
        {25, 5, 25, 12},
        {2, 1, 30, 21},
        {30, 21, 2, 1},
        {20, 0, 14, 22},
        {14, 22, 20, 0},
        {0, 9, 36, 9},
        {36, 12, 0, 12},
        {6, 2, 8, 20},
        {0, 2, 36, 19},
        {36, 19, 0, 2},
        {27, 4, 5, 5},
        {-40, 17, 80, 3},
        {11, 0, 12, 23},
        {22, 0, 21, 23},
        {21, 22, 22, -1},
    }};
    const CRect clips[] = {CRect(0, 0, kW, kH), CRect(7, 5, 26, 15)};
    for (const CRect& clip : clips) {
        for (const Line& line : lines) {
            SCOPED_TRACE(testing::Message() << line.x0 << "," << line.y0 << " -> " << line.x1 << ","
                                            << line.y1 << " clip " << clip.left);
            Bitmap deferred(kW, kH, 0);
            deferred.set_deferrable(true);
            Bitmap eager(kW, kH, 0);
            scribble(deferred, 1);
            scribble(eager, 1);
            for (Bitmap* b : {&deferred, &eager}) {
                blit(Canvas(*b), 4, 3, 25, 15, Canvas(*b), 10, 3, SRCCOPY);
                draw_line(Canvas(*b, {0, 0}, clip), line.x0, line.y0, line.x1, line.y1, 0x123456);
            }
            ASSERT_TRUE(deferred.wrap().active());
            expect_same(deferred, eager);
        }
    }
}

} // namespace
} // namespace quendrel::gfx
