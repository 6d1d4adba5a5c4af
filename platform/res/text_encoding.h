#pragma once
// Resources store text as UTF-16; the program's own text (CString, window
// text) is UTF-8. These convert between the two.

#include <string>
#include <string_view>

namespace quendrel::res {

// Unpaired surrogates become U+FFFD rather than failing the whole string.
std::string utf16_to_utf8(std::u16string_view text);
std::u16string utf8_to_utf16(std::string_view text);

} // namespace quendrel::res
