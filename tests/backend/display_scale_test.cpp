// The rule that picks how many screen pixels show one image pixel, the
// setting that overrides it, and the enlargement itself.

#include "platform/backend/display_scale.h"
#include "platform/backend/pixel_replicate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

using quendrel::backend::parse_scale_override;
using quendrel::backend::scale_for_dpi;

TEST(DisplayScale, WholeMultiplesOfTheClassicDensity) {
    const struct {
        float dpi;
        int factor;
    } cases[] = {
        {96.0f, 1},  {144.0f, 1}, {191.9f, 1}, {192.0f, 2},   {287.0f, 2},
        {288.0f, 3}, {72.0f, 1},  {768.0f, 8}, {2000.0f, 8}, // never beyond what the setting allows
        {0.0f, 1},   {-96.0f, 1}, {NAN, 1},    {INFINITY, 1}, // the display could not tell
    };
    for (const auto& c : cases) {
        EXPECT_EQ(scale_for_dpi(c.dpi), c.factor) << "dpi " << c.dpi;
    }
}

TEST(DisplayScale, TheSettingTakesOnlyWholeNumbersOneToEight) {
    for (const char* good : {"1", "2", "3", "8"}) {
        const auto parsed = parse_scale_override(good);
        ASSERT_TRUE(parsed.factor.has_value()) << good;
        EXPECT_EQ(*parsed.factor, good[0] - '0');
        EXPECT_TRUE(parsed.complaint.empty()) << good;
    }
    // Unset or empty: nothing to say.
    for (const char* absent : {static_cast<const char*>(nullptr), ""}) {
        const auto parsed = parse_scale_override(absent);
        EXPECT_FALSE(parsed.factor.has_value());
        EXPECT_TRUE(parsed.complaint.empty());
    }
    for (const char* bad : {"0", "9", "-2", "+2", "1.5", "2x", " 2", "two", "99999999999"}) {
        const auto parsed = parse_scale_override(bad);
        EXPECT_FALSE(parsed.factor.has_value()) << bad;
        EXPECT_EQ(parsed.complaint, std::string("quendrel: ignoring QUENDREL_SCALE=\"") + bad +
                                        "\": it must be a whole number from 1 to 8");
    }
}

TEST(DisplayScale, ReplicationMakesSquareBlocksAndClipsToTheTarget) {
    // 3 × 2 source with a padded row; the target is one block short in each
    // direction and wider in its rows than it shows.
    const std::vector<std::uint32_t> source = {1, 2, 3, 0xEE, 4, 5, 6, 0xEE};
    const int factor = 3;
    const int width = 8;
    const int height = 5;
    const int pitchPixels = 10;
    std::vector<std::uint32_t> target(pitchPixels * height + 1, 0xFF);
    quendrel::backend::replicate_pixels(source.data(), 3, 2, 4,
                                        {target.data(), width, height, pitchPixels * 4}, factor);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < pitchPixels; ++x) {
            const std::uint32_t want = x < width ? source[(y / factor) * 4 + x / factor] : 0xFF;
            EXPECT_EQ(target[y * pitchPixels + x], want) << x << "," << y;
        }
    }
    EXPECT_EQ(target.back(), 0xFFu);
}

} // namespace
