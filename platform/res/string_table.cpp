/*
 * Reads strings out of string-table blocks for CString::LoadString and LoadStringA. Both go
 * through load_string, which splits the id into block and slot and has string_from_block walk to
 * the slot. The text is UTF-8 from there on, so LoadStringA counts bytes, not characters.
 */
#include "platform/res/string_table.h"

#include "platform/core/afx_string.h"
#include "platform/core/debug_channel.h"
#include "platform/core/require.h"
#include "platform/core/win_constants.h"
#include "platform/res/byte_reader.h"
#include "platform/res/resource_registry.h"
#include "platform/res/text_encoding.h"
#include "platform/res/win_resources.h"

#include <algorithm>
#include <cstring>

namespace quendrel::res {

std::optional<std::string> string_from_block(std::span<const std::uint8_t> block, unsigned index) {
    if (index >= 16) {
        return std::nullopt;
    }
    ByteReader r(block);
    // A block has no index, so each earlier string is stepped over by its length; an empty slot is
    // just its zero count.
    for (unsigned i = 0; i < index; ++i) {
        r.skip(std::size_t{r.u16()} * 2);
    }
    const WORD length = r.u16();
    // The characters must be there before room is made for them: a short block
    // costs what it holds, not what its count claims.
    if (!r.ok() || std::size_t{length} * 2 > r.remaining()) {
        return std::nullopt;
    }
    std::u16string text;
    text.reserve(length);
    for (WORD i = 0; i < length; ++i) {
        text.push_back(static_cast<char16_t>(r.u16()));
    }
    if (!r.ok()) {
        return std::nullopt;
    }
    // Compilers asked to terminate strings count the terminator too.
    if (!text.empty() && text.back() == u'\0') {
        text.pop_back();
    }
    return utf16_to_utf8(text);
}

std::optional<std::string> load_string(UINT id, WORD language) {
    // The cast below would fold larger ids onto low blocks, such as 0x100000 onto block 1.
    if (id > 0xFFFF) {
        return std::nullopt;
    }
    // Id 100 is in block 100 / 16 + 1 = 7, at slot 4.
    const auto block = static_cast<WORD>(id / 16 + 1);
    const auto* entry =
        find_resource(NameOrId::ordinal(RT_STRING_ID), NameOrId::ordinal(block), language);
    if (!entry) {
        return std::nullopt;
    }
    auto text = string_from_block(entry->data, id % 16);
    if (!text || text->empty()) {
        return std::nullopt;
    }
    return text;
}

} // namespace quendrel::res

BOOL CString::LoadString(UINT id) {
    if (auto text = quendrel::res::load_string(id)) {
        *this = CString(std::move(*text));
        return TRUE;
    }
    // Keeps the previous text from passing for the loaded one.
    Empty();
    return FALSE;
}

int LoadStringA(HINSTANCE /*instance*/, UINT id, LPSTR buffer, int bufferSize) {
    QUENDREL_REQUIRE_OR_RETURN(Res, buffer != nullptr || bufferSize <= 0, "LoadStringA",
                               "a buffer comes with its size", 0);
    if (bufferSize <= 0) {
        return 0;
    }
    const auto text = quendrel::res::load_string(id);
    if (!text) {
        QUENDREL_DEBUG_LOG(Res, "no string %u", id);
        buffer[0] = '\0';
        return 0;
    }
    // One byte is kept for the terminator, so a buffer of 1 gets an empty string.
    std::size_t count = std::min(text->size(), static_cast<std::size_t>(bufferSize - 1));
    // Cut before a character, not inside one.
    while (count < text->size() && count > 0 &&
           (static_cast<unsigned char>((*text)[count]) & 0xC0) == 0x80) {
        --count;
    }
    std::memcpy(buffer, text->data(), count);
    buffer[count] = '\0';
    return static_cast<int>(count);
}
