/*
 * Converts text between UTF-16 and UTF-8 by way of whole code points, joining or splitting
 * surrogate pairs here and leaving the UTF-8 side to the core helpers; bad input in either
 * direction is replaced, so neither conversion reports failure to its caller.
 */
#include "platform/res/text_encoding.h"

#include "platform/core/debug_channel.h"
#include "platform/core/utf8.h"

#include <cstdint>

namespace quendrel::res {

std::string utf16_to_utf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        // The bound on i + 1 comes before the read of the next unit, so a high surrogate at the
        // end falls to the replacement branch. D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
        // U+1F600.
        if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] < 0xE000) {
            const char32_t cp = 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) +
                                (static_cast<char32_t>(text[i + 1]) - 0xDC00);
            core::append_utf8(out, cp);
            // Steps over the low half, which would otherwise come round again as an unpaired
            // surrogate.
            ++i;
        } else if (unit >= 0xD800 && unit < 0xE000) {
            core::append_utf8(out, core::kReplacementCharacter);
        } else {
            core::append_utf8(out, unit);
        }
    }
    return out;
}

std::u16string utf8_to_utf16(std::string_view text) {
    const core::DecodedUtf8 decoded = core::decode_utf8(text);
    if (decoded.badBytes != 0) {
        QUENDREL_DEBUG_LOG(Res, "text with %zu bad UTF-8 byte(s) stored as U+FFFD",
                           decoded.badBytes);
    }
    std::u16string out;
    out.reserve(decoded.codePoints.size());
    for (char32_t cp : decoded.codePoints) {
        if (cp >= 0x10000) {
            // U+1F600 leaves 0xF600: the top ten bits, 0x3D, give D83D and the low ten, 0x200,
            // give DE00.
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    return out;
}

} // namespace quendrel::res
