#pragma once
// CStepRateFollower: chooses the step rate of a live stream from the pace its
// lines come at, so that a slow source is drawn as a line rather than as
// dots a plot apart. It starts at the default rate; once the first lines have
// shown the pace (a few lines, or two seconds), it asks for the line rate
// rounded to 1, 2 or 5 x 10^n steps a second, within one step a minute and
// the default, and never asks again: a change of rate starts the charts'
// history afresh, so it is made only while the history holds just those
// first lines. A pace that changes later keeps the rate (slower shows as
// gaps, faster as each step's envelope); --step-rate sets one by hand.
//
// It is pure arithmetic on a count of lines and a clock in milliseconds, so
// that the window drives it from its messages and a test from a fake clock.

#include <cstdint>
#include <optional>

class CStepRateFollower {
public:
    static constexpr double kSlowestRate = 1.0 / 60.0;
    static constexpr double kFastestRate = 60.0;
    // How far above a rate a pace may be and still keep to it.
    static constexpr double kHeadroom = 1.25;

    // The rate a line rate asks for: the nearest 1-2-5 value at or below
    // 1.25 times it (a pace a little above a value keeps to it, so that
    // steps are seldom without a line), within kSlowestRate...kFastestRate.
    static double RoundedRate(double linesPerSecond);

    double GetRate() const { return m_rate; }

    // `lines`: lines come since the start (never fewer than before); `nowMs`:
    // the clock. Returns the new rate when it should change.
    std::optional<double> Observe(std::uint64_t lines, std::uint64_t nowMs);

private:
    // What the first choice waits for: this many lines after the first, and
    // at least kShortestFirstLook; or kLongestFirstLook with at least one.
    static constexpr std::uint64_t kFirstLines = 2;
    static constexpr std::uint64_t kShortestFirstLookMs = 200;
    static constexpr std::uint64_t kLongestFirstLookMs = 2000;

    std::optional<double> Choose(double rate);

    double m_rate = kFastestRate;
    bool m_chosen = false;         // the first choice has been made
    bool m_started = false;        // a first line has been seen
    std::uint64_t m_fromLines = 0; // the count and time of the first line seen
    std::uint64_t m_fromMs = 0;
};
