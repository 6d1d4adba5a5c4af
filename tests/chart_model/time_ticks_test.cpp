/*
 * Checks the time axis from its parts upwards: the choice of a round tick interval, the wording of
 * relative and wall-clock times, then whole axes from ComputeTimeAxis. Text is measured at a fixed
 * six pixels a character, so positions don't depend on a real font. ExpectLabelsApart measures
 * with the same function when it rebuilds the label boxes from a finished axis, so both sides must
 * keep using one measure. Tests that give a wall-clock time hold a LocalZone from their first
 * line, because those texts follow the process's time zone.
 */
#include "chart/time_ticks.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <set>
#include <string>
#include <vector>

using namespace chart_model;

namespace {

// Six pixels a character, as the chart's label font is counted elsewhere.
int SixPerCharacter(const CString& text) {
    int characters = 0;
    for (char c : text.str()) {
        // A byte of the form 10xxxxxx continues a UTF-8 character and is not counted. "-2.5×10⁻²¹
        // s" is therefore 12 characters and 72 pixels, though it has more bytes than that.
        characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }
    return 6 * characters;
}

// Runs a test in a given local time zone and puts the process's back.
class LocalZone {
public:
    explicit LocalZone(const char* zone) {
        // The old value is copied before setenv, which may overwrite or free the text getenv
        // points to.
        if (const char* old = std::getenv("TZ")) {
            m_old = old;
        }
        setenv("TZ", zone, 1);
        // The C library keeps its own zone state; tzset makes it take up the new TZ at once.
        tzset();
    }
    ~LocalZone() {
        if (m_old) {
            setenv("TZ", m_old->c_str(), 1);
        } else {
            // An unset TZ means the system's default zone, which an empty value does not, so the
            // two are restored differently.
            unsetenv("TZ");
        }
        tzset();
    }

private:
    std::optional<std::string> m_old;
};

// timegm reads the fields as UTC whatever zone a LocalZone has set; mktime would shift the result
// by that zone. std::tm counts years from 1900 and months from 0, so December 2026 goes in as 126
// and 11.
double UtcEpoch(int year, int month, int day, int hour, int minute, int second) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    return static_cast<double>(timegm(&tm));
}

struct Box {
    int left, right;
};

// Every label drawn lies inside the plot, and no two come closer than the gap.
void ExpectLabelsApart(const TimeAxisInput& input, const TimeAxis& axis, const std::string& where) {
    std::vector<Box> boxes;
    // The edge labels are pinned to the plot's two ends; an empty one takes no room and gets no
    // box.
    if (!axis.leftLabel.IsEmpty()) {
        boxes.push_back({input.plotLeft, input.plotLeft + SixPerCharacter(axis.leftLabel)});
    }
    if (!axis.rightLabel.IsEmpty()) {
        EXPECT_EQ(axis.rightLabelLeft, input.plotRight - SixPerCharacter(axis.rightLabel)) << where;
        boxes.push_back({axis.rightLabelLeft, input.plotRight});
    }
    // Starting one pixel outside lets the first tick stand on plotLeft itself, while the strict
    // comparison still demands a pixel of its own for each tick.
    int previousX = input.plotLeft - 1;
    for (const TimeTick& tick : axis.ticks) {
        EXPECT_GT(tick.x, previousX) << where;
        EXPECT_GE(tick.x, input.plotLeft) << where;
        EXPECT_LE(tick.x, input.plotRight) << where;
        previousX = tick.x;
        if (!tick.label.IsEmpty()) {
            boxes.push_back({tick.labelLeft, tick.labelLeft + SixPerCharacter(tick.label)});
        }
    }
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        EXPECT_GE(boxes[i].left, input.plotLeft) << where;
        EXPECT_LE(boxes[i].right, input.plotRight) << where;
        // The edge labels' boxes come before the ticks' and so are not in order from left to
        // right; each pair is tested both ways round.
        for (std::size_t j = 0; j < i; ++j) {
            const bool apart = boxes[i].left >= boxes[j].right + input.minimumGap ||
                               boxes[j].left >= boxes[i].right + input.minimumGap;
            EXPECT_TRUE(apart) << where << ": boxes " << i << " and " << j;
        }
    }
}

// Leaves out the two edge labels and the ticks drawn without text, so counts taken from it are of
// labelled ticks only.
std::vector<std::string> Labels(const TimeAxis& axis) {
    std::vector<std::string> labels;
    for (const TimeTick& tick : axis.ticks) {
        if (!tick.label.IsEmpty()) {
            labels.push_back(tick.label.str());
        }
    }
    return labels;
}

} // namespace

