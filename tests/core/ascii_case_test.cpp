/*
 * Checks that comparison and map lookup treat ASCII letters alike in either case and leave other
 * bytes alone.
 */
#include "platform/core/ascii_case.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

using quendrel::core::equal_ignoring_case;

TEST(AsciiCase, FoldsAsciiLettersOnly) {
    struct Case {
        const char* a;
        const char* b;
        bool equal;
    };
    const Case cases[] = {
        {"MS Shell Dlg", "ms shell dlg", true},
        {"", "", true},
        {"Tahoma", "Tahom", false},
        {"[", "{", false}, // neighbours of the letters do not fold
        {"@", "`", false},
        {"\xC3\xA9", "\xC3\x89", false}, // é and É: other bytes compare as they are
    };
    // "[" and "{" differ only in bit 0x20, just as "A" and "a" do, so folding by that bit alone
    // would fail here.
    for (const auto& c : cases) {
        EXPECT_EQ(equal_ignoring_case(c.a, c.b), c.equal) << c.a << " / " << c.b;
    }
}

TEST(AsciiCase, MapsFindANameInAnyCase) {
    std::map<std::string, int, quendrel::core::LessIgnoringCase> m{{"Alpha", 1}, {"beta", 2}};
    EXPECT_EQ(m.at("ALPHA"), 1);
    EXPECT_EQ(m.at("Beta"), 2);
    EXPECT_EQ(m.count("gamma"), 0u);
    // "BETA" counts as the existing key "beta", so nothing is inserted.
    EXPECT_FALSE(m.emplace("BETA", 3).second);
}
