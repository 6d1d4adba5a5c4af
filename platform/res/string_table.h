#pragma once
// String tables (RT_STRING): strings are stored in blocks of sixteen, block
// id / 16 + 1 holding ids 16(b-1) ... 16(b-1)+15, each a counted UTF-16 string.
// Strings come back as UTF-8, the program's text encoding.

#include "platform/core/win_types.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace quendrel::res {

// String `index` (0...15) of one block's data; nothing when the block is short.
// An empty slot reads as an empty string.
std::optional<std::string> string_from_block(std::span<const std::uint8_t> block, unsigned index);

// String `id` from the program's resources; nothing when it is absent or empty
// (an empty slot and a missing string are the same to a resource compiler).
std::optional<std::string> load_string(UINT id, WORD language = 0);

} // namespace quendrel::res
