/*
 * Checks CString's printf-style Format and its basic value behaviour. Formatted text must match
 * what printf gives in the C locale, at any length, even while the process runs under a locale
 * that writes a decimal comma.
 */
#include "platform/core/afx_string.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <string>

TEST(CStringFormat, FormatsLikePrintf) {
    struct Case {
        const char* expected;
        CString actual;
    };
    auto fmt = [](auto... args) {
        CString s;
        s.Format(args...);
        return s;
    };
    const Case cases[] = {
        {"10.0", fmt("%.*lf", 1, 10.0)}, {"-10.000", fmt("%.*lf", 3, -10.0)},
        {"63", fmt("%d", 63)},           {"", fmt("%s", "")},
        {"a-7b", fmt("a%+db", -7)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(std::string(c.expected), c.actual.str());
    }
}

TEST(CStringFormat, HandlesResultsOfAnyLength) {
    const std::string big(100000, 'x');
    CString s;
    s.Format("<%s>", big.c_str());
    ASSERT_EQ(s.GetLength(), 100002);
    EXPECT_EQ(s.str(), "<" + big + ">");
}

TEST(CStringFormat, UsesPointUnderACommaLocale) {
    // Any installed locale with a comma separator shows the fault; skip when none is.
    const char* candidates[] = {"de_DE.UTF-8", "fr_FR.UTF-8", "de_DE.utf8", "fr_FR.utf8"};
    const char* chosen = nullptr;
    for (const char* name : candidates) {
        if (std::setlocale(LC_ALL, name)) {
            chosen = name;
            break;
        }
    }
    if (!chosen) {
        GTEST_SKIP() << "no locale with a comma separator is installed (package locales-all)";
    }
    // snprintf follows the locale, so this first proves the comma is in force; otherwise the point
    // found below would show nothing.
    char plain[16];
    std::snprintf(plain, sizeof plain, "%.2f", 1.5);
    EXPECT_STREQ(plain, "1,50") << "the locale " << chosen << " should use a comma";
    CString s;
    s.Format("%.2f", 1.5);
    EXPECT_EQ(s.str(), "1.50") << "under " << chosen;
    // The locale belongs to the whole process and would change number texts in later tests.
    std::setlocale(LC_ALL, "C");
}

TEST(CString, ComparesAndConcatenates) {
    CString a("Samples");
    CString b = a;
    // Appending to the copy must leave the string it was copied from as it was.
    b += " (x)";
    EXPECT_EQ(a, "Samples");
    EXPECT_EQ(b, "Samples (x)");
    // A null pointer makes an empty string.
    EXPECT_EQ(CString(nullptr).GetLength(), 0);
    EXPECT_TRUE(CString().IsEmpty());
}
