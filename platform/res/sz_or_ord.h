#pragma once
// The "string or ordinal" field of resource headers and dialog templates:
// 0xFFFF followed by a 16-bit ordinal, or a zero-terminated UTF-16 string
// (a lone zero is the empty string).

#include "platform/res/byte_reader.h"
#include "platform/res/resource_file.h"
#include "platform/res/text_encoding.h"

namespace quendrel::res {

inline NameOrId read_sz_or_ord(ByteReader& reader) {
    const std::size_t start = reader.offset();
    if (reader.u16() == 0xFFFF) {
        return NameOrId::ordinal(reader.u16());
    }
    reader.seek(start);
    return NameOrId::text(utf16_to_utf8(reader.utf16z()));
}

} // namespace quendrel::res
