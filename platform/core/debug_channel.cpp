/*
 * Turns the list in the environment into a mask of rooms and writes prefixed lines to stderr. The
 * unread mark has every bit set, so the inline check lets any room through to the slow one, which
 * parses the variable, stores the mask and tests the bit again. Rereading only puts the mark back.
 */
#include "platform/core/debug_channel.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string_view>

namespace quendrel::core {

namespace {

// In the order of DebugRoom: an index here is also the bit number, so "gdi,res" parses to 1 | 4 =
// 5.
constexpr std::string_view kRoomNames[] = {"gdi", "win", "res", "dlg", "file"};

unsigned parse_rooms(const char* value) {
    if (value == nullptr) {
        return 0;
    }
    unsigned rooms = 0;
    std::string_view rest(value);
    while (!rest.empty()) {
        const std::size_t comma = rest.find(',');
        const std::string_view word = rest.substr(0, comma);
        if (word == "all") {
            // Five names give 31, which cannot be mistaken for kDebugUnread.
            rooms = (1u << std::size(kRoomNames)) - 1;
        }
        for (std::size_t i = 0; i < std::size(kRoomNames); ++i) {
            if (word == kRoomNames[i]) {
                rooms |= 1u << i;
            }
        }
        // After the last word comma is npos, and npos + 1 wraps to 0: substr would return the same
        // word forever.
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    }
    return rooms;
}

} // namespace

namespace detail {

bool debug_room_on_slow(DebugRoom room) {
    unsigned rooms = g_debugRooms.load(std::memory_order_relaxed);
    if (rooms == kDebugUnread) {
        rooms = parse_rooms(std::getenv("QUENDREL_DEBUG"));
        g_debugRooms.store(rooms, std::memory_order_relaxed);
    }
    return (rooms & (1u << static_cast<unsigned>(room))) != 0;
}

void debug_print(DebugRoom room, const char* format, ...) {
    // One write per line, so lines from different threads do not interleave.
    char line[512];
    const int prefix = std::snprintf(
        line, sizeof line, "quendrel[%s]: ", kRoomNames[static_cast<unsigned>(room)].data());
    va_list args;
    va_start(args, format);
    const int body = std::vsnprintf(
        line + prefix, sizeof line - static_cast<std::size_t>(prefix) - 1, format, args);
    va_end(args);
    std::size_t length =
        static_cast<std::size_t>(prefix) + (body < 0 ? 0 : static_cast<std::size_t>(body));
    // vsnprintf returns the uncut length, so it is held to 510, leaving room for the newline.
    length = std::min(length, sizeof line - 2);
    line[length++] = '\n';
    std::fwrite(line, 1, length, stderr);
}

} // namespace detail

void reread_debug_rooms() {
    detail::g_debugRooms.store(detail::kDebugUnread, std::memory_order_relaxed);
}

} // namespace quendrel::core
