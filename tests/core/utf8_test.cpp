/*
 * Checks UTF-8 decoding against fixed byte strings, and encoding by decoding its output again.
 * Decoding returns the code points with a count of bad bytes, and a U+FFFD stands in the text for
 * each bad byte.
 */
#include "platform/core/utf8.h"

#include <gtest/gtest.h>

#include <string>

using quendrel::core::append_utf8;
using quendrel::core::decode_utf8;

TEST(Utf8, DecodesWellFormedTextAndReplacesEachBadByte) {
    struct Case {
        const char* name;
        std::string bytes;
        std::u32string expected;
        // Counts bytes, not sequences: E0 80 AF gives three replacements and a count of 3. In C3
        // 7A only C3 is bad, and the letter after it survives.
        std::size_t bad;
    };
    const Case cases[] = {
        {"ascii", "Hz", U"Hz", 0},
        {"every length", "\xC3\xA9\xE2\x98\xBA\xF0\x9F\x98\x80", U"\u00E9\u263A\U0001F600", 0},
        {"edges of the ranges", "\xC2\x80\xED\x9F\xBF\xEE\x80\x80\xF4\x8F\xBF\xBF",
         U"\u0080\uD7FF\uE000\U0010FFFF", 0},
        {"stray continuation", "a\x80z", U"a\uFFFDz", 1},
        {"cut short at the end", "a\xE2\x98", U"a\uFFFD\uFFFD", 2},
        {"cut short by a letter", "\xC3z", U"\uFFFDz", 1},
        {"overlong two bytes", "\xC0\xAF", U"\uFFFD\uFFFD", 2},
        {"overlong three bytes", "\xE0\x80\xAF", U"\uFFFD\uFFFD\uFFFD", 3},
        {"surrogate", "\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD", 3},
        {"past U+10FFFF", "\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD", 4},
        {"no lead at all", "\xFF", U"\uFFFD", 1},
        {"NUL is a character", std::string("a\0b", 3), std::u32string(U"a\0b", 3), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto decoded = decode_utf8(c.bytes);
        EXPECT_EQ(decoded.codePoints, c.expected);
        EXPECT_EQ(decoded.badBytes, c.bad);
    }
}

TEST(Utf8, EncodingRoundTripsAndRefusesWhatIsNoCharacter) {
    std::string text;
    // The last code points of two, three and four bytes, and the first that needs four.
    for (char32_t cp : {U'\u0041', U'\u07FF', U'\uFFFF', U'\U00010000', U'\U0010FFFF'}) {
        append_utf8(text, cp);
    }
    EXPECT_EQ(decode_utf8(text).codePoints, U"\u0041\u07FF\uFFFF\U00010000\U0010FFFF");
    std::string bad;
    // A surrogate and a value past U+10FFFF each append EF BF BD, U+FFFD's own encoding.
    append_utf8(bad, 0xD800);
    append_utf8(bad, 0x110000);
    EXPECT_EQ(bad, "\xEF\xBF\xBD\xEF\xBF\xBD");
}
