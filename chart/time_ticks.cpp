/*
 * Turns a view given in seconds into tick columns, tick labels and the two edge labels.
 * ComputeTimeAxis starts from an interval just wide enough for the gap, writes and measures a
 * whole set of labels, and moves to the next round interval until the widest one fits. The edge
 * labels come next, and tick labels that would run into them are blanked last. All texts go
 * through RelativeTimeText or WallClockText, which take the resolution to write to. Nothing is
 * kept between calls; only the process's time zone comes from outside.
 */
#include "chart/time_ticks.h"

#include "chart/axis_labels.h"
#include "chart/chart_model.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <string>

namespace chart_model {
namespace {

constexpr double kMinute = 60.0;
constexpr double kHour = 3600.0;
constexpr double kDay = 86400.0;

// Round intervals from a second to half a day; below them 1, 2, 5 x 10^n,
// above them 1, 2, 5 x 10^n days.
constexpr double kClockIntervals[] = {1,   2,    5,    10,   20,   30,    60,    120,  300,
                                      600, 1200, 1800, 3600, 7200, 10800, 21600, 43200};

// The power of ten of a resolution: 0.2 -> -1, 5 -> 0, 0.001 -> -3.
int DecadeOf(double resolution) {
    // The small nudge keeps an exact power of ten in its own decade: a logarithm that comes out as
    // -3.0000000001 would otherwise floor to -4. The resolution must be above zero, since the
    // logarithm of zero is infinite and cannot be cast to int.
    return static_cast<int>(std::floor(std::log10(resolution) + 1e-9));
}

// Adds "number unit" to a text of parts, a space between parts.
void Append(std::string& text, const std::string& number, const char* unit) {
    if (!text.empty()) {
        text += ' ';
    }
    text += number;
    text += ' ';
    text += unit;
}

// `value` (>= 0) with `decimals` digits after the point, trailing zeros left out.
std::string Decimal(double value, int decimals) {
    char text[400];
    // to_chars writes no terminating zero, so the string is built from the end pointer it returns.
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed,
                                      std::clamp(decimals, 0, 340));
    std::string digits(text, result.ptr);
    // Without this test the zeros of a whole number would go too, and "100" would read "1". With a
    // point, "2.500" becomes "2.5", and "3.00" becomes "3." and then "3".
    if (digits.find('.') != std::string::npos) {
        digits.erase(digits.find_last_not_of('0') + 1);
        if (digits.back() == '.') {
            digits.pop_back();
        }
    }
    return digits;
}

// `value` (> 0) as mantissa and power of ten, "1.2×10⁹", to `digits` significant digits.
std::string Scientific(double value, int digits) {
    const int exponent = static_cast<int>(std::floor(std::log10(value)));
    double mantissa = value / std::pow(10.0, exponent);
    int shown = exponent;
    if (!std::isfinite(mantissa)) {
        mantissa = value * std::pow(10.0, -exponent);
    }
    std::string text = Decimal(mantissa, std::max(0, digits - 1));
    // Rounding can carry the mantissa to ten: 9.96 with two digits gives "10". The exponent then
    // goes up by one and 0.996 is written again as "1". A mantissa that did not carry starts with
    // a single digit and a point, so it cannot match.
    if (text.rfind("10", 0) == 0) {
        ++shown;
        text = Decimal(mantissa / 10.0, std::max(0, digits - 1));
    }
    text += ExponentText(shown).str();
    return text;
}

// A unit of `scale` seconds, which is ten to the power `decade`. The decade is kept as an integer
// so that the number of decimals comes from a subtraction.
struct Prefixed {
    double scale;
    int decade;
    const char* unit;
};
// Largest unit first: ShortTime takes the first one the magnitude reaches, so the order matters.
constexpr Prefixed kSecondUnits[] = {{1.0, 0, "s"},     {1e-3, -3, "ms"},   {1e-6, -6, "\u00b5s"},
                                     {1e-9, -9, "ns"},  {1e-12, -12, "ps"}, {1e-15, -15, "fs"},
                                     {1e-18, -18, "as"}};

// Below a minute: seconds with the prefix that suits the magnitude.
std::string ShortTime(double magnitude, double resolution) {
    const int decade = DecadeOf(resolution);
    for (const Prefixed& unit : kSecondUnits) {
        if (magnitude >= unit.scale) {
            std::string text;
            // The decimals are the decades between the unit and the resolution. 0.0025 s at 0.0001
            // s gives 2.5 ms with -3 - (-4) = 1 decimal; a negative difference is clamped to none
            // in Decimal.
            Append(text, Decimal(magnitude / unit.scale, unit.decade - decade), unit.unit);
            return text;
        }
    }
    // Below the smallest unit, significant digits are counted instead: 2.5e-21 at a resolution of
    // 1e-22 gives -21 + 22 + 1 = 2 digits. Seventeen are enough to tell any two doubles apart.
    const int digits = std::max(1, DecadeOf(magnitude) - decade + 1);
    std::string text;
    Append(text, Scientific(magnitude, std::min(digits, 17)), "s");
    return text;
}

// A minute or more: days, hours, minutes and seconds down to the resolution,
// the parts that are zero left out.
std::string LongTime(double magnitude, double resolution) {
    const int decade = DecadeOf(resolution);
    // The step to round to is the largest whole unit within the resolution; below a minute it is a
    // power of ten of at most one second, so a resolution of 20 s still writes whole seconds.
    const double finest = resolution >= kDay      ? kDay
                          : resolution >= kHour   ? kHour
                          : resolution >= kMinute ? kMinute
                                                  : std::pow(10.0, std::min(0, decade));
    // Rounding comes before the split so that a carry runs through all the parts: 3599.7 s at 1 s
    // becomes 3600 and reads "1 h", not "59 min 60 s".
    const double rounded = std::round(magnitude / finest) * finest;
    const double days = std::floor(rounded / kDay);
    if (days >= 1e6) {
        // As many digits as the resolution tells apart.
        const int digits = DecadeOf(days) - DecadeOf(std::max(resolution, finest) / kDay) + 1;
        std::string text;
        Append(text, Scientific(rounded / kDay, std::clamp(digits, 2, 17)), "d");
        return text;
    }
    double rest = rounded - days * kDay;
    const double hours = std::floor(rest / kHour);
    rest -= hours * kHour;
    const double minutes = std::floor(rest / kMinute);
    rest -= minutes * kMinute;
    std::string text;
    auto part = [&](double amount, const char* unit) {
        if (amount > 0.0) {
            Append(text, Decimal(amount, 0), unit);
        }
    };
    part(days, "d");
    if (finest <= kHour) {
        part(hours, "h");
    }
    if (finest <= kMinute) {
        part(minutes, "min");
    }
    if (finest < kMinute && rest > 0.0) {
        // As many decimals as `finest` has, which also hides the binary noise left by the
        // subtractions.
        Append(text, Decimal(rest, -std::min(0, decade)), "s");
    }
    return text.empty() ? "0" : text;
}

// Seconds east of UTC of the local time zone at `time`.
double ZoneOffset(double time) {
    // Floor, not a plain cast, so that times before the epoch go to the second they lie in: -0.5
    // belongs to second -1.
    const auto whole = static_cast<std::time_t>(std::floor(time));
    std::tm local{};
    if (!localtime_r(&whole, &local)) {
        return 0.0;
    }
    return static_cast<double>(local.tm_gmtoff);
}

// The local calendar can hold the time.
bool Calendrical(double epochSeconds) {
    // Casting a double that time_t cannot hold is undefined, so NaN, infinities and huge values
    // are refused first. The limit is some 32 million years, which still fits the int of tm_year.
    return std::isfinite(epochSeconds) && std::fabs(epochSeconds) < 1e15;
}

// The calendar fields of the second that contains the time, or nothing when it cannot be
// converted; callers must test the result.
std::optional<std::tm> LocalTime(double epochSeconds) {
    if (!Calendrical(epochSeconds)) {
        return std::nullopt;
    }
    const auto whole = static_cast<std::time_t>(std::floor(epochSeconds));
    std::tm local{};
    if (!localtime_r(&whole, &local)) {
        return std::nullopt;
    }
    return local;
}

// False also when either time has no calendar form; ComputeTimeAxis then treats the view as
// crossing days.
bool SameLocalDay(double a, double b) {
    const auto first = LocalTime(a);
    const auto second = LocalTime(b);
    return first && second && first->tm_year == second->tm_year &&
           first->tm_yday == second->tm_yday;
}

// A tick with the measured width of its label, kept so that the final placement need not measure
// it again.
struct Labelled {
    TimeTick tick;
    int width = 0;
};

} // namespace

