// What the resource readers allocate for data that claims more than it holds.
// A count in the data (the images of an icon group, the characters of a
// string slot) must be checked against the bytes that follow before anything
// is read or reserved for it: otherwise a few bytes of input cost work and
// memory in proportion to the count (the fuzz targets found it as executions
// tens of times slower than their neighbours'). This binary replaces the
// global allocation functions to count the bytes asked for, so it runs on its
// own.

#include "platform/res/icon_resource.h"
#include "platform/res/string_table.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <new>
#include <span>
#include <vector>

namespace {

std::size_t g_requested = 0;
bool g_counting = false;

// Bytes requested from the allocator while `work` runs.
std::size_t bytes_requested_by(const std::function<void()>& work) {
    g_requested = 0;
    g_counting = true;
    work();
    g_counting = false;
    return g_requested;
}

} // namespace

void* operator new(std::size_t size) {
    if (g_counting) {
        g_requested += size;
    }
    if (void* p = std::malloc(size != 0 ? size : 1)) {
        return p;
    }
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

namespace res = quendrel::res;

struct ShortData {
    const char* what;
    std::vector<std::uint8_t> bytes;
    bool (*read)(std::span<const std::uint8_t>); // true when the reader accepted it
};

TEST(ReaderAllocation, CountsBeyondTheDataAreRefusedBeforeAnythingIsReserved) {
    const ShortData cases[] = {
        {"icon group claiming 65535 images, holding none",
         {0, 0, 1, 0, 0xFF, 0xFF},
         [](std::span<const std::uint8_t> d) { return res::parse_icon_group(d).has_value(); }},
        {"icon group claiming 65535 images, holding one",
         {0, 0, 1, 0, 0xFF, 0xFF, 32, 32, 0, 0, 1, 0, 32, 0, 0x10, 0, 0, 0, 1, 0},
         [](std::span<const std::uint8_t> d) { return res::parse_icon_group(d).has_value(); }},
        {"string slot 0 claiming 65535 characters",
         {0xFF, 0xFF, 'a', 0},
         [](std::span<const std::uint8_t> d) { return res::string_from_block(d, 0).has_value(); }},
        {"string slot 15 claiming 65535 characters after fifteen empty ones",
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,    0,
          0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF},
         [](std::span<const std::uint8_t> d) { return res::string_from_block(d, 15).has_value(); }},
    };
    for (const auto& c : cases) {
        bool accepted = true;
        const std::size_t requested = bytes_requested_by([&] { accepted = c.read(c.bytes); });
        EXPECT_FALSE(accepted) << c.what;
        // A small multiple of the input, not of the count.
        EXPECT_LE(requested, 64 * c.bytes.size()) << c.what;
    }
}

} // namespace
