#include "platform/gfx/bitmap.h"
#include "platform/gfx/spare_pixels.h"

#include <gtest/gtest.h>

namespace quendrel::gfx {
namespace {

constexpr std::size_t kPaintImage = 339 * 100;

// A store handed back and still held as the spare cannot be returned by the
// allocator, so the same address coming out of `take` means it was reused.
TEST(SparePixels, TheSpareServesOnlyRequestsOfAboutItsSize) {
    struct Case {
        std::size_t given, asked;
        bool reused;
    };
    const Case cases[] = {
        {kPaintImage, kPaintImage, true},          // a paint's off-screen image, again
        {kPaintImage, kPaintImage - 39, true},     // a little smaller
        {kPaintImage, kPaintImage / 2 - 1, false}, // under half: too much memory held for it
        {kPaintImage, kPaintImage + 1, false},     // larger than the store
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.given << " given, " << c.asked << " asked");
        PixelBuffer given = spare_pixels::take(c.given);
        const Pixel* address = given.data();
        spare_pixels::give(std::move(given));
        const PixelBuffer got = spare_pixels::take(c.asked);
        EXPECT_EQ(got.size(), c.asked);
        EXPECT_EQ(got.data() == address, c.reused);
        // Leave no spare for the next case.
        spare_pixels::take(c.given);
    }
}

TEST(SparePixels, SmallStoresDoNotDisplaceTheSpare) {
    PixelBuffer large = spare_pixels::take(kPaintImage);
    const Pixel* address = large.data();
    spare_pixels::give(std::move(large));
    spare_pixels::give(spare_pixels::take(32 * 32));
    EXPECT_EQ(spare_pixels::take(kPaintImage).data(), address);
}

TEST(SparePixels, ABitmapMadeAfterOneIsReleasedGetsItsStore) {
    const Pixel* address = nullptr;
    {
        Bitmap released(339, 100, Bitmap::Uninitialized{});
        released.fill(0x123456);
        address = released.pixels().data();
    }
    const Bitmap next(339, 100, Bitmap::Uninitialized{});
    EXPECT_EQ(next.pixels().data(), address);
}

} // namespace
} // namespace quendrel::gfx
