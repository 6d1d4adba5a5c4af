#include "chart/chart_model.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <utility>

namespace chart_model {
namespace {

// Geometry that would leave the int range is held at its ends, never wrapped.
using quendrel::core::saturate;

} // namespace

double PixelsPerUnit(int plotHeight, double span) {
    return static_cast<double>(plotHeight) / span;
}

namespace {

// The plot's sizes and the vertical scale, from its rectangle.
void MeasurePlot(Layout& layout, double span) {
    layout.plotHeight = layout.plotRect.Height();
    layout.plotWidth = layout.plotRect.Width();
    layout.pixelsPerUnit = PixelsPerUnit(layout.plotHeight, span);
}

} // namespace

Layout ComputeLayout(const CRect& clientRect, double span) {
    Layout layout;
    layout.clientRect = clientRect;
    layout.clientHeight = clientRect.Height();
    layout.clientWidth = clientRect.Width();
    layout.plotRect = CRect(kLayoutPlotLeft, kLayoutPlotTop,
                            saturate(std::int64_t{clientRect.right} - kLayoutRightMargin),
                            saturate(std::int64_t{clientRect.bottom} - kLayoutBottomMargin));
    MeasurePlot(layout, span);
    return layout;
}

int StepGeometry::VisibleSteps(std::size_t most) const {
    // Step k back from the newest ends at column R - 2 - 4k; it shows while
    // that column is at or right of the plot's left edge.
    const long long reach =
        static_cast<long long>(plotRect.right) - kSegmentEndInset - plotRect.left;
    if (reach < 0 || stepPixels <= 0) {
        return 0;
    }
    return static_cast<int>(
        std::min<long long>(reach / stepPixels + 1, static_cast<long long>(most)));
}

int StepGeometry::ShiftOf(std::uint64_t back) const {
    const auto steps =
        static_cast<long long>(std::min<std::uint64_t>(back, std::numeric_limits<int>::max()));
    return static_cast<int>(
        std::min<long long>(steps * stepPixels, std::numeric_limits<int>::max()));
}

namespace {

int ShiftedLeft(int x, int shift) {
    return static_cast<int>(
        std::max<long long>(static_cast<long long>(x) - shift, std::numeric_limits<int>::min()));
}

} // namespace

int StepGeometry::SegmentStart(int shift) const {
    return ShiftedLeft(plotRect.right - kSegmentStartInset, shift);
}

int StepGeometry::SegmentEnd(int shift) const {
    return ShiftedLeft(plotRect.right - kSegmentEndInset, shift);
}

int StepsAcross(int pixels, int stepPixels) {
    return stepPixels != 0 ? pixels / stepPixels : 0;
}

int LimitDigits(double limit) {
    if (limit == 0.0 || !std::isfinite(limit)) {
        return 0;
    }
    // long double carries a 64-bit significand on x86: the logarithm of a limit
    // stored just above a power of ten stays just above the integer and is not
    // rounded onto it, as a double result would be.
    const long double log = std::log10(std::fabs(static_cast<long double>(limit)));
    const auto truncated = static_cast<std::int64_t>(std::trunc(log));
    return saturate(truncated < 0 ? -truncated : truncated);
}

int EffectiveDecimals(int decimals) {
    return std::clamp(decimals, 0, kMaxDecimals);
}

int MarginPlotLeft(int clientLeft, double upperLimit, double lowerLimit, int decimals) {
    const int digits = std::max(LimitDigits(upperLimit), LimitDigits(lowerLimit));
    const std::int64_t chars =
        std::int64_t{digits} + EffectiveDecimals(decimals) + kMarginExtraChars;
    return saturate(std::int64_t{clientLeft} + kMarginCharWidth * chars);
}

std::optional<int> RowOfValue(double value, int plotBottom, double lowerLimit,
                              double pixelsPerUnit) {
    const double product = (value - lowerLimit) * pixelsPerUnit;
    if (std::isnan(product)) {
        return std::nullopt;
    }
    // Held in double until clamped: trunc of an out-of-range product is not an int.
    const double row = static_cast<double>(plotBottom) - std::trunc(product);
    constexpr double lowest = std::numeric_limits<int>::min();
    constexpr double highest = std::numeric_limits<int>::max();
    return static_cast<int>(std::clamp(row, lowest, highest));
}

Grid ComputeGrid(const CRect& plotRect) {
    Grid grid;
    const int mid = saturate((std::int64_t{plotRect.top} + plotRect.bottom) / 2);
    const int quarter = plotRect.Height() / 4;
    grid.rows[0] = saturate(std::int64_t{mid} - quarter);
    grid.rows[1] = mid;
    grid.rows[2] = saturate(std::int64_t{mid} + quarter);
    grid.firstColumn = plotRect.left;
    grid.endColumn = plotRect.right;
    return grid;
}

CString LimitLabel(double limit, int decimals) {
    CString text;
    text.Format("%.*lf", EffectiveDecimals(decimals), limit);
    return text;
}

CString StartLabel() {
    return CString("0");
}

CString SampleCountLabel(int plotWidth, int stepPixels) {
    CString text;
    text.Format("%d", StepsAcross(plotWidth, stepPixels));
    return text;
}

} // namespace chart_model