double TickIntervalAtLeast(double seconds) {
    // Written as a negation so that NaN fails it too. An infinity is handed back as it is.
    if (!(seconds > 0.0) || !std::isfinite(seconds)) {
        return std::isinf(seconds) ? seconds : 1e-300;
    }
    if (seconds < 1.0) {
        return std::min(1.0, RoundStepAtLeast(seconds));
    }
    for (double interval : kClockIntervals) {
        // The tolerance lets a request that is 20 s plus a rounding error take 20 rather than 30.
        if (interval >= seconds * (1.0 - 1e-12)) {
            return interval;
        }
    }
    // At least one day: 50000 s is 0.58 of a day, past the last clock interval, and gives 86400.
    return kDay * std::max(1.0, RoundStepAtLeast(seconds / kDay));
}

CString RelativeTimeText(double seconds, double resolution) {
    if (!std::isfinite(seconds)) {
        return CString(std::isnan(seconds) ? "nan" : seconds < 0 ? "-inf" : "inf");
    }
    if (!(resolution > 0.0) || !std::isfinite(resolution)) {
        // With no usable resolution the magnitude itself serves, so 7.4 reads "7 s". The floor
        // keeps the resolution above zero when the time is zero.
        resolution = std::max(std::fabs(seconds), 1e-300);
    }
    const double magnitude = std::fabs(seconds);
    // A time that rounds to nothing at this resolution is the newest step.
    if (magnitude < resolution / 2.0) {
        return CString("0");
    }
    const std::string text =
        magnitude >= kMinute ? LongTime(magnitude, resolution) : ShortTime(magnitude, resolution);
    std::string withSign;
    // A text of "0" takes no sign, so "-0" is never written.
    if (seconds < 0.0 && text != "0") {
        withSign = "-";
    }
    withSign += text;
    return CString(std::move(withSign));
}

