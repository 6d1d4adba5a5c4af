/*
 * Checks how axis values become label texts, either with a given number of decimals or with
 * decimals and notation chosen for the axis. QuarterValues turns two limits into five evenly
 * spaced values, and AutomaticAxisLabels writes them all in one notation, returned with its
 * exponent and decimals. Tables of known axes pin the exact texts and the sizes at which the
 * notation changes. A long run of random axes then reads the texts back as numbers and measures
 * them against the values. The tests share no state and can run in any order.
 */
#include "chart/axis_labels.h"
#include "chart/chart_model.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <set>
#include <string>
#include <vector>

using namespace chart_model;

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Plain strings let whole lists be compared in one go and printed when they differ.
std::vector<std::string> Texts(const AxisLabelTexts& labels) {
    std::vector<std::string> texts;
    for (const CString& text : labels.texts) {
        texts.push_back(text.str());
    }
    return texts;
}

AxisLabelTexts Automatic(double lower, double upper) {
    const auto values = QuarterValues(lower, upper);
    return AutomaticAxisLabels(values);
}

// The number a text stands for, in units of 10^exponent.
long double MantissaOf(const std::string& text) {
    // Reading stops at the first character that cannot belong to a number, so "90 µ" gives 90. The
    // space before the prefix matters: it keeps the E of "900 E" from being taken for an exponent.
    // The factor has to come from the exponent returned with the labels.
    return std::strtold(text.c_str(), nullptr);
}

} // namespace

TEST(AxisLabels, FixedDecimalsWriteWhatTheLimitLabelsWrite) {
    const double values[] = {0.0,  -0.0,     10.0,    -10.0,   0.05,  2.5,    1e-300,
                             1e12, -DBL_MAX, DBL_MAX, kInf,    -kInf, kNaN,   123.4565,
                             0.1,  1e22,     -1.5e-7, DBL_MIN, 1e300, -2.675, 5e-324};
    // Negative and very large counts are included because both functions must treat them alike,
    // whatever they make of them. The values add ties such as 2.5 at no decimals, both zeros,
    // non-finite values and the ends of the double range.
    for (int decimals : {-3, 0, 1, 3, 17, 64, 1000}) {
        const AxisLabelTexts labels = FixedAxisLabels(values, decimals);
        EXPECT_EQ(labels.notation, LabelNotation::fixedDecimals);
        ASSERT_EQ(labels.texts.size(), std::size(values));
        for (std::size_t i = 0; i < std::size(values); ++i) {
            EXPECT_EQ(labels.texts[i], LimitLabel(values[i], decimals))
                << values[i] << " with " << decimals << " decimals";
        }
    }
}

TEST(AxisLabels, QuarterValuesKeepTheLimitsAndNeverOverflow) {
    // The span of this axis is twice DBL_MAX and overflows to infinity, so quarters worked out
    // from upper - lower would not be finite.
    const auto wide = QuarterValues(-DBL_MAX, DBL_MAX);
    EXPECT_EQ(wide[0], -DBL_MAX);
    EXPECT_EQ(wide[2], 0.0);
    EXPECT_EQ(wide[4], DBL_MAX);
    for (double v : wide) {
        EXPECT_TRUE(std::isfinite(v));
    }
    // Limits turned around keep their order: the values fall from 10 to -10 instead of being
    // sorted.
    const auto reversed = QuarterValues(10.0, -10.0);
    EXPECT_EQ(reversed[1], 5.0);
    EXPECT_EQ(reversed[3], -5.0);
}

