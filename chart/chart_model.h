#pragma once
// The strip chart's arithmetic: how a client-area size and the settings
// become a plot rectangle, a vertical scale, a row for every sample and the
// texts of the labels. Everything here is a pure function of its arguments and
// calls no platform service, so the control's geometry can be checked on its own.
//
// Values the rules are not defined for are decided here, so that nothing a
// caller passes can fault or reach undefined behaviour:
//  - Limits that are NaN or infinite count 0 digits in the label margin; their
//    labels read as printf prints them ("inf", "-inf", "nan").
//  - Equal limits give a zero span and an infinite (or, for an empty plot, NaN)
//    scale; limits so far apart that the span overflows give a zero scale.
//  - A sample whose scaled offset is NaN (a NaN sample, or the limit value itself
//    on a zero span) has no row: the control leaves a gap in the trace there.
//  - Rows beyond the 32-bit range are held at its ends (INT32_MIN far above the
//    plot, INT32_MAX far below), never wrapped, so an off-scale sample still lies
//    off the plot on the side it belongs to and the clean-ups remove it.
//  - The label precision and the margin use the decimals held to 0...kMaxDecimals:
//    a negative count shows no decimals; an enormous one cannot ask printf for
//    gigabytes of digits.
//  - Client areas smaller than the fixed margins give plots of negative width or
//    height; the rules still return plain values, and drawing then draws nothing.

#include "platform/core/afx_string.h"
#include "platform/core/geometry.h"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace chart_model {

// Construction values of the control's settings.
inline constexpr int kStepPixels = 4;
inline constexpr int kDefaultDecimals = 3;
inline constexpr const char* kDefaultHorizontalTitle = "Samples";
inline constexpr const char* kDefaultVerticalTitle = "Y units";
inline constexpr COLORREF kDefaultBackColor = 0x000000;
inline constexpr COLORREF kDefaultScaleColor = 0xFFFF00;
inline constexpr COLORREF kDefaultTraceColor = 0xFFFFFF;
// The value a trace's first segment starts from.
inline constexpr double kFirstSegmentStart = 0.0;
inline constexpr double kDefaultLowerLimit = -10.0;
inline constexpr double kDefaultUpperLimit = 10.0;

// Fixed margins of the layout around the plot.
inline constexpr int kLayoutPlotLeft = 20;
inline constexpr int kLayoutPlotTop = 10;
inline constexpr int kLayoutRightMargin = 10;
inline constexpr int kLayoutBottomMargin = 25;

// Pixels per character of the limit labels, and characters added to the digits
// and decimals (sign, point, one more digit, spacing).
inline constexpr int kMarginCharWidth = 6;
inline constexpr int kMarginExtraChars = 4;

// Spacing of the grid dots; a constant of its own, unrelated to the step.
inline constexpr int kGridSpacing = 4;

inline constexpr int kMaxDecimals = 64;

struct Layout {
    CRect clientRect;
    int clientHeight = 0;
    int clientWidth = 0;
    CRect plotRect;
    int plotHeight = 0;
    int plotWidth = 0;
    double pixelsPerUnit = 0.0;
};

// The layout rule alone: fixed margins around the plot and the vertical scale
// for the given span, with the plot's left edge at the fixed 20.
Layout ComputeLayout(const CRect& clientRect, double span);

// What the chart's one layout is computed from.
struct LayoutInput {
    CRect clientRect;
    double lowerLimit = kDefaultLowerLimit;
    double upperLimit = kDefaultUpperLimit;
    int decimals = kDefaultDecimals;
    // Height of the legend's line above the plot; 0 without a legend.
    int legendHeight = 0;
    // Rows added under the plot (a second line of labels); 0 classically.
    int extraBottom = 0;
    // When set, the label margin measured from the labels drawn (pixels from
    // the client's left edge to the plot) in place of the label-margin rule.
    std::optional<int> measuredMargin;
    int stepPixels = kStepPixels;
};

// The chart's layout: the layout rule, the top margin grown by the legend, the
// bottom margin grown by extraBottom, and the label margin's left edge (the
// rule's, or the measured one). Where the margin would leave the plot less
// than one step, the plot keeps one step (its left edge moves right of the
// margin and the labels are clipped by the client area), so the step count
// is never negative.
Layout ComputeChartLayout(const LayoutInput& input);