CString WallClockText(double epochSeconds, double resolution, bool withDate) {
    const int decimals = resolution < 1.0 ? std::min(9, -DecadeOf(resolution)) : 0;
    // Round first, so that 59.9996 s never reads as 59.1000 or 60.
    double whole = std::floor(epochSeconds);
    double fraction = 0.0;
    if (decimals > 0 && Calendrical(epochSeconds)) {
        const double scale = std::pow(10.0, decimals);
        // A fraction that rounds up to a full second is carried into `whole` before the calendar
        // conversion, so the minute, hour and date roll over with it.
        fraction = std::round((epochSeconds - whole) * scale);
        if (fraction >= scale) {
            whole += 1.0;
            fraction = 0.0;
        }
    } else if (resolution < kMinute && Calendrical(epochSeconds)) {
        // Only labels that show seconds round to the nearest one. At a minute or more the floor
        // stands, and 14:03:59.7 reads "14:03".
        whole = std::round(epochSeconds);
    }
    const auto local = LocalTime(whole);
    if (!local) {
        std::string number = epochSeconds < 0 ? "-" : "";
        // Decimal takes no negative values, hence the sign written apart.
        number += Decimal(std::fabs(epochSeconds), 0);
        return CString(std::move(number));
    }
    char text[64];
    const bool dateOnly = resolution >= kDay;
    std::string result;
    if (withDate || dateOnly) {
        std::snprintf(text, sizeof text, "%04d-%02d-%02d", local->tm_year + 1900, local->tm_mon + 1,
                      local->tm_mday);
        result = text;
        if (dateOnly) {
            return CString(result);
        }
        result += ' ';
    }
    if (resolution >= kMinute) {
        std::snprintf(text, sizeof text, "%02d:%02d", local->tm_hour, local->tm_min);
    } else {
        std::snprintf(text, sizeof text, "%02d:%02d:%02d", local->tm_hour, local->tm_min,
                      local->tm_sec);
    }
    result += text;
    if (decimals > 0) {
        // Padded with leading zeros to the full count: 50 thousandths read ".050". Trailing zeros
        // stay, unlike in relative times.
        std::snprintf(text, sizeof text, ".%0*lld", decimals, static_cast<long long>(fraction));
        result += text;
    }
    return CString(result);
}