TEST(AxisLabels, AutomaticTextsOfKnownAxes) {
    // Decimals follow from the distance between rows. From 1e9 to 1e9 + 1 the rows are 0.25 apart,
    // which is 0.00000000025 G, so eleven decimals are needed. With limits of DBL_MAX the top is
    // 179.77 in units of 10³⁰⁶, and 180 is close enough for rows about 90 apart. Equal limits have
    // no distance at all and still get a text for each row.
    const struct {
        double lower, upper;
        LabelNotation notation;
        const char* exponent;
        std::vector<std::string> texts;
    } cases[] = {
        {0.0, 0.04, LabelNotation::plain, "", {"0.00", "0.01", "0.02", "0.03", "0.04"}},
        {-10.0, 10.0, LabelNotation::plain, "", {"-10", "-5", "0", "5", "10"}},
        {10.0, -10.0, LabelNotation::plain, "", {"10", "5", "0", "-5", "-10"}},
        {0.0, 1.0, LabelNotation::plain, "", {"0.00", "0.25", "0.50", "0.75", "1.00"}},
        // No decimals would write the grid rows 2.5 and 7.5 as "2" and "8".
        {0.0, 10.0, LabelNotation::plain, "", {"0.0", "2.5", "5.0", "7.5", "10.0"}},
        // Within a tenth of the rows' distance (0.075) one decimal is enough.
        {0.0, 3.0, LabelNotation::plain, "", {"0.0", "0.8", "1.5", "2.2", "3.0"}},
        // Two decimals read 4.4 as "4": the labels would lie about the top.
        {0.0, 4.4, LabelNotation::plain, "", {"0.0", "1.1", "2.2", "3.3", "4.4"}},
        {1e-6, 5e-6, LabelNotation::siPrefix, "", {"1 µ", "2 µ", "3 µ", "4 µ", "5 µ"}},
        {1e12, 5e12, LabelNotation::siPrefix, "", {"1 T", "2 T", "3 T", "4 T", "5 T"}},
        {-5e6, 3e6, LabelNotation::siPrefix, "", {"-5 M", "-3 M", "-1 M", "1 M", "3 M"}},
        {1e9,
         1e9 + 1,
         LabelNotation::siPrefix,
         "",
         {"1.00000000000 G", "1.00000000025 G", "1.00000000050 G", "1.00000000075 G",
          "1.00000000100 G"}},
        {0.0,
         1e300,
         LabelNotation::sharedExponent,
         "×10³⁰⁰",
         {"0.00", "0.25", "0.50", "0.75", "1.00"}},
        {0.0,
         1e-300,
         LabelNotation::sharedExponent,
         "×10⁻³⁰⁰",
         {"0.00", "0.25", "0.50", "0.75", "1.00"}},
        {-DBL_MAX,
         DBL_MAX,
         LabelNotation::sharedExponent,
         "×10³⁰⁶",
         {"-180", "-90", "0", "90", "180"}},
        {5.0, 5.0, LabelNotation::plain, "", {"5", "5", "5", "5", "5"}},
        {0.0, 0.0, LabelNotation::plain, "", {"0", "0", "0", "0", "0"}},
    };
    for (const auto& c : cases) {
        const AxisLabelTexts labels = Automatic(c.lower, c.upper);
        EXPECT_EQ(labels.notation, c.notation) << c.lower << " ... " << c.upper;
        EXPECT_EQ(labels.exponentText, c.exponent) << c.lower << " ... " << c.upper;
        EXPECT_EQ(Texts(labels), c.texts) << c.lower << " ... " << c.upper;
    }
}

TEST(AxisLabels, CompactNotationStartsAtItsBoundaries) {
    // Plain notation runs from 1e-4 to just below 1e6 and prefixes from 1e-18 to just below 1e21;
    // a shared exponent takes over outside. Exponents go in threes, which is why 9e-19 becomes 900
    // with exponent -21. Size is judged without the sign, as -2.5e-15 shows.
    const struct {
        double largest;
        LabelNotation notation;
        int exponent;
        const char* top;
    } cases[] = {
        {999999.0, LabelNotation::plain, 0, "999999"},
        {1e6, LabelNotation::siPrefix, 6, "1 M"},
        {1e-4, LabelNotation::plain, 0, "0.0001"},
        {9e-5, LabelNotation::siPrefix, -6, "90 µ"},
        {9e20, LabelNotation::siPrefix, 18, "900 E"},
        {1e21, LabelNotation::sharedExponent, 21, "1"},
        {1e-18, LabelNotation::siPrefix, -18, "1 a"},
        {9e-19, LabelNotation::sharedExponent, -21, "900"},
        {-2.5e-15, LabelNotation::siPrefix, -15, "-2.5 f"},
        // Rounding carries 999.9996 M to the next prefix rather than "1000 M".
        {999999600.0, LabelNotation::siPrefix, 9, "1 G"},
    };
    for (const auto& c : cases) {
        // The 0 beside it makes the distance between the values as large as the value itself, so
        // few decimals are needed and the notation depends on that one value.
        const double values[] = {0.0, c.largest};
        const AxisLabelTexts labels = AutomaticAxisLabels(values);
        EXPECT_EQ(labels.notation, c.notation) << c.largest;
        EXPECT_EQ(labels.exponent, c.exponent) << c.largest;
        EXPECT_EQ(labels.texts[1], c.top) << c.largest;
    }
}