// Where the steps lie in a plot, and what the history and the clean-ups keep.
//
// The newest step's segment runs from column R - kSegmentStartInset to column
// R - kSegmentEndInset (R the plot's right edge). Every step scrolls rows
// T + 1 ... B (T, B the plot's top and bottom) left by stepPixels, so step k
// back from the newest lies k * stepPixels further left. The clean-ups of a
// step clear what it drew above row T + 1 and below row B; what passes the
// plot's left edge is gone.
//
// The rule the chart's redraws rest on: a trace drawn again from the history,
// every kept step's segment drawn straight at the place it has scrolled to and
// then cut to those rows and to the right of the left edge, is pixel for pixel
// the trace drawn one step at a time. LiveChartTest's
// ResizeDrawsTheTraceAsAFreshChartOfTheNewSize holds it, and
// HonestTraceTest's RedrawnEqualsDrawnStepByStep for traces whose starts are
// strokes (a step with nothing before it draws the same either way).
inline constexpr int kSegmentEndInset = 2;
inline constexpr int kSegmentStartInset = 6;

struct StepGeometry {
    CRect plotRect;
    int stepPixels = kStepPixels;

    // Steps whose segment end is at or right of the plot's left edge.
    int VisibleSteps(std::size_t most) const;
    // Steps the history keeps to draw them: the visible ones and the step
    // before them, where the first segment starts.
    std::size_t KeptSteps(std::size_t most) const { return VisibleSteps(most) + std::size_t{1}; }
    // How far left of the newest step's place the step `back` steps older lies.
    int ShiftOf(std::uint64_t back) const;
    // The columns a step's segment starts and ends at, `shift` pixels left of
    // the newest step's place (held at the int range's left end).
    int SegmentStart(int shift) const;
    int SegmentEnd(int shift) const;
    // The rows the scroll and the clean-ups keep: KeptTop() ... KeptBottom().
    int KeptTop() const { return plotRect.top + 1; }
    int KeptBottom() const { return plotRect.bottom; }
    // Whether the plot is narrower than a segment, so every segment starts left of it.
    bool SegmentsStartLeftOfPlot() const {
        return plotRect.right - kSegmentStartInset < plotRect.left;
    }
};

// Whole steps of `stepPixels` across `pixels` (0 when stepPixels is 0).
int StepsAcross(int pixels, int stepPixels = kStepPixels);

// The vertical scale: plot height over span.
double PixelsPerUnit(int plotHeight, double span);

// Digits a limit adds to the label margin: |trunc(log10 |limit|)|, the
// logarithm taken in extended precision on the stored value, so limits such as
// 0.1 (stored a hair above a tenth) count 0 rather than 1. Zero and non-finite
// limits count 0.
int LimitDigits(double limit);

// The label-margin rule: the plot's left edge for the given limits and decimals.
int MarginPlotLeft(int clientLeft, double upperLimit, double lowerLimit, int decimals);

// The decimals used by the labels and the margin (see the header comment).
int EffectiveDecimals(int decimals);

// The row rule: plotBottom - trunc((value - lowerLimit) * pixelsPerUnit).
// Empty when that product is NaN.
std::optional<int> RowOfValue(double value, int plotBottom, double lowerLimit,
                              double pixelsPerUnit);

// The dotted grid: three rows, and columns firstColumn, firstColumn + 4, ...
// while the column is less than endColumn.
struct Grid {
    int rows[3] = {0, 0, 0};
    int firstColumn = 0;
    int endColumn = 0;
    int spacing = kGridSpacing;
};
Grid ComputeGrid(const CRect& plotRect);

// Label texts, always with a point as the decimal separator.
CString LimitLabel(double limit, int decimals);
CString StartLabel();
CString SampleCountLabel(int plotWidth, int stepPixels);

// The right-hand label of a time axis: the time `steps` steps of
// `secondsPerStep` cover, in ms, s, min, h or d, chosen so that the number is
// 1...999 where one of them can, with up to three significant digits and the
// unit: "250 ms", "4.2 s", "12 min", "16.7 h", "41.7 d". Below a hundredth of
// a millisecond it reads in seconds with an exponent ("7.5e-11 s"), beyond
// 999 days in days with one ("8.7e8 d"), so no label is longer than ten
// characters and none reads "0 ms" for a span that is not 0.
CString TimeSpanLabel(int steps, double secondsPerStep);

// Limits rounded outwards to multiples of a round step (1, 2 or 5 x 10^n, the
// smallest not below a quarter of the range), taking in [low, high]. A range
// of zero width widens to one round step either side. Empty when low or high
// is not finite or the result would not be.
struct Limits {
    double lower = 0.0;
    double upper = 0.0;
};
std::optional<Limits> RoundLimits(double low, double high);

// The smallest 1, 2 or 5 x 10^n at or above `value` (> 0).
double RoundStepAtLeast(double value);

} // namespace chart_model
