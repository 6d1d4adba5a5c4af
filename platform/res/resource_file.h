#pragma once
// The compiled resource file (.res, the 32-bit format every resource compiler
// writes): a sequence of entries, each a header naming the resource's type,
// name and language, followed by its bytes.

#include "platform/core/win_types.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace quendrel::res {

// A resource type or name: a 16-bit ordinal or a string. String names compare
// without regard to ASCII case, as resource compilers upper-case them.
struct NameOrId {
    bool isId = true;
    WORD id = 0;
    std::string name; // UTF-8, when !is_id

    static NameOrId ordinal(WORD value) { return NameOrId{true, value, {}}; }
    static NameOrId text(std::string value) { return NameOrId{false, 0, std::move(value)}; }
    // MAKEINTRESOURCE values become ordinals; "#123" means ordinal 123 as well.
    static NameOrId from(LPCSTR value);

    // No name at all: the empty string (a template with no menu or class).
    bool empty() const { return !isId && name.empty(); }
    bool matches(const NameOrId& other) const;
    friend bool operator==(const NameOrId& a, const NameOrId& b) { return a.matches(b); }
};

struct ResourceEntry {
    NameOrId type;
    NameOrId name;
    WORD language = 0;
    WORD memoryFlags = 0;
    DWORD dataVersion = 0;
    DWORD version = 0;
    DWORD characteristics = 0;
    // Points into the blob the entry was parsed from, which must outlive it.
    std::span<const std::uint8_t> data;
};

// Parses a whole .res image. Returns nothing when the image is malformed (an
// entry's header or data runs past the end). The empty entry that starts every
// .res file is dropped.
std::optional<std::vector<ResourceEntry>> parse_res_file(std::span<const std::uint8_t> blob);

} // namespace quendrel::res