TEST(AxisLabels, NoMinusZeroAndNonFiniteValuesReadAsPrintfWritesThem) {
    // At no decimals printf would write -0.001 as "-0", and the minus must go. The non-finite
    // values must not influence the notation or decimals of the others: 1.0 still reads "1".
    const double values[] = {-0.001, 1.0, kInf, -kInf, kNaN};
    const AxisLabelTexts labels = AutomaticAxisLabels(values);
    EXPECT_EQ(Texts(labels), (std::vector<std::string>{"0", "1", "inf", "-inf", "nan"}));
    const double negativeZero[] = {-0.0, 2.0};
    EXPECT_EQ(AutomaticAxisLabels(negativeZero).texts[0], "0");
}

// Limits anywhere in the double range, of either sign and any span: the
// labels of different values always differ, and each reads within a tenth of
// the distance between neighbouring values.
TEST(AxisLabels, RandomAxesAreDistinctAndClose) {
    // The fixed seed makes a failure come back on the next run.
    std::mt19937_64 random(21);
    // Up to 10 times 10^307 still fits a double, so the offset is always finite; at the low end
    // the powers reach the subnormal numbers.
    std::uniform_int_distribution<int> decade(-320, 307);
    std::uniform_real_distribution<double> unit(1.0, 10.0);
    std::uniform_int_distribution<int> spanDigits(0, 15);
    for (int round = 0; round < 3000; ++round) {
        const double offset = unit(random) * std::pow(10.0, decade(random)) *
                              (random() % 2 ? -1.0 : 1.0) * (round % 7 == 0 ? 0.0 : 1.0);
        // Up to 15 digits smaller than the offset, which brings the rows close to the limit of
        // what doubles can tell apart. The width becomes 0 when the offset is 0 or the product
        // underflows, and is then drawn independently, as it also is in every fifth round.
        double width = std::fabs(offset) * std::pow(10.0, -spanDigits(random));
        if (width == 0.0 || round % 5 == 0) {
            width = unit(random) * std::pow(10.0, decade(random));
        }
        const double lower = offset;
        // Offset and width can each come near 1e308, so their sum may overflow; the upper limit is
        // then held at DBL_MAX.
        const double upper = std::isfinite(offset + width) ? offset + width : DBL_MAX;
        const auto values = QuarterValues(lower, upper);
        const AxisLabelTexts labels = AutomaticAxisLabels(values);
        char all[200];
        // 17 significant digits identify a double exactly, so a failing axis can be rebuilt from
        // the message.
        std::snprintf(all, sizeof all, " %.17g %.17g e%d d%d", lower, upper, labels.exponent,
                      labels.decimals);
        const std::string where =
            std::to_string(round) + all + ": " + Texts(labels)[0] + " ... " + Texts(labels)[4];
        std::set<std::string> distinctTexts;
        // On a very narrow axis neighbouring quarters can round to the same double. The texts are
        // therefore counted against the distinct values and not against five.
        std::set<double> distinctValues(values.begin(), values.end());
        for (const CString& text : labels.texts) {
            distinctTexts.insert(text.str());
        }
        ASSERT_EQ(distinctTexts.size(), distinctValues.size()) << where;

        // Worked in long double, since a text such as 180 with exponent 306 stands for more than
        // DBL_MAX.
        const long double scale = std::pow(10.0L, labels.exponent);
        long double nearest = 0;
        for (std::size_t i = 1; i < values.size(); ++i) {
            const long double d = std::fabs(static_cast<long double>(values[i]) - values[i - 1]);
            // Keeps the smallest distance that is not zero: a zero is replaced by whatever comes
            // next, and a later zero never replaces a positive distance.
            nearest = nearest == 0 || (d > 0 && d < nearest) ? d : nearest;
        }
        // All values are equal, so there is no distance to measure by and the size of the value
        // takes its place.
        if (nearest == 0) {
            nearest = std::fabs(static_cast<long double>(values[0]));
        }
        for (std::size_t i = 0; i < values.size(); ++i) {
            const long double read = MantissaOf(labels.texts[i].str()) * scale;
            // The check's own arithmetic is good to about 18 digits.
            const long double slack = std::fabs(static_cast<long double>(values[i])) * 1e-17L;
            ASSERT_LE(std::fabs(read - values[i]), nearest / 10 + slack) << where;
        }
        if (labels.notation == LabelNotation::sharedExponent) {
            // Prefixes cover the exponents from -18 to 18, so a shared exponent within that range
            // would be a wrong choice.
            ASSERT_TRUE(labels.exponent < -18 || labels.exponent > 18) << where;
        }
    }
}
