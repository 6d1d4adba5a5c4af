#include "chart/axis_labels.h"

#include "chart/chart_model.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace chart_model {
namespace {

// Room for any double in fixed notation with every digit of its exact value:
// 309 integer digits, the point, and up to 1,126 fractional digits.
constexpr std::size_t kExactChars = 1600;

// The compact notations start beyond six integer digits and below 10^-4.
constexpr double kLargestPlain = 1e6;
constexpr double kSmallestPlain = 1e-4;
constexpr int kLowestPrefix = -18;
constexpr int kHighestPrefix = 18;

std::string NonFiniteText(double value) {
    char text[8];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

// The exact decimal value of a finite double: |value| = 0.d0 d1 d2 ... x 10^(point),
// no leading or trailing zeros in the digits (none at all for zero).
struct ExactDecimal {
    bool negative = false;
    std::string digits;
    int point = 0;
    bool IsZero() const { return digits.empty(); }
    // Power of ten of the first digit, and of the last.
    int Leading() const { return point - 1; }
    int Lowest() const { return point - static_cast<int>(digits.size()); }
};

ExactDecimal ExactOf(double value) {
    ExactDecimal exact;
    exact.negative = std::signbit(value);
    const double magnitude = std::fabs(value);
    if (magnitude == 0.0) {
        return exact;
    }
    // A double is m x 2^(e - 53) with m below 2^53: it has at most 53 - e
    // fractional digits, and fixed notation with that many is exact.
    int binaryExponent = 0;
    std::frexp(magnitude, &binaryExponent);
    const int fraction = std::max(0, 53 - binaryExponent);
    std::array<char, kExactChars> text;
    const auto result = std::to_chars(text.data(), text.data() + text.size(), magnitude,
                                      std::chars_format::fixed, fraction);
    const std::string_view all(text.data(), static_cast<std::size_t>(result.ptr - text.data()));
    const std::size_t dot = all.find('.');
    const std::string_view whole = all.substr(0, dot);
    const std::string_view part = dot == std::string_view::npos ? "" : all.substr(dot + 1);
    std::string digits = std::string(whole) + std::string(part);
    int point = static_cast<int>(whole.size());
    const std::size_t firstDigit = digits.find_first_not_of('0');
    digits.erase(0, firstDigit);
    point -= static_cast<int>(firstDigit);
    digits.erase(digits.find_last_not_of('0') + 1);
    exact.digits = std::move(digits);
    exact.point = point;
    return exact;
}

// round(|value| / 10^unit) to the nearest integer, ties to even, as decimal
// digits without leading zeros ("0" for zero).
std::string RoundedDigits(const ExactDecimal& exact, int unit) {
    // Digits at powers 10^unit and above: those before index `kept`.
    const long kept = static_cast<long>(exact.point) - unit;
    if (kept < 0 || exact.IsZero()) {
        return "0";
    }
    const auto size = static_cast<long>(exact.digits.size());
    std::string head;
    head.reserve(static_cast<std::size_t>(kept) + 1);
    for (long i = 0; i < kept; ++i) {
        head += i < size ? exact.digits[static_cast<std::size_t>(i)] : '0';
    }
    const char next = kept < size ? exact.digits[static_cast<std::size_t>(kept)] : '0';
    // Trailing zeros are stripped, so anything after `next` is a non-zero tail.
    const bool tail = kept + 1 < size;
    const bool odd = !head.empty() && (head.back() - '0') % 2 == 1;
    const bool up = next > '5' || (next == '5' && (tail || odd));
    if (up) {
        long i = static_cast<long>(head.size()) - 1;
        for (; i >= 0 && head[static_cast<std::size_t>(i)] == '9'; --i) {
            head[static_cast<std::size_t>(i)] = '0';
        }
        if (i < 0) {
            head.insert(head.begin(), '1');
        } else {
            ++head[static_cast<std::size_t>(i)];
        }
    }
    const std::size_t nonZero = head.find_first_not_of('0');
    return nonZero == std::string::npos ? "0" : head.substr(nonZero);
}

// The rounded value as text with `decimals` digits after the point.
std::string PlaceThePoint(const std::string& rounded, int decimals, bool negative) {
    std::string digits = rounded;
    const auto need = static_cast<std::size_t>(decimals) + 1;
    if (digits.size() < need) {
        digits.insert(0, need - digits.size(), '0');
    }
    if (decimals > 0) {
        digits.insert(digits.size() - static_cast<std::size_t>(decimals), 1, '.');
    }
    return (negative && rounded != "0" ? "-" : "") + digits;
}

// The value a rounded text stands for. Extended precision holds every double
// exactly and some three digits more, enough to weigh a text's error against
// the distance between two neighbouring doubles.
long double ValueOfRounded(const std::string& rounded, int unit, bool negative) {
    const std::string text = rounded + "e" + std::to_string(unit);
    const long double value = std::strtold(text.c_str(), nullptr);
    return negative ? -value : value;
}

const char* PrefixOf(int exponent) {
    static constexpr const char* prefixes[] = {"a", "f", "p", "n", "\u00b5", "m", "",
                                               "k", "M", "G", "T", "P",      "E"};
    return prefixes[(exponent - kLowestPrefix) / 3];
}

bool SameExact(const ExactDecimal& a, const ExactDecimal& b) {
    if (a.IsZero() || b.IsZero()) {
        return a.IsZero() && b.IsZero();
    }
    return a.negative == b.negative && a.point == b.point && a.digits == b.digits;
}

struct Candidate {
    std::vector<std::string> rounded; // per finite value
    bool distinct = false;
    bool close = false;
};

// Rounds every finite value to `decimals` digits at scale 10^exponent and
// says whether the texts tell different values apart and stay within a tenth
// of the distance between neighbouring values.
Candidate Try(const std::vector<ExactDecimal>& exact, const std::vector<long double>& finite,
              long double neighbourDistance, int exponent, int decimals) {
    Candidate candidate;
    candidate.distinct = true;
    candidate.close = true;
    for (const ExactDecimal& e : exact) {
        candidate.rounded.push_back(RoundedDigits(e, exponent - decimals));
    }
    for (std::size_t i = 0; i < exact.size(); ++i) {
        const bool negative = exact[i].negative && candidate.rounded[i] != "0";
        for (std::size_t j = 0; j < i && candidate.distinct; ++j) {
            const bool otherNegative = exact[j].negative && candidate.rounded[j] != "0";
            if (candidate.rounded[i] == candidate.rounded[j] && negative == otherNegative &&
                !SameExact(exact[i], exact[j])) {
                candidate.distinct = false;
            }
        }
        if (neighbourDistance > 0.0L) {
            const long double error = std::fabs(
                finite[i] - ValueOfRounded(candidate.rounded[i], exponent - decimals, negative));
            candidate.close = candidate.close && error <= neighbourDistance / 10.0;
        }
    }
    return candidate;
}

} // namespace

std::array<double, 5> QuarterValues(double lower, double upper) {
    std::array<double, 5> values{};
    for (int k = 0; k <= 4; ++k) {
        // Weighted so that nothing overflows between limits of opposite sign
        // at the ends of the range, and the ends come out exactly.
        const double t = k / 4.0;
        values[static_cast<std::size_t>(k)] = lower * (1.0 - t) + upper * t;
    }
    values[0] = lower;
    values[4] = upper;
    return values;
}

AxisLabelTexts FixedAxisLabels(std::span<const double> values, int decimals) {
    AxisLabelTexts labels;
    labels.notation = LabelNotation::fixedDecimals;
    labels.decimals = EffectiveDecimals(decimals);
    for (double value : values) {
        std::array<char, kExactChars> text;
        const auto result = std::to_chars(text.data(), text.data() + text.size(), value,
                                          std::chars_format::fixed, labels.decimals);
        labels.texts.emplace_back(
            std::string_view(text.data(), static_cast<std::size_t>(result.ptr - text.data())));
    }
    return labels;
}

CString ExponentText(int exponent) {
    static constexpr const char* superscripts[] = {"\u2070", "\u00b9", "\u00b2", "\u00b3",
                                                   "\u2074", "\u2075", "\u2076", "\u2077",
                                                   "\u2078", "\u2079"};
    std::string text = "\u00d710";
    if (exponent < 0) {
        text += "\u207b";
    }
    for (char digit : std::to_string(std::abs(exponent))) {
        text += superscripts[digit - '0'];
    }
    return CString(std::move(text));
}

AxisLabelTexts AutomaticAxisLabels(std::span<const double> values) {
    std::vector<ExactDecimal> exact;
    std::vector<long double> finite;
    double largest = 0.0;
    const ExactDecimal* largestExact = nullptr;
    for (double value : values) {
        if (std::isfinite(value)) {
            exact.push_back(ExactOf(value));
            finite.push_back(value);
        }
    }
    for (std::size_t i = 0, f = 0; i < values.size(); ++i) {
        if (std::isfinite(values[i])) {
            if (std::fabs(values[i]) >= largest) {
                largest = std::fabs(values[i]);
                largestExact = &exact[f];
            }
            ++f;
        }
    }

    AxisLabelTexts labels;
    labels.notation = LabelNotation::plain;
    int exponent = 0;
    if (largestExact && (largest >= kLargestPlain || largest < kSmallestPlain) && largest > 0.0) {
        const int leading = largestExact->Leading();
        exponent = 3 * (leading >= 0 ? leading / 3 : -((2 - leading) / 3));
        labels.notation = LabelNotation::siPrefix;
    }

    Candidate chosen;
    int decimals = 0;
    // At most twice: rounding can carry the largest value to 1000 of its
    // prefix ("1000.0 k"), which then reads as the next one.
    for (int attempt = 0; attempt < 2; ++attempt) {
        std::vector<long double> sorted = finite;
        std::sort(sorted.begin(), sorted.end());
        long double neighbourDistance = 0.0L;
        for (std::size_t i = 1; i < sorted.size(); ++i) {
            const long double distance = sorted[i] - sorted[i - 1];
            if (distance > 0.0L && (neighbourDistance == 0.0L || distance < neighbourDistance)) {
                neighbourDistance = distance;
            }
        }
        // Equal values are read to a tenth of their own size.
        if (neighbourDistance == 0.0L && !sorted.empty()) {
            neighbourDistance = std::max(std::fabs(sorted.front()), std::fabs(sorted.back()));
        }
        // Past the last digit of every exact value the texts are exact, so
        // the search ends there at the latest.
        int lowest = exponent;
        for (const ExactDecimal& e : exact) {
            if (!e.IsZero()) {
                lowest = std::min(lowest, e.Lowest());
            }
        }
        const int mostDecimals = exponent - lowest;
        for (decimals = 0; decimals <= mostDecimals; ++decimals) {
            chosen = Try(exact, finite, neighbourDistance, exponent, decimals);
            if (chosen.distinct && chosen.close) {
                break;
            }
        }
        decimals = std::min(decimals, mostDecimals);
        const bool carried = labels.notation != LabelNotation::plain && largestExact &&
                             RoundedDigits(*largestExact, exponent - decimals).size() >
                                 static_cast<std::size_t>(3 + decimals);
        if (!carried) {
            break;
        }
        exponent += 3;
    }
    if (labels.notation == LabelNotation::siPrefix &&
        (exponent < kLowestPrefix || exponent > kHighestPrefix)) {
        labels.notation = LabelNotation::sharedExponent;
        labels.exponentText = ExponentText(exponent);
    }
    labels.exponent = labels.notation == LabelNotation::plain ? 0 : exponent;
    labels.decimals = decimals;

    std::size_t f = 0;
    for (double value : values) {
        if (!std::isfinite(value)) {
            labels.texts.emplace_back(NonFiniteText(value));
            continue;
        }
        std::string text = PlaceThePoint(chosen.rounded[f], decimals, exact[f].negative);
        if (labels.notation == LabelNotation::siPrefix) {
            text += ' ';
            text += PrefixOf(exponent);
        }
        labels.texts.emplace_back(std::move(text));
        ++f;
    }
    return labels;
}

} // namespace chart_model
