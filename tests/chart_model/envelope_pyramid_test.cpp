/*
 * Checks that envelopes (min, max and last value) answered by the pyramid equal those folded step
 * by step from the history it summarizes. Chart feeds both the same calls, and the pyramid's
 * queries also take a reader over that history, so the two must stay in step. BruteForce is the
 * plain reference and SameEnvelope compares the results. Two tests use small hand-worked cases and
 * one bounds the block count; the last two drive long pseudo-random histories through wraps,
 * clears, length changes, late traces and switching the pyramid off and on.
 */
#include "chart/chart_history.h"
#include "chart/envelope_pyramid.h"
#include "chart/history_step_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// A history and its pyramid, fed the same calls.
struct Chart {
    CChartHistory history;
    CEnvelopePyramid pyramid;
    // Must stay declared after history, because members are initialized in declaration order and
    // this one is built from it.
    CHistoryStepReader reader{history};

    void SetCapacity(std::size_t steps) {
        history.SetCapacity(steps);
        pyramid.SetCapacity(steps);
    }
    void AddTrace() {
        history.AddTrace();
        pyramid.AddTrace();
    }
    void Clear() {
        history.Clear();
        pyramid.Clear();
    }
    // The number of values sets the trace count, so mins and maxs must be at least as long. The
    // step points into the caller's vectors.
    void Append(const std::vector<double>& values, const std::vector<double>& mins,
                const std::vector<double>& maxs, std::uint32_t samples) {
        CChartHistory::Step step;
        step.values = values.data();
        step.mins = mins.data();
        step.maxs = maxs.data();
        step.traces = static_cast<int>(values.size());
        step.samples = samples;
        history.Append(step);
        // A step of one sample has no envelope of its own, so the pyramid gets null for both
        // bounds and has to work from the value alone.
        const bool several = samples > 1;
        pyramid.Append(values.data(), several ? mins.data() : nullptr,
                       several ? maxs.data() : nullptr, step.traces);
    }
    void AppendValues(const std::vector<double>& values) { Append(values, values, values, 1); }
};

// The envelope of [begin, end) folded step by step from the history.
BinEnvelope BruteForce(const CChartHistory& history, int trace, std::uint64_t begin,
                       std::uint64_t end) {
    // NaN in min or max means nothing has been folded in yet, so the first real number replaces
    // it.
    BinEnvelope e;
    for (std::uint64_t s = begin; s < end; ++s) {
        // Lets a range start before the oldest stored step or run past the newest; such steps add
        // nothing.
        if (!history.Holds(s)) {
            continue;
        }
        const double value = history.GetValue(trace, s);
        // The value is folded along with the bounds, since a step may have a value but NaN bounds,
        // or bounds but a NaN value.
        for (double v : {value, history.GetMin(trace, s), history.GetMax(trace, s)}) {
            if (std::isnan(v)) {
                continue;
            }
            e.min = std::isnan(e.min) || v < e.min ? v : e.min;
            e.max = std::isnan(e.max) || v > e.max ? v : e.max;
        }
        // Only a real value moves last, so a trailing gap leaves the last value before it in
        // place.
        if (!std::isnan(value)) {
            e.last = value;
        }
    }
    return e;
}

// NaN compares unequal to itself, so two NaNs need their own test. Exact equality is right
// otherwise: an envelope picks out stored numbers and computes no new ones.
bool Same(double a, double b) {
    return (std::isnan(a) && std::isnan(b)) || a == b;
}

::testing::AssertionResult SameEnvelope(const BinEnvelope& got, const BinEnvelope& want) {
    if (Same(got.min, want.min) && Same(got.max, want.max) && Same(got.last, want.last)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "got {" << got.min << ", " << got.max << ", " << got.last << "} want {" << want.min
           << ", " << want.max << ", " << want.last << "}";
}

} // namespace

TEST(EnvelopePyramid, BinPartlyDroppedByTheWrapHoldsOnlyTheStoredSteps) {
    Chart chart;
    chart.SetCapacity(10);
    chart.AddTrace();
    for (int s = 0; s < 25; ++s) {
        chart.AppendValues({static_cast<double>(s % 7 == 3 ? -s : s)});
    }
    // Steps 15 ... 24 are stored; 17 and 24 are the negative ones among them.
    const BinEnvelope bin = chart.pyramid.QueryBin(chart.reader, 0, 10, 1);
    // Bin 1 at zoom 10 spans steps 10 ... 19, of which 15 ... 19 are left: 15, 16, -17, 18, 19.
    // Bin 0 has lost all its steps and comes back empty.
    EXPECT_TRUE(SameEnvelope(bin, {-17.0, 19.0, 19.0}));
    EXPECT_TRUE(SameEnvelope(chart.pyramid.QueryBin(chart.reader, 0, 10, 0), {}));
    EXPECT_TRUE(
        SameEnvelope(chart.pyramid.QueryRange(chart.reader, 0, 0, 1000), {-24.0, 23.0, -24.0}));
}

