#pragma once
// The texts of the vertical scale's labels: one formatter for every value the
// chart writes beside its plot (the two limits and the values of the three
// dotted grid rows), in either of two manners:
//
//  - FixedAxisLabels: the classic count of decimals SetLimits gives, held to
//    0...kMaxDecimals; each text is exactly what LimitLabel writes ("%.*lf").
//  - AutomaticAxisLabels: the fewest decimals that keep the labels of
//    different values different and each within a tenth of the distance
//    between neighbouring values; and, for values of more than six integer
//    digits or below 10^-4, one compact notation for the whole axis: SI
//    prefixes from a (10^-18) to E (10^18), and beyond them a power of ten
//    written once beside the scale ("×10¹²⁰").
//
// Both are pure functions: numbers are written with std::to_chars, so no
// locale applies, and any double (both ends of the range, subnormals, NaN,
// infinities) gives plain text. Non-finite values are written as printf
// writes them ("inf", "-inf", "nan") and play no part in choosing the
// notation or the decimals.

#include "platform/core/afx_string.h"

#include <array>
#include <span>
#include <vector>

namespace chart_model {

enum class LabelNotation {
    fixedDecimals,  // SetLimits' decimals, as the chart has always labelled
    plain,          // automatic decimals, no scaling: "0.04", "-12.5"
    siPrefix,       // scaled by a power of ten named by its prefix: "1.5 k", "-250 µ"
    sharedExponent, // scaled by a power of ten written once: "1.5" beside "×10¹²⁰"
};

struct AxisLabelTexts {
    LabelNotation notation = LabelNotation::fixedDecimals;
    // Digits after the point in every text.
    int decimals = 0;
    // The power of ten the texts are scaled by: a multiple of 3 in the two
    // compact notations, 0 otherwise.
    int exponent = 0;
    // For sharedExponent: the power written once beside the scale, in UTF-8
    // ("×10¹²⁰", "×10⁻³⁰⁰"); empty in the other notations.
    CString exponentText;
    // One text per value given, in the same order. In siPrefix each ends in a
    // space and the prefix ("1.5 k"); the micro prefix is U+00B5 "µ".
    std::vector<CString> texts;
};

// The values a vertical scale labels, from the bottom edge up: the lower
// limit, the values a quarter, half and three quarters of the way to the
// upper limit, and the upper limit. The ends are the limits exactly, and no
// value overflows for limits anywhere in the double range.
std::array<double, 5> QuarterValues(double lower, double upper);

// The texts of `values` with `decimals` digits after the point (held to
// 0...kMaxDecimals), as LimitLabel writes them.
AxisLabelTexts FixedAxisLabels(std::span<const double> values, int decimals);

// The texts of `values` in the notation and with the decimals chosen from the
// values themselves (see the header comment). Values that differ get texts
// that differ; equal values get equal texts, and where all are equal they read to a
// tenth of their size ("1.8" for 1.816). A text never reads "-0": a
// value that rounds to zero is written without a sign.
AxisLabelTexts AutomaticAxisLabels(std::span<const double> values);

// The power-of-ten text written beside the scale: "×10" and the exponent in
// superscript digits, with a superscript minus when negative.
CString ExponentText(int exponent);

} // namespace chart_model
