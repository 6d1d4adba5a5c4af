// A damage record applied to the previous frame (the moves in order, then the
// written rectangles copied from the new image) must give the new frame
// exactly, whatever sequence of moves and writes came between two frames:
// moves of one block again and again (a chart stepping faster than frames
// come), of other blocks, in every direction, with writes before, between and
// after them, and more of each than the record keeps.

#include "platform/core/damage_record.h"
#include "platform/gfx/damage_apply.h"

#include <gtest/gtest.h>

#include <random>

namespace quendrel::gfx {
namespace {

constexpr int kW = 37;
constexpr int kH = 23;

// The image's own move: every source pixel read before any is written.
void move_block(Bitmap& image, const CRect& from, CPoint offset) {
    const Bitmap before = image;
    for (int y = from.top; y < from.bottom; ++y) {
        for (int x = from.left; x < from.right; ++x) {
            image.at(x + offset.x, y + offset.y) = before.at(x, y);
        }
    }
}

CRect random_rect(std::mt19937& r, int most) {
    auto in = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(r); };
    const int left = in(0, kW - 1);
    const int top = in(0, kH - 1);
    return CRect(left, top, std::min(kW, left + in(1, most)), std::min(kH, top + in(1, most)));
}

TEST(DamageRecord, MovesThenWritesRebuildTheNewFrame) {
    const CRect chartBlock(5, 3, 33, 20);
    int framesWithMoves = 0;
    for (unsigned seed = 1; seed <= 200; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        std::mt19937 r(seed);
        auto in = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(r); };
        Bitmap image(kW, kH, 0);
        for (Pixel& p : image.pixels()) {
            p = static_cast<Pixel>(r()) & kPixelMask;
        }
        Bitmap shown = image;
        core::DamageRecord record;
        for (int frame = 0; frame < 30; ++frame) {
            const int operations = in(1, 12);
            for (int op = 0; op < operations; ++op) {
                const int kind = in(0, 9);
                if (kind < 4) { // the chart's step: its block left, the opened strip written
                    const int step = kind < 3 ? 4 : in(1, 6);
                    const CRect from(chartBlock.left + step, chartBlock.top, chartBlock.right,
                                     chartBlock.bottom);
                    move_block(image, from, CPoint(-step, 0));
                    record.add_move(from, CPoint(-step, 0));
                    const CRect strip(chartBlock.right - step, chartBlock.top, chartBlock.right,
                                      chartBlock.bottom);
                    for (int y = strip.top; y < strip.bottom; ++y) {
                        for (int x = strip.left; x < strip.right; ++x) {
                            image.at(x, y) = static_cast<Pixel>(r()) & kPixelMask;
                        }
                    }
                    record.add_write(strip);
                } else if (kind < 7) { // any block, any way, within the image
                    const CRect from = random_rect(r, 20);
                    const CPoint offset(in(-from.left, kW - from.right),
                                        in(-from.top, kH - from.bottom));
                    move_block(image, from, offset);
                    record.add_move(from, offset);
                } else { // a write
                    const CRect area = random_rect(r, kind == 9 ? 2 : 12);
                    for (int y = area.top; y < area.bottom; ++y) {
                        for (int x = area.left; x < area.right; ++x) {
                            image.at(x, y) = static_cast<Pixel>(r()) & kPixelMask;
                        }
                    }
                    record.add_write(area);
                }
            }
            ASSERT_LE(record.moves().size(), core::DamageRecord::kMostMoves);
            ASSERT_LE(record.writes().size(), core::DamageRecord::kMostWrites);
            framesWithMoves += record.moves().empty() ? 0 : 1;
            apply_damage(shown, image, record);
            ASSERT_TRUE(shown == image) << "frame " << frame;
            record.clear();
        }
    }
    EXPECT_GT(framesWithMoves, 1000) << "the record kept moves";
}

// A chart stepping several times between two frames is one move of its block
// and the strips it opened, not a move per step.
TEST(DamageRecord, StepsOfOneBlockBecomeOneMove) {
    core::DamageRecord record;
    for (int step = 0; step < 3; ++step) {
        record.add_move(CRect(14, 0, 100, 50), CPoint(-4, 0));
        record.add_write(CRect(96, 0, 100, 50));
    }
    ASSERT_EQ(record.moves().size(), 1u);
    EXPECT_EQ(record.moves()[0], (core::DamageRecord::Move{CRect(22, 0, 100, 50), CPoint(-12, 0)}));
    EXPECT_EQ(record.bounds(), CRect(10, 0, 100, 50));
    ASSERT_EQ(record.writes().size(), 1u);
    EXPECT_EQ(record.writes()[0], CRect(88, 0, 100, 50));
}

// A chart's step: a column at the plot's left, a strip at its right, then the
// grid's dots down that column and the strip again. What an earlier write
// already covers adds nothing, whichever write came last.
TEST(DamageRecord, WritesInsideEarlierWritesAddNothing) {
    core::DamageRecord record;
    record.add_move(CRect(64, 34, 352, 99), CPoint(-4, 0));
    record.add_write(CRect(59, 34, 60, 99));
    record.add_write(CRect(346, 33, 352, 99));
    for (const CRect& inside : {CRect(59, 49, 60, 50), CRect(59, 81, 60, 82),
                                CRect(348, 34, 352, 99), CRect(59, 34, 60, 99)}) {
        record.add_write(inside);
    }
    EXPECT_EQ(record.writes(),
              (std::vector<CRect>{CRect(59, 34, 60, 99), CRect(346, 33, 352, 99)}));
    ASSERT_EQ(record.moves().size(), 1u);
}

} // namespace
} // namespace quendrel::gfx