namespace chart_model {

Layout ComputeChartLayout(const LayoutInput& input) {
    const double span = input.upperLimit - input.lowerLimit;
    Layout layout = ComputeLayout(input.clientRect, span);
    if (input.legendHeight > 0) {
        layout.plotRect.top =
            saturate(std::int64_t{layout.plotRect.top} + std::int64_t{input.legendHeight});
    }
    if (input.extraBottom > 0) {
        layout.plotRect.bottom =
            saturate(std::int64_t{layout.plotRect.bottom} - std::int64_t{input.extraBottom});
    }
    const int margin =
        input.measuredMargin
            ? saturate(std::int64_t{input.clientRect.left} + std::int64_t{*input.measuredMargin})
            : MarginPlotLeft(input.clientRect.left, input.upperLimit, input.lowerLimit,
                             input.decimals);
    // The plot keeps at least one step, whatever the labels would need.
    const int oneStep = saturate(std::int64_t{layout.plotRect.right} - input.stepPixels);
    layout.plotRect.left = std::min(margin, oneStep);
    MeasurePlot(layout, span);
    return layout;
}

namespace {

// A number in a short exponent form, two significant digits: "7.5e-11", "1e9".
std::string ShortExponent(long double number) {
    char digits[32];
    std::snprintf(digits, sizeof digits, "%.1Le", number);
    std::string text(digits);
    const std::size_t e = text.find('e');
    std::string mantissa = text.substr(0, e);
    if (mantissa.size() > 2 && mantissa.compare(mantissa.size() - 2, 2, ".0") == 0) {
        mantissa.resize(mantissa.size() - 2);
    }
    const int exponent = std::atoi(text.c_str() + e + 1);
    return mantissa + "e" + std::to_string(exponent);
}

} // namespace

CString TimeSpanLabel(int steps, double secondsPerStep) {
    // In extended precision, so that no step count times any interval overflows.
    const long double seconds =
        static_cast<long double>(steps) * static_cast<long double>(secondsPerStep);
    struct Unit {
        const char* name;
        long double perSecond;
    };
    static constexpr Unit units[] = {{"ms", 1000.0L},
                                     {"s", 1.0L},
                                     {"min", 1.0L / 60.0L},
                                     {"h", 1.0L / 3600.0L},
                                     {"d", 1.0L / 86400.0L}};
    CString label;
    // Spans shorter than a hundredth of a millisecond would read "0 ms", and
    // spans beyond 999 days would need ever more digits: both get an exponent.
    if (seconds != 0.0L && std::fabs(seconds) * 1000.0L < 0.005L) {
        label.Format("%s s", ShortExponent(seconds).c_str());
        return label;
    }
    if (std::fabs(seconds * units[4].perSecond) >= 999.5L) {
        label.Format("%s d", ShortExponent(seconds * units[4].perSecond).c_str());
        return label;
    }
    // The first unit whose number, rounded to what is shown, stays below 1000.
    const Unit* unit = &units[0];
    for (const Unit& u : units) {
        unit = &u;
        if (std::fabs(seconds * u.perSecond) < 999.5L) {
            break;
        }
    }
    const double number = static_cast<double>(seconds * unit->perSecond);
    const double magnitude = std::fabs(number);
    const int decimals = magnitude >= 99.95 ? 0 : magnitude >= 9.995 ? 1 : 2;
    char digits[64];
    std::snprintf(digits, sizeof digits, "%.*f", decimals, number);
    // Trailing zeros after the point say nothing: "4.20" reads "4.2", "3.00" reads "3".
    std::string text(digits);
    if (text.find('.') != std::string::npos) {
        while (text.back() == '0') {
            text.pop_back();
        }
        if (text.back() == '.') {
            text.pop_back();
        }
    }
    label.Format("%s %s", text.c_str(), unit->name);
    return label;
}

double RoundStepAtLeast(double value) {
    const double decade = std::pow(10.0, std::floor(std::log10(value)));
    for (double mantissa : {1.0, 2.0, 5.0, 10.0}) {
        // A hair of tolerance so that 0.3 / 0.1 and the like land on their step.
        if (mantissa * decade >= value * (1.0 - 1e-12)) {
            return mantissa * decade;
        }
    }
    return 10.0 * decade;
}

std::optional<Limits> RoundLimits(double low, double high) {
    if (!std::isfinite(low) || !std::isfinite(high)) {
        return std::nullopt;
    }
    if (low > high) {
        std::swap(low, high);
    }
    const double range = high - low;
    double step = 0.0;
    if (range > 0.0 && std::isfinite(range)) {
        step = RoundStepAtLeast(range / 4.0);
    } else if (range == 0.0) {
        step = low == 0.0 ? 1.0 : RoundStepAtLeast(std::fabs(low) / 10.0);
    } else {
        return std::nullopt;
    }
    Limits limits{std::floor(low / step) * step, std::ceil(high / step) * step};
    if (limits.lower == limits.upper) {
        limits.lower -= step;
        limits.upper += step;
    }
    if (!std::isfinite(limits.lower) || !std::isfinite(limits.upper) ||
        !std::isfinite(limits.upper - limits.lower) || !(limits.upper > limits.lower)) {
        return std::nullopt;
    }
    return limits;
}

} // namespace chart_model
