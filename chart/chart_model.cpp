#include "chart/chart_model.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace chart_model {
namespace {

int ClampToInt(std::int64_t v) {
    return static_cast<int>(std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}

} // namespace

double PixelsPerUnit(int plotHeight, double span) {
    return static_cast<double>(plotHeight) / span;
}

Layout ComputeLayout(const CRect& clientRect, double span) {
    Layout layout;
    layout.clientRect = clientRect;
    layout.clientHeight = clientRect.Height();
    layout.clientWidth = clientRect.Width();
    layout.plotRect = CRect(kLayoutPlotLeft, kLayoutPlotTop,
                            ClampToInt(std::int64_t{clientRect.right} - kLayoutRightMargin),
                            ClampToInt(std::int64_t{clientRect.bottom} - kLayoutBottomMargin));
    layout.plotHeight = layout.plotRect.Height();
    layout.plotWidth = layout.plotRect.Width();
    layout.pixelsPerUnit = PixelsPerUnit(layout.plotHeight, span);
    return layout;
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
    return ClampToInt(truncated < 0 ? -truncated : truncated);
}

int EffectiveDecimals(int decimals) {
    return std::clamp(decimals, 0, kMaxDecimals);
}

int MarginPlotLeft(int clientLeft, double upperLimit, double lowerLimit, int decimals) {
    const int digits = std::max(LimitDigits(upperLimit), LimitDigits(lowerLimit));
    const std::int64_t chars =
        std::int64_t{digits} + EffectiveDecimals(decimals) + kMarginExtraChars;
    return ClampToInt(std::int64_t{clientLeft} + kMarginCharWidth * chars);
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
    const int mid = ClampToInt((std::int64_t{plotRect.top} + plotRect.bottom) / 2);
    const int quarter = plotRect.Height() / 4;
    grid.rows[0] = ClampToInt(std::int64_t{mid} - quarter);
    grid.rows[1] = mid;
    grid.rows[2] = ClampToInt(std::int64_t{mid} + quarter);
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
    text.Format("%d", stepPixels != 0 ? plotWidth / stepPixels : 0);
    return text;
}

} // namespace chart_model
