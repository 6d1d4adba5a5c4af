// With the checks built in, broken promises of the pixel layer stop the
// program and say which rule broke.

#include "platform/gfx/bitmap.h"
#include "platform/gfx/composite_copy.h"
#include "platform/gfx/damage_apply.h"
#include "platform/gfx/raster.h"

#include <gtest/gtest.h>

#if defined(QUENDREL_CHECKS)

using quendrel::gfx::apply_damage;
using quendrel::gfx::Bitmap;
using quendrel::gfx::Canvas;
using quendrel::gfx::copy_composite;

// EXPECT_DEATH runs its statement in a child process, so the bad accesses never alter `b` here and
// the later cases still run.
TEST(ChecksDeathTest, BitmapAccessOutsideTheBitmap) {
    Bitmap b(4, 3);
    const Bitmap& cb = b;
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing; the bitmap comes
        // in as an argument.
        void (*touch)(Bitmap&);
        const char* rule;
    };
    // Each access is one step beyond an edge of the 4×3 bitmap: valid columns are 0 to 3 and valid
    // rows 0 to 2.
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
    // Reading through the const reference picks the const overloads, which must make the same
    // check as the writing ones.
    EXPECT_DEATH(static_cast<void>(cb.at(0, 3)), "Bitmap::at: the point lies inside the bitmap");
    EXPECT_DEATH(static_cast<void>(cb.row(3)), "Bitmap::row: the row lies inside the bitmap");
    // The last pixel is in.
    b.at(3, 2) = 7;
    // The write above happened in this process, so the const row access must see it.
    EXPECT_EQ(cb.row(2)[3], 7u);
}

TEST(ChecksDeathTest, RasterEntryPointsRefuseACanvasWiderThanItsBitmap) {
    Bitmap b(8, 8);
    // The canvas takes its clip from the 8×8 bitmap and keeps it when the bitmap is replaced by a
    // 4×4 one, which leaves the clip too large.
    const Canvas canvas(b);
    b = Bitmap(4, 4); // shrunk under the canvas
    const char* rule = "raster: the canvas's clip lies inside its bitmap";
    // The coordinates passed here fit the 4×4 bitmap, so it is the outdated clip that is refused,
    // not the area drawn.
    EXPECT_DEATH(quendrel::gfx::fill_rect(canvas, RECT{0, 0, 1, 1}, 0), rule);
    EXPECT_DEATH(quendrel::gfx::set_pixel(canvas, 0, 0, 0), rule);
    EXPECT_DEATH(quendrel::gfx::draw_line(canvas, 0, 0, 2, 2, 0), rule);
    Bitmap other(4, 4);
    const Canvas fine(other);
    // Here the destination is sound and the source canvas is outdated, so the check must cover
    // both canvases.
    EXPECT_DEATH(quendrel::gfx::bit_blt(fine, 0, 0, 2, 2, &canvas, 0, 0, SRCCOPY, 0), rule);
    quendrel::gfx::Pixel p = 0;
    EXPECT_DEATH(static_cast<void>(quendrel::gfx::get_pixel(canvas, 0, 0, p)), rule);
    // A canvas made for the bitmap as it is now passes.
    quendrel::gfx::fill_rect(Canvas(b), RECT{0, 0, 4, 4}, 5);
    // The fill's right and bottom edges are exclusive, so (3, 3) is the last pixel it reaches.
    EXPECT_EQ(b.at(3, 3), 5u);
}

// The promises the deferred forms, the composite copy and the damage record's
// replay rely on.
TEST(ChecksDeathTest, DeferredFormsAndCopiesRefuseWhatTheyCannotDo) {
    struct Case {
        const char* name;
        // Each case builds its own bitmaps inside the function, so no state passes from one to the
        // next.
        void (*run)();
        const char* rule;
    };
    const Case cases[] = {
        {"a rotation by nothing", [] { Bitmap(8, 4).rotate_columns(CRect(0, 0, 8, 4), 0); },
         "rotate_columns: 0 < |step|"},
        {"a rotation by the whole width",
         [] { Bitmap(8, 4).rotate_columns(CRect(2, 0, 6, 4), -4); }, "rotate_columns: 0 < |step|"},
        {"runs of a pending composite",
         [] {
             // The base must be made deferrable before defer_or, which then leaves the OR pending
             // instead of writing it into the pixels; the runs are asked for in that state.
             Bitmap base(4, 4, 1);
             Bitmap over(4, 4, 2);
             base.set_deferrable(true);
             base.defer_or(over);
             Bitmap::for_each_run(static_cast<const quendrel::gfx::Pixel*>(nullptr), base, 0, 0, 4,
                                  [](int, const quendrel::gfx::Pixel*, int) {});
         },
         "for_each_run: nothing is pending"},
        {"a composite copied outside its destination",
         [] {
             // The area ends at column and row 6 of a 4×4 destination. Its 4×4 size matches the
             // source from (0, 0), so only the destination rule is broken.
             Bitmap base(4, 4, 1);
             Bitmap over(4, 4, 2);
             base.set_deferrable(true);
             base.defer_or(over);
             Bitmap dest(4, 4);
             copy_composite(dest, CRect(2, 2, 6, 6), base, CPoint(0, 0));
         },
         "copy_composite: the area lies inside the destination"},
        {"a composite copied from outside its source",
         [] {
             // The destination is large enough this time, but starting at column 1 a width of 4
             // needs source columns 1 to 4, and the last one is 3.
             Bitmap base(4, 4, 1);
             Bitmap over(4, 4, 2);
             base.set_deferrable(true);
             base.defer_or(over);
             Bitmap dest(8, 8);
             copy_composite(dest, CRect(0, 0, 4, 4), base, CPoint(1, 0));
         },
         "copy_composite: the area moved to `from` lies inside the source"},
        {"a record replayed on a copy of another size",
         [] {
             // The record is empty, so the differing widths, 4 and 5, are the only thing to
             // refuse.
             Bitmap shown(4, 4);
             apply_damage(shown, Bitmap(5, 4), quendrel::core::DamageRecord());
         },
         "apply_damage: the copy is the image's size"},
        {"a move out of the image",
         [] {
             Bitmap shown(4, 4);
             // The rectangle already fills the image, so moving it by one column takes it over the
             // edge.
             quendrel::core::DamageRecord record;
             record.add_move(CRect(0, 0, 4, 4), CPoint(1, 0));
             apply_damage(shown, Bitmap(4, 4), record);
         },
         "apply_damage: a move lies inside the image"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The trace names the case in a failure message, as all of them fail at this same line.
        EXPECT_DEATH(c.run(), c.rule);
    }
}

#endif
