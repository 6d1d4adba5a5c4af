#pragma once
// CStepRateFollower: chooses the step rate of a live stream from the pace its
// lines come at, so that a slow source is drawn as a line rather than as
// dots a plot apart. It starts at the default rate; once the first lines have
// shown the pace (a few lines, or two seconds), it asks for the line rate
// rounded to 1, 2 or 5 x 10^n steps a second, within one step a minute and
// the default. After that it asks again only when the pace has differed by
// more than a factor of two for several measuring periods in a row; a silence
// is no pace at all (the chart's idle steps show it), so it changes nothing.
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
    // A later measuring period: long enough for a few steps at the rate in
    // force, and never shorter than this.
    static constexpr std::uint64_t kShortestPeriodMs = 2000;
    static constexpr double kStepsPerPeriod = 4.0;
    // Periods in a row whose pace is more than kFactor away from the rate.
    static constexpr int kSustainedPeriods = 3;
    static constexpr double kFactor = 2.0;

    std::optional<double> Choose(double rate);
    std::uint64_t PeriodMs() const;

    double m_rate = kFastestRate;
    bool m_chosen = false;         // the first choice has been made
    bool m_started = false;        // a first line has been seen
    std::uint64_t m_fromLines = 0; // the count and time the period started at
    std::uint64_t m_fromMs = 0;
    int m_differing = 0; // periods in a row that asked for another rate
};
