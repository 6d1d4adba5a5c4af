#pragma once
// The one UTF-8 decoder of the platform, with one rule for bad bytes: a byte
// that does not begin a complete, well-formed sequence (a stray continuation
// byte, a cut-short sequence, an overlong form, a surrogate, a value past
// U+10FFFF) becomes U+FFFD and decoding goes on with the next byte. Text is
// then never lost or shifted, and what was wrong shows as the replacement
// character where it was.

#include <cstddef>
#include <string>
#include <string_view>

namespace quendrel::core {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

struct DecodedUtf8 {
    std::u32string codePoints;
    std::size_t badBytes = 0; // how many bytes became U+FFFD
};

DecodedUtf8 decode_utf8(std::string_view bytes);

// The code point's bytes appended to `out`; surrogates and values past
// U+10FFFF are written as U+FFFD.
void append_utf8(std::string& out, char32_t codePoint);

} // namespace quendrel::core
