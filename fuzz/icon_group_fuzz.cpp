// Icon groups: the directory of an icon's images, and the choice of the image
// that suits a size best, for any bytes a group may hold.

#include "fuzz/fuzz_check.h"
#include "platform/res/icon_resource.h"

#include <cstddef>
#include <cstdint>

namespace {

// Sizes a program asks for, and the extremes of what a group can list.
constexpr int kSizes[][2] = {{32, 32}, {16, 16}, {48, 48}, {256, 256}, {0, 0}, {1, 255}};
constexpr std::size_t kHeaderBytes = 6;
constexpr std::size_t kEntryBytes = 14;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto entries = quendrel::res::parse_icon_group({data, size});
    if (!entries) {
        return 0;
    }
    // Every entry listed must have been read from the bytes themselves.
    FUZZ_CHECK(kHeaderBytes + entries->size() * kEntryBytes <= size);
    for (const auto& size_asked : kSizes) {
        const int chosen = quendrel::res::choose_icon_image(*entries, size_asked[0], size_asked[1]);
        if (entries->empty()) {
            FUZZ_CHECK(chosen == -1);
        } else {
            FUZZ_CHECK(chosen >= 0 && static_cast<std::size_t>(chosen) < entries->size());
        }
    }
    return 0;
}