TEST(EnvelopePyramid, GapsStayOutAndAStepCanStandForSeveralSamples) {
    Chart chart;
    chart.SetCapacity(64);
    chart.AddTrace();
    chart.AddTrace();
    // Trace 0: an envelope step whose last sample was a gap, then gaps.
    chart.Append({kNaN, 1.0}, {-4.0, 1.0}, {9.0, 1.0}, 3);
    for (int s = 0; s < 15; ++s) {
        chart.AppendValues({kNaN, s == 7 ? kInf : 2.0});
    }
    // One slot per trace, as this form of QueryRange fills the envelopes of all traces at once.
    BinEnvelope traces[2];
    chart.pyramid.QueryRange(chart.reader, 0, 16, traces);
    // Every value of trace 0 is a gap, so last stays NaN, yet the bounds of step 0 still count and
    // HasValue is true. In trace 1 infinity is an ordinary value and becomes the maximum.
    EXPECT_TRUE(SameEnvelope(traces[0], {-4.0, 9.0, kNaN}));
    EXPECT_TRUE(traces[0].HasValue());
    EXPECT_TRUE(SameEnvelope(traces[1], {1.0, kInf, 2.0}));
    const BinEnvelope gap = chart.pyramid.QueryRange(chart.reader, 0, 8, 16);
    EXPECT_FALSE(gap.HasValue());
    EXPECT_TRUE(SameEnvelope(gap, {}));
}

TEST(EnvelopePyramid, LevelsHoldAtMostAQuarterOfTheLengthMore) {
    for (std::size_t length : {1u, 7u, 8u, 1000u, 1u << 20}) {
        CEnvelopePyramid pyramid;
        pyramid.SetCapacity(length);
        // The constant 64 leaves room for short lengths, where a quarter comes to nothing: length
        // 1 may use 64 blocks.
        EXPECT_LE(pyramid.GetBlockCapacity(), length / 4 + 64) << length;
    }
}

// Many lengths, traces added late, Clear, length changes, switching off and
// on, gap patterns and envelope steps: every query equals the fold of the
// same stored steps, for arbitrary runs and for the bins of every zoom.
TEST(EnvelopePyramid, RandomHistoriesMatchTheFoldOfTheirSteps) {
    // The fixed seed repeats the same draws on each run, so the round and step printed by a
    // failure can be reached again.
    std::mt19937_64 random(2121);
    const std::size_t lengths[] = {1, 3, 7, 8, 9, 16, 31, 64, 100, 257, 1000, 4096};
    const double gapChances[] = {0.0, 0.1, 0.5, 0.97};
    const std::uint64_t zooms[] = {1, 2, 5, 10, 20, 50, 100, 200, 500, 1000, 2000, 5000};
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int round = 0; round < 120; ++round) {
        Chart chart;
        std::size_t length = lengths[random() % std::size(lengths)];
        chart.SetCapacity(length);
        chart.AddTrace();
        const double gapChance = gapChances[random() % std::size(gapChances)];
        // Up to 3 * length + 39 steps, so that many rounds overwrite the stored steps more than
        // once, while others end before the history is full.
        const int steps = static_cast<int>(random() % (3 * length + 40));
        for (int s = 0; s < steps; ++s) {
            const double roll = unit(random);
            if (roll < 0.01) {
                chart.Clear();
            } else if (roll < 0.02) {
                length = lengths[random() % std::size(lengths)];
                chart.SetCapacity(length);
            } else if (roll < 0.03 && chart.history.GetTraceCount() < 4) {
                // With four traces already present, a roll between 0.02 and 0.03 falls through to
                // the next branch and toggles the pyramid instead.
                chart.AddTrace();
            } else if (roll < 0.035) {
                // Only the pyramid is switched; the history goes on storing, and queries must
                // match the fold in either state.
                chart.pyramid.Enable(!chart.pyramid.IsEnabled());
            }
            // Half the steps give one value fewer than there are traces, which leaves the last
            // trace a gap; with a single trace the step is empty.
            const int traces = chart.history.GetTraceCount() - static_cast<int>(random() % 2);
            std::vector<double> values, mins, maxs;
            const bool several = unit(random) < 0.2;
            for (int t = 0; t < traces; ++t) {
                const double v = std::sin(s * 0.1 + t) + unit(random);
                values.push_back(unit(random) < gapChance ? kNaN : v);
                // Bounds are drawn apart from the value's own gap, so either can be present
                // without the other. The maximum follows the minimum: both are there or neither
                // is.
                mins.push_back(several && unit(random) > gapChance ? v - unit(random) : kNaN);
                maxs.push_back(several && !std::isnan(mins.back()) ? v + unit(random) : kNaN);
            }
            chart.Append(values, mins, maxs, several ? 2 + static_cast<std::uint32_t>(s % 5) : 1);

            const std::uint64_t total = chart.history.GetAppendedCount();
            const std::string where = "round " + std::to_string(round) + " step " +
                                      std::to_string(s) + " length " + std::to_string(length);
            for (int q = 0; q < 3; ++q) {
                // The start is drawn from a window about twice the length, so runs may begin
                // before the oldest stored step. With length 8 and 100 steps appended, a lies in
                // 74 ... 99 while storage begins at 92. b may equal a, giving an empty run, or lie
                // beyond the newest step.
                const std::uint64_t span = 2 * length + 10;
                const std::uint64_t a = (total > span ? total - span : 0) + random() % span;
                const std::uint64_t b = a + random() % (length + 12);
                const int trace = static_cast<int>(random() % chart.history.GetTraceCount());
                ASSERT_TRUE(SameEnvelope(chart.pyramid.QueryRange(chart.reader, trace, a, b),
                                         BruteForce(chart.history, trace, a, b)))
                    << where << " [" << a << ", " << b << ")";
            }
            // The sweep over every bin of every zoom is costly, so it runs on one step in 17.
            if (s % 17 == 0) {
                std::vector<BinEnvelope> all(
                    static_cast<std::size_t>(chart.history.GetTraceCount()));
                for (std::uint64_t zoom : zooms) {
                    // Division rounds down to the bin that contains the oldest stored step, so the
                    // first bin may be partly dropped and the last partly filled. With steps 15
                    // ... 24 stored and zoom 10, bins 1 and 2 are asked.
                    const std::uint64_t first = chart.history.GetFirst() / zoom;
                    for (std::uint64_t bin = first; bin * zoom < total; ++bin) {
                        chart.pyramid.QueryRange(chart.reader, bin * zoom, (bin + 1) * zoom, all);
                        for (int t = 0; t < chart.history.GetTraceCount(); ++t) {
                            ASSERT_TRUE(SameEnvelope(
                                all[static_cast<std::size_t>(t)],
                                BruteForce(chart.history, t, bin * zoom, (bin + 1) * zoom)))
                                << where << " zoom " << zoom << " bin " << bin << " trace " << t;
                        }
                    }
                }
            }
        }
    }
}

