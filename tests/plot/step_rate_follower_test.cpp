#include "plot/step_rate_follower.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace {

TEST(StepRateFollower, RoundsTheLineRateToAOneTwoFiveRate) {
    struct Case {
        double lines;
        double rate;
    };
    for (const Case& c : {Case{1.0, 1.0}, Case{0.97, 1.0}, Case{5.0, 5.0}, Case{4.9, 5.0},
                          Case{3.0, 2.0}, Case{12.0, 10.0}, Case{0.1, 0.1}, Case{45.0, 50.0},
                          Case{1000.0, 60.0}, Case{0.001, 1.0 / 60.0}, Case{0.0, 1.0 / 60.0}}) {
        EXPECT_DOUBLE_EQ(CStepRateFollower::RoundedRate(c.lines), c.rate) << c.lines;
    }
}

// Feeds lines at `perSecond` for `seconds`, looking every 16 ms as the loop
// does, and returns every rate asked for.
std::vector<double> Feed(CStepRateFollower& follower, double perSecond, double seconds,
                         std::uint64_t& lines, std::uint64_t& nowMs) {
    std::vector<double> asked;
    const std::uint64_t end = nowMs + static_cast<std::uint64_t>(seconds * 1000.0);
    double due = static_cast<double>(nowMs);
    for (; nowMs < end; nowMs += 16) {
        while (perSecond > 0.0 && due <= static_cast<double>(nowMs)) {
            ++lines;
            due += 1000.0 / perSecond;
        }
        if (const std::optional<double> rate = follower.Observe(lines, nowMs)) {
            asked.push_back(*rate);
        }
    }
    return asked;
}

TEST(StepRateFollower, FirstLinesSetTheRate) {
    struct Case {
        const char* what;
        double perSecond;
        std::vector<double> first; // asked during the first 3 s
    };
    for (const Case& c : {Case{"a line a second", 1.0, {1.0}}, Case{"ping", 5.0, {5.0}},
                          Case{"a fast stream", 1000.0, {}}}) {
        SCOPED_TRACE(c.what);
        CStepRateFollower follower;
        std::uint64_t lines = 0;
        std::uint64_t now = 1000;
        EXPECT_EQ(Feed(follower, c.perSecond, 3.0, lines, now), c.first);
        // The same pace, then a long silence, then the same pace again: no change.
        EXPECT_TRUE(Feed(follower, c.perSecond, 20.0, lines, now).empty());
        EXPECT_TRUE(Feed(follower, 0.0, 30.0, lines, now).empty());
        EXPECT_TRUE(Feed(follower, c.perSecond, 20.0, lines, now).empty());
    }
}

TEST(StepRateFollower, ALaterChangeOfPaceKeepsTheRate) {
    // A change would start the history afresh: only the first lines choose.
    CStepRateFollower follower;
    std::uint64_t lines = 0;
    std::uint64_t now = 0;
    EXPECT_EQ(Feed(follower, 1.0, 3.0, lines, now), std::vector<double>{1.0});
    EXPECT_TRUE(Feed(follower, 20.0, 60.0, lines, now).empty());
    EXPECT_TRUE(Feed(follower, 0.1, 60.0, lines, now).empty());
    EXPECT_EQ(follower.GetRate(), 1.0);
}

} // namespace
