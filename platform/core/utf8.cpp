/*
 * Turns bytes into code points and code points back into bytes. Decoding classifies the lead byte,
 * gathers the continuation bytes, then checks the resulting value, so each pass yields exactly one
 * code point. The encoder replaces what the decoder would refuse, so its output decodes without
 * bad bytes.
 */
#include "platform/core/utf8.h"

namespace quendrel::core {

namespace {

// The length of the sequence a lead byte begins, 0 for a byte that begins
// none (a continuation byte, or a lead that could only start an overlong form
// or a value past U+10FFFF).
int sequence_length(unsigned char lead) {
    if (lead < 0x80) {
        return 1;
    }
    // 0xC0 and 0xC1 could only spell values below 0x80, so two-byte leads start at 0xC2.
    if (lead >= 0xC2 && lead < 0xE0) {
        return 2;
    }
    if (lead >= 0xE0 && lead < 0xF0) {
        return 3;
    }
    if (lead >= 0xF0 && lead < 0xF5) {
        return 4;
    }
    return 0;
}

bool is_surrogate(char32_t cp) {
    return cp >= 0xD800 && cp < 0xE000;
}

} // namespace

DecodedUtf8 decode_utf8(std::string_view bytes) {
    DecodedUtf8 out;
    // Each pass consumes at least one byte, so the byte count bounds the result.
    out.codePoints.reserve(bytes.size());
    const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    std::size_t i = 0;
    while (i < n) {
        const int length = sequence_length(s[i]);
        if (length == 1) {
            out.codePoints.push_back(s[i++]);
            continue;
        }
        bool valid = length != 0 && i + static_cast<std::size_t>(length) <= n;
        // The mask keeps the lead's payload bits: for E2 82 AC, 0xE2 & 0x0F is 2, then 0x82, then
        // 0x20AC.
        char32_t cp = length != 0 ? s[i] & (0x7F >> length) : 0;
        for (int k = 1; valid && k < length; ++k) {
            const unsigned char c = s[i + static_cast<std::size_t>(k)];
            valid = (c & 0xC0) == 0x80;
            cp = (cp << 6) | (c & 0x3F);
        }
        // The bit patterns alone admit E0 80 80 (0), ED A0 80 (0xD800) and F4 90 80 80 (0x110000);
        // the value rules them out.
        valid = valid && !(length == 3 && cp < 0x800) &&
                !(length == 4 && (cp < 0x10000 || cp > 0x10FFFF)) && !is_surrogate(cp);
        if (!valid) {
            out.codePoints.push_back(kReplacementCharacter);
            ++out.badBytes;
            // Only one byte is skipped: E2 82 followed by 'A' gives two replacements, then 'A'.
            ++i;
            continue;
        }
        out.codePoints.push_back(cp);
        i += static_cast<std::size_t>(length);
    }
    return out;
}

void append_utf8(std::string& out, char32_t cp) {
    if (is_surrogate(cp) || cp > 0x10FFFF) {
        cp = kReplacementCharacter;
    }
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

} // namespace quendrel::core