TEST(TimeTicks, RoundIntervals) {
    const struct {
        double atLeast, interval;
    } cases[] = {{3e-4, 5e-4},    {0.7, 1},      {1, 1},         {1.5, 2},
                 {25, 30},        {31, 60},      {61, 120},      {2000, 3600},
                 {3601, 7200},    {7201, 10800}, {11000, 21600}, {43201, 86400},
                 {86401, 172800}, {3e5, 432000}, {1e-15, 1e-15}, {2.2e-300, 5e-300}};
    // The answer is the smallest round step not below the request, and 1 stays 1. Steps go 1-2-5
    // below a second, follow the clock up to a day, then count days: 3e5 s is about 3.5 days and
    // becomes 5 days, 432000 s.
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(TickIntervalAtLeast(c.atLeast), c.interval) << c.atLeast;
    }
}

TEST(TimeTicks, RelativeTexts) {
    const struct {
        double seconds, resolution;
        const char* text;
    } cases[] = {
        {0.0, 1.0, "0"},
        {-0.04, 1.0, "0"},
        {-0.25, 0.05, "-250 ms"},
        {-7.4, 0.1, "-7.4 s"},
        {-1.0, 0.2, "-1 s"},
        {-200.0, 1.0, "-3 min 20 s"},
        {-61.5, 0.5, "-1 min 1.5 s"},
        {-3900.0, 60.0, "-1 h 5 min"},
        {-3600.0, 600.0, "-1 h"},
        {-12 * 86400.0, 86400.0, "-12 d"},
        {-2.5e-7, 1e-8, "-250 ns"},
        {-2.5e-21, 1e-22, "-2.5×10⁻²¹ s"},
        {-1e15 * 86400.0, 1e14 * 86400.0, "-1×10¹⁵ d"},
    };
    // The resolution decides how much is written: -0.04 at 1 s rounds to "0" without a minus sign,
    // while -61.5 at 0.5 keeps its half second. Smaller units that come to nothing are dropped, as
    // in "-1 h".
    for (const auto& c : cases) {
        EXPECT_EQ(RelativeTimeText(c.seconds, c.resolution), c.text) << c.seconds;
    }
}

// Live, scrolled back, zoomed out to days, tiny and huge spans, a narrow
// plot: the labels never overlap and stay in the plot, and the ticks fall on
// multiples of the interval.
TEST(TimeTicks, ViewsOfEveryKind) {
    const struct {
        const char* name;
        double left, right;
        int width;
        bool live;
    } cases[] = {
        {"live", -7.35, 0.0, 300, true},
        {"scrolled back", -200.0, -192.0, 600, false},
        {"zoomed to days", -30 * 86400.0, 0.0, 480, true},
        {"tiny", -2e-9, 0.0, 480, true},
        {"huge", -1e20, 0.0, 480, true},
        {"narrow", -7.35, 0.0, 40, true},
        {"one pixel", -1.0, 0.0, 1, true},
        {"no width", -5.0, -5.0, 300, false},
        // Far back, where the times are coarser than the view (a double at
        // 1e17 s moves in steps of 16 s): it still ends, and nothing overlaps.
        {"far back", -1e17, -1e17 + 64, 480, false},
    };
    for (const auto& c : cases) {
        TimeAxisInput input;
        input.leftSeconds = c.left;
        input.rightSeconds = c.right;
        input.plotLeft = 30;
        input.plotRight = 30 + c.width;
        input.live = c.live;
        input.liveText = "now";
        const TimeAxis axis = ComputeTimeAxis(input, SixPerCharacter);
        ExpectLabelsApart(input, axis, c.name);
        // Only where the doubles can tell the ticks' times apart.
        const bool precise = c.left > -1e15;
        for (const TimeTick& tick : axis.ticks) {
            // k is the tick's number counted from zero: with an interval of 2, a tick at -198 s
            // gives -99. The tolerance only absorbs rounding in the division.
            const double k = tick.seconds / axis.interval;
            EXPECT_TRUE(!precise || std::fabs(k - std::round(k)) < 1e-6) << c.name;
        }
        const std::vector<std::string> labels = Labels(axis);
        // A set drops repeats, so equal sizes mean no two ticks read the same.
        EXPECT_EQ(std::set<std::string>(labels.begin(), labels.end()).size(), labels.size())
            << c.name;
        // A 40 pixel plot holds six characters, too few to promise two labels, and an empty span
        // has nothing to divide.
        if (c.width >= 300 && c.left < c.right && precise) {
            EXPECT_GE(Labels(axis).size(), 2u) << c.name;
        }
        if (c.live && c.width >= 300) {
            EXPECT_EQ(axis.rightLabel, "now") << c.name;
        }
    }
}

