/*
 * Turns resource names as callers pass them into NameOrId values, and walks a .res image entry by
 * entry into a list. The parse is all or nothing: one malformed entry discards those read before
 * it.
 */
#include "platform/res/resource_file.h"

#include "platform/core/ascii_case.h"
#include "platform/res/byte_reader.h"
#include "platform/res/sz_or_ord.h"

#include <cstdlib>

namespace quendrel::res {

NameOrId NameOrId::from(LPCSTR value) {
    // Must come first: such a value is a small number, not an address, and reading value[0] would
    // crash. A null pointer becomes ordinal 0 here.
    if (IS_INTRESOURCE(value)) {
        return ordinal(static_cast<WORD>(reinterpret_cast<std::uintptr_t>(value)));
    }
    if (value[0] == '#') {
        char* end = nullptr;
        const unsigned long number = std::strtoul(value + 1, &end, 10);
        // "#12" becomes ordinal 12, while "#", "#12x" and "#70000" stay text.
        if (end != value + 1 && *end == '\0' && number <= 0xFFFF) {
            return ordinal(static_cast<WORD>(number));
        }
    }
    return text(value);
}

bool NameOrId::matches(const NameOrId& other) const {
    if (isId != other.isId) {
        return false;
    }
    if (isId) {
        return id == other.id;
    }
    return core::equal_ignoring_case(name, other.name);
}

std::optional<std::vector<ResourceEntry>> parse_res_file(std::span<const std::uint8_t> blob) {
    std::vector<ResourceEntry> entries;
    std::size_t offset = 0;
    while (offset < blob.size()) {
        ByteReader header(blob, offset);
        const DWORD dataSize = header.u32();
        const DWORD headerSize = header.u32();
        // The minimum of 8 covers the two sizes just read and makes each pass move forward. The
        // sum is taken in 64 bits so that large sizes can't wrap past the check.
        if (!header.ok() || headerSize < 8 ||
            static_cast<std::uint64_t>(offset) + headerSize + dataSize > blob.size()) {
            return std::nullopt;
        }
        ResourceEntry entry;
        entry.type = read_sz_or_ord(header);
        entry.name = read_sz_or_ord(header);
        header.align(4);
        entry.dataVersion = header.u32();
        entry.memoryFlags = header.u16();
        entry.language = header.u16();
        entry.version = header.u32();
        entry.characteristics = header.u32();
        // A name that runs on beyond the stated header would have been read out of the data.
        if (!header.ok() || header.offset() > offset + headerSize) {
            return std::nullopt;
        }
        entry.data = blob.subspan(offset + headerSize, dataSize);
        // The leading empty entry marks the file as 32-bit; it holds nothing.
        const bool isMarker = entry.type.isId && entry.type.id == 0 && dataSize == 0;
        if (!isMarker) {
            entries.push_back(std::move(entry));
        }
        offset += headerSize + dataSize;
        // Entries start on 4-byte boundaries: an end at 45 moves on to 48. Passing the end of the
        // blob just ends the loop.
        offset = (offset + 3) & ~static_cast<std::size_t>(3);
    }
    return entries;
}

} // namespace quendrel::res
