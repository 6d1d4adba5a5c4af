#pragma once
// The time axis under the plot: where its ticks go and what they read, for a
// view given as times relative to the newest step (0 is the newest step,
// -7.4 is 7.4 seconds before it). Ticks fall at round intervals (1, 2, 5 x 10^n
// below a second; 1, 2, 5, 10, 20, 30 s; 1, 2, 5, 10, 20, 30 min; 1, 2, 3, 6,
// 12 h; 1, 2, 5 x 10^n days), the smallest at which every label fits with the
// minimum gap to its neighbours. Labels read as relative time ("-250 ms",
// "-7.4 s", "-3 min 20 s", "-2 h 30 min", "-12 d") or, given the wall-clock
// time of the newest step, as local time of day ("14:03:20", "14:03:20.5",
// "14:05"), with a date where the view crosses midnight (a tick on a local
// midnight reads "2026-12-26"; the edges read "2026-12-25 23:59:58").
//
// Pure arithmetic apart from the local time zone (localtime_r, the process's
// TZ); no platform service. Widths of texts come from the caller, in pixels.

#include "platform/core/afx_string.h"

#include <functional>
#include <optional>
#include <vector>

namespace chart_model {

// Pixel width of a text as drawn in the label font.
using TextWidthFunction = std::function<int(const CString& text)>;

struct TimeAxisInput {
    // Times at the plot's left and right edges, in seconds relative to the
    // newest step: leftSeconds < rightSeconds, both <= 0 for a view of the
    // history (rightSeconds == 0 when live). A view of no width, or limits
    // that are not finite, gives edge labels only.
    double leftSeconds = 0.0;
    double rightSeconds = 0.0;
    // Pixel columns of the two edges; every label lies within them.
    int plotLeft = 0;
    int plotRight = 0;
    // The right edge is the newest step and follows it: its label is
    // liveText ("0" or "now"; in wall-clock form the newest step's time).
    bool live = false;
    CString liveText = "0";
    // Pixels kept free between neighbouring labels.
    int minimumGap = 12;
    // Seconds since the epoch of the newest step: labels read as local time.
    std::optional<double> newestWallClock;
};

struct TimeTick {
    int x = 0;            // column of the tick mark
    double seconds = 0.0; // its time relative to the newest step
    CString label;        // empty where the label has no room (the mark stays)
    int labelLeft = 0;    // left edge of the label, centred on x
};

struct TimeAxis {
    // Seconds between ticks; 0 when there are none.
    double interval = 0.0;
    std::vector<TimeTick> ticks; // left to right
    // The edges' labels, drawn left-aligned at plotLeft and right-aligned at
    // plotRight (rightLabelLeft is where the latter starts); empty where the
    // plot is too narrow for them (the left one goes first).
    CString leftLabel;
    CString rightLabel;
    int rightLabelLeft = 0;
};

TimeAxis ComputeTimeAxis(const TimeAxisInput& input, const TextWidthFunction& textWidth);

// The smallest round tick interval at or above `seconds` (> 0; anything else
// gives the smallest normal 1 x 10^n).
double TickIntervalAtLeast(double seconds);

// A relative time written to `resolution` seconds (the tick interval, or a
// tenth of it for the edges): "0", "-250 ms", "-7.4 s", "-3 min 20 s",
// "-1 h 5 min", "-12 d", "-1.2×10⁹ d"; below an attosecond "-2.5×10⁻²¹ s".
// Trailing zeros after the point are left out.
CString RelativeTimeText(double seconds, double resolution);

// A wall-clock time (seconds since the epoch) in local time, written to
// `resolution` seconds: "14:03" (a minute or more), "14:03:20", "14:03:20.25";
// a resolution of a day or more writes the date "2026-12-25". withDate puts
// the date before the time. A time the calendar cannot hold reads as its
// number of seconds.
CString WallClockText(double epochSeconds, double resolution, bool withDate);

} // namespace chart_model