TEST(TimeTicks, ScrolledBackViewReadsWhereItIs) {
    TimeAxisInput input;
    input.leftSeconds = -200.0;
    input.rightSeconds = -192.0;
    input.plotLeft = 0;
    input.plotRight = 600;
    const TimeAxis axis = ComputeTimeAxis(input, SixPerCharacter);
    EXPECT_EQ(axis.leftLabel, "-3 min 20 s");
    EXPECT_EQ(axis.rightLabel, "-3 min 12 s");
    // Eight seconds over 600 pixels is 75 pixels a second, so ticks stand 150 apart and the 66
    // pixel labels fit between them. -200 and -192 are multiples of 2 as well, but the edge labels
    // already stand there.
    EXPECT_DOUBLE_EQ(axis.interval, 2.0);
    EXPECT_EQ(Labels(axis),
              (std::vector<std::string>{"-3 min 18 s", "-3 min 16 s", "-3 min 14 s"}));
}

TEST(TimeTicks, WallClockAcrossMidnight) {
    LocalZone zone("UTC");
    TimeAxisInput input;
    input.leftSeconds = -240.0;
    input.rightSeconds = 0.0;
    input.plotLeft = 0;
    input.plotRight = 600;
    input.live = true;
    input.newestWallClock = UtcEpoch(2026, 12, 26, 0, 2, 0);
    const TimeAxis axis = ComputeTimeAxis(input, SixPerCharacter);
    ExpectLabelsApart(input, axis, "across midnight");
    EXPECT_EQ(axis.leftLabel, "2026-12-25 23:58:00");
    EXPECT_EQ(axis.rightLabel, "2026-12-26 00:02:00");
    const std::vector<std::string> labels = Labels(axis);
    // The tick at midnight gives the new date in place of a time; its neighbours give times only.
    EXPECT_NE(std::find(labels.begin(), labels.end(), "2026-12-26"), labels.end());
    EXPECT_NE(std::find(labels.begin(), labels.end(), "23:59:30"), labels.end());

    EXPECT_EQ(WallClockText(UtcEpoch(2026, 12, 25, 14, 3, 20) + 0.25, 0.05, false), "14:03:20.25");
    // Rounding to hundredths carries through the seconds into the minute, so the text never shows
    // 60 seconds.
    EXPECT_EQ(WallClockText(UtcEpoch(2026, 12, 25, 14, 3, 59) + 0.9996, 0.01, false),
              "14:04:00.00");
    EXPECT_EQ(WallClockText(UtcEpoch(2026, 12, 25, 14, 3, 20), 60.0, false), "14:03");
}

TEST(TimeTicks, WallClockTicksAreRoundInTheLocalZone) {
    // Half an hour off UTC: hourly ticks must fall on the local hour.
    LocalZone zone("IST-5:30");
    // In a POSIX zone string the sign is reversed: "IST-5:30" is five and a half hours ahead of
    // UTC, and 12:00 UTC is 17:30 local.
    TimeAxisInput input;
    input.leftSeconds = -6 * 3600.0;
    input.rightSeconds = 0.0;
    input.plotLeft = 0;
    input.plotRight = 400;
    input.live = true;
    input.newestWallClock = UtcEpoch(2026, 6, 1, 12, 0, 0);
    const TimeAxis axis = ComputeTimeAxis(input, SixPerCharacter);
    ASSERT_GE(Labels(axis).size(), 2u);
    for (const std::string& label : Labels(axis)) {
        // Ticks rounded in UTC would end in ":30" here.
        EXPECT_EQ(label.substr(label.size() - 3), ":00") << label;
    }
    EXPECT_EQ(axis.rightLabel, "17:30");
}

TEST(TimeTicks, WallClockViewFinerThanTheClockEnds) {
    // A tenth of a microsecond of view at a present-day epoch: tick numbers
    // beyond 2^53, where counting them in double never moved on.
    LocalZone zone("UTC");
    TimeAxisInput input;
    // Doubles near 1.7e9 lie 2^-22 s apart, about 2.4e-7 s, so this whole view is narrower than
    // one step of the clock value.
    input.leftSeconds = -1e-7;
    input.rightSeconds = 0.0;
    input.plotLeft = 0;
    input.plotRight = 480;
    input.live = true;
    input.newestWallClock = 1700000000.0137;
    const TimeAxis axis = ComputeTimeAxis(input, SixPerCharacter);
    ExpectLabelsApart(input, axis, "finer than the clock");
    // Pixels 0 to 480 are 481 places, and no two ticks may share one.
    EXPECT_LE(axis.ticks.size(), 481u);
}
