#include "platform/core/geometry.h"

#include <gtest/gtest.h>

#include <climits>

TEST(CRect, MeasuresAndIntersects) {
    CRect r(20, 10, 290, 75);
    EXPECT_EQ(r.Width(), 270);
    EXPECT_EQ(r.Height(), 65);
    EXPECT_TRUE(r.PtInRect({20, 10}));
    EXPECT_FALSE(r.PtInRect({290, 10}));
    CRect i;
    EXPECT_TRUE(i.IntersectRect(r, CRect(0, 0, 30, 30)));
    EXPECT_EQ(i, CRect(20, 10, 30, 30));
    EXPECT_FALSE(i.IntersectRect(r, CRect(300, 0, 400, 5)));
    EXPECT_TRUE(i.IsRectNull());
}

TEST(CRect, ExtremeSidesSaturateInsteadOfOverflowing) {
    CRect r(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
    EXPECT_EQ(r.Width(), INT_MAX);
    EXPECT_EQ(r.Height(), INT_MAX);
    EXPECT_EQ(r.CenterPoint(), CPoint(0, 0));
}
