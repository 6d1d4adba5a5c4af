// Icon images (the DIB form of an RT_ICON resource): the decoder either gives
// an image with its mask or says why not, whatever the header claims.

#include "fuzz/fuzz_check.h"
#include "platform/res/icon_resource.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto result = quendrel::res::decode_icon_image({data, size});
    FUZZ_CHECK(result.image.has_value() == result.error.empty());
    if (!result.image) {
        return 0;
    }
    const auto& color = result.image->color;
    const auto& mask = result.image->mask;
    FUZZ_CHECK(color.width() == mask.width() && color.height() == mask.height());
    FUZZ_CHECK(color.width() >= 1 && color.width() <= 1024);
    FUZZ_CHECK(color.height() >= 1 && color.height() <= 1024);
    for (int y = 0; y < mask.height(); ++y) {
        for (int x = 0; x < mask.width(); ++x) {
            FUZZ_CHECK(mask.at(x, y) == 0 || mask.at(x, y) == quendrel::gfx::kPixelMask);
            FUZZ_CHECK((color.at(x, y) & ~quendrel::gfx::kPixelMask) == 0);
        }
    }
    return 0;
}