TimeAxis ComputeTimeAxis(const TimeAxisInput& input, const TextWidthFunction& textWidth) {
    TimeAxis axis;
    const double left = input.leftSeconds;
    const double right = input.rightSeconds;
    const double span = right - left;
    const int width = input.plotRight - input.plotLeft;
    const int gap = std::max(0, input.minimumGap);
    // A newest time outside the calendar's range drops the whole axis back to relative labels.
    const bool clock = input.newestWallClock.has_value() && Calendrical(*input.newestWallClock);
    const double newest = clock ? *input.newestWallClock : 0.0;
    const bool crossesDays = clock && !SameLocalDay(newest + left, newest + right);
    const bool usable = std::isfinite(left) && std::isfinite(right) && std::isfinite(span) &&
                        span > 0.0 && width > 0;

    // Candidate intervals, smallest first, until every label has room.
    std::vector<Labelled> chosen;
    double interval = 0.0;
    if (usable) {
        const double pixelsPerSecond = width / span;
        // A first guess from the gap alone. 60 s over 600 pixels is 10 pixels per second, so a gap
        // of 12 asks for 1.2 s and gets 2 s. If the labels are 30 pixels wide, 2 s (20 pixels)
        // falls short of 30 + 12 + 1 and 5 s (50 pixels) is taken.
        interval = TickIntervalAtLeast(std::max(1, gap) / pixelsPerSecond);
        for (int attempt = 0; attempt < 200; ++attempt) {
            std::vector<Labelled> ticks;
            int widest = 0;
            const double offset = clock ? ZoneOffset(newest + right) : 0.0;
            const bool byDay = interval >= kDay;
            // In wall-clock form ticks are round in local time.
            const double origin = clock ? newest + offset : 0.0;
            // The first and last multiples of the interval inside the view: from -7.4 to 0 at 2 s
            // they are -3 and 0, four ticks from -6 to 0.
            const double first = std::ceil((origin + left) / interval);
            const double last = std::floor((origin + right) / interval);
            // Counted in integers: far from zero, k + 1 can equal k in double.
            const double count = last - first + 1.0;
            // No more ticks than pixel columns, which bounds the loop however large the count.
            const auto most = static_cast<long>(std::clamp(count, 0.0, width + 1.0));
            for (long n = 0; n < most; ++n) {
                double seconds = (first + static_cast<double>(n)) * interval - origin;
                if (clock) {
                    // Where the offset differs (a change of summer time), take
                    // the one in force at the tick.
                    seconds += offset - ZoneOffset(newest + seconds);
                    // The zone correction can push a tick out of the view.
                    if (seconds < left || seconds > right) {
                        continue;
                    }
                }
                Labelled tick;
                tick.tick.seconds = seconds;
                tick.tick.x = input.plotLeft +
                              static_cast<int>(std::lround((seconds - left) * pixelsPerSecond));
                if (clock) {
                    const auto local = LocalTime(newest + seconds);
                    // In a view that crosses days, the tick on local midnight shows the date, by
                    // passing a day as its resolution. Intervals of a day or more write dates
                    // anyway.
                    const bool midnight =
                        local && local->tm_hour == 0 && local->tm_min == 0 && local->tm_sec == 0;
                    tick.tick.label =
                        WallClockText(newest + seconds,
                                      crossesDays && midnight && !byDay ? kDay : interval, false);
                } else {
                    tick.tick.label = RelativeTimeText(seconds, interval);
                }
                // Keeps columns strictly rising; this also drops a tick that the zone correction
                // moved onto or behind its predecessor.
                if (!ticks.empty() && tick.tick.x <= ticks.back().tick.x) {
                    continue; // the same column again, where the times no longer differ
                }
                tick.width = textWidth(tick.tick.label);
                widest = std::max(widest, tick.width);
                ticks.push_back(std::move(tick));
            }
            chosen = std::move(ticks);
            // One pixel more than the widest label and the gap: tick columns are rounded.
            if (interval * pixelsPerSecond >= widest + gap + 1 || interval > 2.0 * span) {
                // Beyond twice the span at most one tick can fall in the view, so a longer
                // interval would gain nothing.
                break;
            }
            // The growth exceeds the tolerance in TickIntervalAtLeast; with less, the same clock
            // interval would come back.
            interval = TickIntervalAtLeast(interval * (1.0 + 1e-9));
        }
    }

    // The edges, written a tenth of the interval finer than the ticks.
    const double edgeResolution = interval > 0.0 ? interval / 10.0
                                  : span > 0.0 && std::isfinite(span)
                                      ? std::pow(10.0, DecadeOf(span) - 1)
                                      : 1.0;
    if (clock) {
        axis.leftLabel = WallClockText(newest + left, edgeResolution, crossesDays);
        axis.rightLabel = WallClockText(newest + right, edgeResolution, crossesDays);
    } else {
        axis.leftLabel = RelativeTimeText(left, edgeResolution);
        axis.rightLabel = input.live ? input.liveText : RelativeTimeText(right, edgeResolution);
    }
    // The right label is settled first and the left one gets what remains. In 100 pixels, a right
    // label of 40, a gap of 12 and a left label of 50 need 102, so the left one goes.
    int rightWidth = textWidth(axis.rightLabel);
    if (rightWidth > width) {
        axis.rightLabel = CString();
        rightWidth = 0;
    }
    int leftWidth = textWidth(axis.leftLabel);
    if (leftWidth + (rightWidth > 0 ? gap + rightWidth : 0) > width) {
        axis.leftLabel = CString();
        leftWidth = 0;
    }
    axis.rightLabelLeft = input.plotRight - rightWidth;

    // Tick labels keep the gap to the edge labels and stay inside the plot.
    const int freeFrom = input.plotLeft + (leftWidth > 0 ? leftWidth + gap : 0);
    const int freeTo = input.plotRight - (rightWidth > 0 ? rightWidth + gap : 0);
    axis.interval = chosen.empty() ? 0.0 : interval;
    for (Labelled& labelled : chosen) {
        TimeTick& tick = labelled.tick;
        // With a left label of 50 and a gap of 12 from column 0, labels may start at 62. One 30
        // wide on column 70 would start at 55, so it is blanked.
        tick.labelLeft = tick.x - labelled.width / 2;
        if (tick.labelLeft < freeFrom || tick.labelLeft + labelled.width > freeTo) {
            tick.label = CString();
        }
        axis.ticks.push_back(std::move(tick));
    }
    return axis;
}

} // namespace chart_model
