// A window's image brought up to date from a composition by the pixels that
// changed must end exactly as composing everything would have left it,
// whatever happened in between: scrolls of the trace (either way, of another
// block, clipped), drawing on it, a changed scale, writes by others into the
// window, paints clipped to part of the chart, two charts in one window.

#include "platform/gfx/composite_copy.h"
#include "platform/gfx/damage_apply.h"
#include "platform/gfx/raster.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <utility>

namespace quendrel::gfx {
namespace {

constexpr int kW = 41;
constexpr int kH = 27;
// The trace's scrolled block: rows and columns of the plot.
const CRect kBlock(6, 4, 36, 22);

void blit(const Canvas& to, int x, int y, int w, int h, const Canvas& from, int sx, int sy,
          DWORD rop) {
    bit_blt(to, x, y, w, h, &from, sx, sy, rop, 0);
}

struct Chart {
    Bitmap scale;
    Bitmap trace;
    CPoint at; // the chart's client area in the window
};

// Two charts side by side in one window, drawn alike on a deferring set and an
// eager one.
struct Charts {
    Charts(bool deferrable, Pixel back, Pixel frame) {
        int left = 3;
        for (Chart& c : charts) {
            c.scale = Bitmap(kW, kH, back);
            c.trace = Bitmap(kW, kH, 0);
            c.scale.set_deferrable(deferrable);
            c.trace.set_deferrable(deferrable);
            c.at = CPoint(left, 2);
            left += kW + 2;
            // A frame whose left side is the block's first column, and grid
            // dots on two rows: the base is flat along most rows, not all.
            draw_line(Canvas(c.scale), kBlock.left, kBlock.top - 1, kBlock.left, kBlock.bottom + 1,
                      frame);
            draw_line(Canvas(c.scale), kBlock.left, kBlock.top - 1, kBlock.right + 1,
                      kBlock.top - 1, frame);
            for (int x = kBlock.left; x < kBlock.right; x += 5) {
                set_pixel(Canvas(c.scale), x, 9, frame);
                set_pixel(Canvas(c.scale), x, 15, frame);
            }
        }
        window = Bitmap(2 * kW + 8, kH + 5, 0x101010);
    }
    std::array<Chart, 2> charts;
    Bitmap window; // never deferrable, as a window's image
};

// The chart's paint: the scale copied into a fresh bitmap, the trace ORed over
// it, the result copied into the window through `clip`.
void paint(Chart& c, Bitmap& window, const CRect& clip, bool deferrable) {
    Bitmap composed(kW, kH, Bitmap::Uninitialized{});
    composed.set_deferrable(deferrable);
    blit(Canvas(composed), 0, 0, kW, kH, Canvas(c.scale), 0, 0, SRCCOPY);
    blit(Canvas(composed), 0, 0, kW, kH, Canvas(c.trace), 0, 0, SRCPAINT);
    blit(Canvas(window, c.at, clip), 0, 0, kW, kH, Canvas(composed), 0, 0, SRCCOPY);
}

void expect_same(const Bitmap& deferred, const Bitmap& eager) {
    if (deferred == eager) {
        return;
    }
    for (int y = 0; y < eager.height(); ++y) {
        for (int x = 0; x < eager.width(); ++x) {
            ASSERT_EQ(deferred.at(x, y), eager.at(x, y)) << "at " << x << "," << y;
        }
    }
}

// One random operation, applied alike to both sets. The usual ones (a step of
// a chart, its paint through the same clip) come most often, so that long runs
// of incremental paints happen between the others.
void apply(Charts& set, std::mt19937::result_type pick, bool deferrable) {
    std::mt19937 r(pick);
    auto in = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(r); };
    Chart& c = set.charts[static_cast<std::size_t>(in(0, 1))];
    Bitmap& other = set.charts[0].trace;
    const int kind = in(0, 19);
    if (kind < 8) { // a step: scroll the block, clear the strip it opens, draw a segment
        const int step = kind < 6 ? 4 : in(-6, 6);
        blit(Canvas(c.trace), kBlock.left, kBlock.top, kBlock.Width(), kBlock.Height(),
             Canvas(c.trace), kBlock.left + step, kBlock.top, SRCCOPY);
        const int opened = step >= 0 ? kBlock.right - step : kBlock.left;
        fill_rect(Canvas(c.trace),
                  RECT{opened, kBlock.top - 1, opened + std::abs(step), kBlock.bottom}, 0);
        draw_line(Canvas(c.trace), kBlock.right - 5, in(0, kH), kBlock.right - 1, in(0, kH),
                  static_cast<Pixel>(r()));
    } else if (kind < 14) { // a paint, mostly of the whole client area
        const CRect client(c.at.x, c.at.y, c.at.x + kW, c.at.y + kH);
        CRect clip = client;
        if (kind == 13) {
            clip = CRect(c.at.x + in(-2, 20), c.at.y + in(-2, 12), c.at.x + in(15, kW + 2),
                         c.at.y + in(10, kH + 2));
        } else if (kind == 12) {
            clip = CRect(c.at.x + 8, c.at.y + 3, c.at.x + 30, c.at.y + 20); // clipped, kept
        }
        paint(c, set.window, clip, deferrable);
    } else if (kind < 17) { // someone else draws into the window
        const int x = in(0, set.window.width());
        const int y = in(0, set.window.height());
        switch (in(0, 4)) {
        case 0:
            fill_rect(Canvas(set.window), RECT{x, y, x + in(1, 12), y + in(1, 12)},
                      static_cast<Pixel>(r()));
            break;
        case 1:
            draw_line(Canvas(set.window), x, y, in(0, 90), in(0, 30), static_cast<Pixel>(r()));
            break;
        case 2:
            blit(Canvas(set.window), x, y, in(1, 20), in(1, 20), Canvas(other), in(0, 20),
                 in(0, 10), SRCINVERT);
            break;
        case 3:
            set_pixel(Canvas(set.window), x, y, static_cast<Pixel>(r()));
            break;
        default:
            if (set.window.contains(x, y)) {
                set.window.at(x, y) = static_cast<Pixel>(r()) & kPixelMask;
            }
            break;
        }
    } else if (kind == 17) { // the scale changes
        fill_rect(Canvas(c.scale), RECT{in(0, kW), in(0, kH), in(0, kW), in(0, kH)},
                  static_cast<Pixel>(r()));
    } else { // the trace changes other than by a step
        const int x = in(-3, kW);
        const int y = in(-3, kH);
        switch (in(0, 3)) {
        case 0:
            fill_rect(Canvas(c.trace), RECT{x, y, x + in(1, 9), y + in(1, 9)},
                      static_cast<Pixel>(r()));
            break;
        case 1:
            draw_line(Canvas(c.trace), x, y, in(-3, kW + 3), in(-3, kH + 3),
                      static_cast<Pixel>(r()));
            break;
        case 2: // a scroll of another block
            blit(Canvas(c.trace), x, y, in(5, 20), in(1, 12), Canvas(c.trace), x + in(-3, 3), y,
                 SRCCOPY);
            break;
        default:
            if (c.trace.contains(x, y)) {
                c.trace.at(x, y) = static_cast<Pixel>(r()) & kPixelMask;
            }
            break;
        }
    }
}

TEST(CompositeCopy, AnySequenceLeavesTheWindowAsComposingEverything) {
    // Frame colours with and without every bit of the background's.
    const std::array<std::pair<Pixel, Pixel>, 3> colours{
        {{0x000040, 0xC0C0FF}, {0x400000, 0x00FF00}, {0x000000, 0xFFFFFF}}};
    for (unsigned seed = 1; seed <= 30; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        const auto [back, frame] = colours[seed % colours.size()];
        Charts deferred(true, back, frame);
        Charts eager(false, back, frame);
        std::mt19937 random(seed);
        for (int op = 0; op < 400; ++op) {
            const auto pick = random();
            apply(deferred, pick, true);
            apply(eager, pick, false);
            ASSERT_NO_FATAL_FAILURE(expect_same(std::as_const(deferred.window), eager.window))
                << "after operation " << op;
        }
    }
}

// What the copy tells a window's damage record (the block's move, then what
// it composed), with everything else written into the window, brings a copy
// of the window's previous frame to the new one exactly.
TEST(CompositeCopy, TheDamageRecordRebuildsEachFrameFromThePreviousOne) {
    int framesWithMoves = 0;
    for (unsigned seed = 1; seed <= 30; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        Charts set(true, 0x000040, 0xC0C0FF);
        set.window.record_damage();
        Bitmap shown = set.window;
        core::DamageRecord& record = *set.window.damage_record();
        std::mt19937 random(seed);
        for (int op = 0; op < 400; ++op) {
            apply(set, random(), true);
            if (random() % 3 != 0) {
                continue; // several operations between two frames
            }
            if (record.lost()) {
                shown = set.window;
            } else {
                framesWithMoves += record.moves().empty() ? 0 : 1;
                apply_damage(shown, std::as_const(set.window), record);
                ASSERT_NO_FATAL_FAILURE(expect_same(shown, std::as_const(set.window)))
                    << "after operation " << op;
            }
            record.clear();
        }
    }
    EXPECT_GT(framesWithMoves, 300) << "steps reached the record as moves";
}

// The case the mechanism is for: once painted, a window keeps the composite
// it received, so that the next paint after a step composes only what
// changed; a write it cannot place drops that.
TEST(CompositeCopy, AWindowKeepsTheCompositeUntilWrittenWhereItCannotTell) {
    Charts set(true, 0x000040, 0xC0C0FF);
    Chart& c = set.charts[0];
    const CRect client(c.at.x, c.at.y, c.at.x + kW, c.at.y + kH);
    const auto current = [&] {
        const auto& held = set.window.memo().held;
        return held.size() == 1 && held[0].overEpoch == c.trace.change_log().epoch &&
               held[0].stale.IsRectEmpty();
    };
    paint(c, set.window, client, true);
    EXPECT_TRUE(current());
    blit(Canvas(c.trace), kBlock.left, kBlock.top, kBlock.Width(), kBlock.Height(), Canvas(c.trace),
         kBlock.left + 4, kBlock.top, SRCCOPY);
    EXPECT_TRUE(current()) << "a scroll of the block is described by the trace's log";
    fill_rect(Canvas(set.window), RECT{0, 0, 5, 5}, 0xFFFFFF);
    EXPECT_FALSE(set.window.memo().held[0].stale.IsRectEmpty());
    paint(c, set.window, client, true);
    EXPECT_TRUE(current());
    set.window.at(0, 0) = 0;
    EXPECT_TRUE(set.window.memo().held.empty());
}

} // namespace
} // namespace quendrel::gfx
