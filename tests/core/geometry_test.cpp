/*
 * Checks rectangle measures, intersection and movement, above all at the ends of the int range,
 * where results must stop at INT_MIN or INT_MAX instead of wrapping.
 */
#include "platform/core/geometry.h"

#include <gtest/gtest.h>

#include <climits>

TEST(CRect, MeasuresAndIntersects) {
    CRect r(20, 10, 290, 75);
    EXPECT_EQ(r.Width(), 270);
    EXPECT_EQ(r.Height(), 65);
    EXPECT_TRUE(r.PtInRect({20, 10}));
    // The left and top sides belong to the rectangle; the right side does not.
    EXPECT_FALSE(r.PtInRect({290, 10}));
    CRect i;
    EXPECT_TRUE(i.IntersectRect(r, CRect(0, 0, 30, 30)));
    EXPECT_EQ(i, CRect(20, 10, 30, 30));
    EXPECT_FALSE(i.IntersectRect(r, CRect(300, 0, 400, 5)));
    // A failed intersection also clears the target, which still held the earlier result.
    EXPECT_TRUE(i.IsRectNull());
}

TEST(CRect, ExtremeSidesSaturateInsteadOfOverflowing) {
    CRect r(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
    EXPECT_EQ(r.Width(), INT_MAX);
    EXPECT_EQ(r.Height(), INT_MAX);
    EXPECT_EQ(r.CenterPoint(), CPoint(0, 0));
}

TEST(CRect, MovesAndGrowthNearTheLimitsSaturate) {
    const struct {
        CRect start;
        int dx, dy;
        CRect offset, inflated, deflated;
    } cases[] = {
        {CRect(INT_MAX - 5, 0, INT_MAX, 10), 10, 0, CRect(INT_MAX, 0, INT_MAX, 10),
         CRect(INT_MAX - 15, 0, INT_MAX, 10), CRect(INT_MAX, 0, INT_MAX - 10, 10)},
        {CRect(INT_MIN, INT_MIN, 0, 0), -1, -1, CRect(INT_MIN, INT_MIN, -1, -1),
         CRect(INT_MIN + 1, INT_MIN + 1, -1, -1), CRect(INT_MIN, INT_MIN, 1, 1)},
        {CRect(0, 0, 10, 10), INT_MIN, INT_MAX, CRect(INT_MIN, INT_MAX, INT_MIN + 10, INT_MAX),
         CRect(INT_MAX, INT_MIN + 1, INT_MIN + 10, INT_MAX),
         CRect(INT_MIN, INT_MAX, INT_MAX, INT_MIN + 11)},
    };
    // Each side is clamped on its own, so a move can change the size: shifting INT_MAX -
    // 5..INT_MAX by 10 leaves both sides at INT_MAX. The calls change r in place, hence the fresh
    // start before each.
    for (const auto& c : cases) {
        CRect r = c.start;
        r.OffsetRect(c.dx, c.dy);
        EXPECT_EQ(r, c.offset);
        r = c.start;
        r.InflateRect(c.dx, c.dy);
        EXPECT_EQ(r, c.inflated);
        r = c.start;
        r.DeflateRect(c.dx, c.dy);
        EXPECT_EQ(r, c.deflated);
    }
    EXPECT_EQ(CPoint(INT_MAX, INT_MIN) + CPoint(1, -1), CPoint(INT_MAX, INT_MIN));
    EXPECT_EQ(CPoint(INT_MIN, INT_MAX) - CPoint(1, -1), CPoint(INT_MIN, INT_MAX));
}