// Whole bins are kept once asked for: after every step, through wraps, Clear,
// shorter and longer lengths, a trace added and switching off, every bin still
// equals the fold of the steps stored, asked once and again (the second time
// from what was kept), at zooms both aligned and not aligned to the blocks.
TEST(EnvelopePyramid, KeptWholeBinsFollowWrapsClearsLengthsAndTraces) {
    std::mt19937_64 random(2122);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    for (std::uint64_t zoom : {1u, 3u, 8u, 20u}) {
        Chart chart;
        chart.SetCapacity(40);
        chart.AddTrace();
        for (int s = 0; s < 400; ++s) {
            // Each change comes when there is something to upset: by step 90 a capacity of 40 has
            // wrapped, at 230 the new trace meets 30 steps that predate it, and by 300 a hundred
            // steps have followed Clear in a capacity of 70.
            switch (s) {
            case 90:
                chart.SetCapacity(13);
                break;
            case 150:
                chart.SetCapacity(70);
                break;
            case 200:
                chart.Clear();
                break;
            case 230:
                chart.AddTrace();
                break;
            case 300:
                chart.pyramid.Enable(false);
                break;
            case 330:
                // The 30 steps appended while the pyramid was off are among the 70 stored, so the
                // bins must include them.
                chart.pyramid.Enable(true);
                break;
            default:
                break;
            }
            std::vector<double> values;
            for (int t = 0; t < chart.history.GetTraceCount(); ++t) {
                // About one value in ten is a gap. The range widens with s, so newer steps tend to
                // set new extremes and a bin kept too long differs from the fold.
                values.push_back(unit(random) < -0.8 ? kNaN : unit(random) * (s + 1));
            }
            chart.AppendValues(values);
            const std::uint64_t total = chart.history.GetAppendedCount();
            std::vector<BinEnvelope> got(static_cast<std::size_t>(chart.history.GetTraceCount()));
            // The newest bin is asked while still filling: at zoom 20, bin 1 is first asked with
            // only step 20 in it and must change with each step that follows.
            for (std::uint64_t bin = chart.history.GetFirst() / zoom; bin * zoom < total; ++bin) {
                for (int ask = 0; ask < 2; ++ask) {
                    // got is reused across bins and asks, so each query has to overwrite every
                    // trace's slot.
                    chart.pyramid.QueryWholeBin(chart.reader, zoom, bin, got);
                    for (int t = 0; t < chart.history.GetTraceCount(); ++t) {
                        ASSERT_TRUE(SameEnvelope(
                            got[static_cast<std::size_t>(t)],
                            BruteForce(chart.history, t, bin * zoom, bin * zoom + zoom)))
                            << "zoom " << zoom << " step " << s << " bin " << bin << " trace " << t;
                    }
                }
            }
        }
    }
}
