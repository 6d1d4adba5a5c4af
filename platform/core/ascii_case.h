#pragma once
// Comparing names without regard to case, the one way the platform does it
// (font faces, resource names and version keys, registered messages): letters
// fold in ASCII only, every other byte (UTF-8 text included) compares as it
// is, and the locale never matters.

#include <algorithm>
#include <string_view>

namespace quendrel::core {

constexpr char ascii_upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

constexpr bool equal_ignoring_case(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return ascii_upper(x) == ascii_upper(y);
           });
}

// An ordering for maps keyed by such names.
struct LessIgnoringCase {
    using is_transparent = void;
    constexpr bool operator()(std::string_view a, std::string_view b) const {
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                            [](char x, char y) {
                                                return static_cast<unsigned char>(ascii_upper(x)) <
                                                       static_cast<unsigned char>(ascii_upper(y));
                                            });
    }
};

} // namespace quendrel::core
