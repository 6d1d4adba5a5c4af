// With the checks built in, broken promises of the pixel layer stop the
// program and say which rule broke.

#include "platform/gfx/bitmap.h"
#include "platform/gfx/raster.h"

#include <gtest/gtest.h>

#if defined(QUENDREL_CHECKS)

using quendrel::gfx::Bitmap;
using quendrel::gfx::Canvas;

TEST(ChecksDeathTest, BitmapAccessOutsideTheBitmap) {
    Bitmap b(4, 3);
    const Bitmap& cb = b;
    struct Case {
        const char* name;
        void (*touch)(Bitmap&);
        const char* rule;
    };
    const Case cases[] = {
        {"at right of the last column", [](Bitmap& m) { m.at(4, 0) = 1; }, "Bitmap::at"},
        {"at below the last row", [](Bitmap& m) { m.at(0, 3) = 1; }, "Bitmap::at"},
        {"at left", [](Bitmap& m) { m.at(-1, 0) = 1; }, "Bitmap::at"},
        {"row past the end", [](Bitmap& m) { m.row(3)[0] = 1; }, "Bitmap::row"},
        {"row before the start", [](Bitmap& m) { m.row(-1)[0] = 1; }, "Bitmap::row"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DEATH(c.touch(b), c.rule);
    }
    EXPECT_DEATH(static_cast<void>(cb.at(0, 3)), "Bitmap::at: the point lies inside the bitmap");
    EXPECT_DEATH(static_cast<void>(cb.row(3)), "Bitmap::row: the row lies inside the bitmap");
    // The last pixel is in.
    b.at(3, 2) = 7;
    EXPECT_EQ(cb.row(2)[3], 7u);
}

TEST(ChecksDeathTest, RasterEntryPointsRefuseACanvasWiderThanItsBitmap) {
    Bitmap b(8, 8);
    const Canvas canvas(b);
    b = Bitmap(4, 4); // shrunk under the canvas
    const char* rule = "raster: the canvas's clip lies inside its bitmap";
    EXPECT_DEATH(quendrel::gfx::fill_rect(canvas, RECT{0, 0, 1, 1}, 0), rule);
    EXPECT_DEATH(quendrel::gfx::set_pixel(canvas, 0, 0, 0), rule);
    EXPECT_DEATH(quendrel::gfx::draw_line(canvas, 0, 0, 2, 2, 0), rule);
    Bitmap other(4, 4);
    const Canvas fine(other);
    EXPECT_DEATH(quendrel::gfx::bit_blt(fine, 0, 0, 2, 2, &canvas, 0, 0, SRCCOPY, 0), rule);
    quendrel::gfx::Pixel p = 0;
    EXPECT_DEATH(static_cast<void>(quendrel::gfx::get_pixel(canvas, 0, 0, p)), rule);
    // A canvas made for the bitmap as it is now passes.
    quendrel::gfx::fill_rect(Canvas(b), RECT{0, 0, 4, 4}, 5);
    EXPECT_EQ(b.at(3, 3), 5u);
}

#endif
