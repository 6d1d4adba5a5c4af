#pragma once
// Where the platform approximates or refuses (a dashed pen drawn solid, a
// stale handle, an unknown resource), it says so on stderr when asked to:
// QUENDREL_DEBUG names the rooms to hear from, comma-separated (gdi, win,
// res, dlg, file, or all), and is read once, at the first message. A line reads
//     quendrel[gdi]: dashed pen drawn solid
// With the variable unset a message costs one well-predicted branch.

#include <atomic>

namespace quendrel::core {

enum class DebugRoom : unsigned { Gdi, Win, Res, Dlg, File };

namespace detail {
// The rooms switched on, one bit each; kDebugUnread until the variable has
// been read. Constant-initialised, so it is right even for static
// constructors that run before anything else.
inline constexpr unsigned kDebugUnread = ~0u;
inline std::atomic<unsigned> g_debugRooms{kDebugUnread};
bool debug_room_on_slow(DebugRoom room);
[[gnu::format(printf, 2, 3)]] void debug_print(DebugRoom room, const char* format, ...);
} // namespace detail

inline bool debug_room_on(DebugRoom room) {
    const unsigned rooms = detail::g_debugRooms.load(std::memory_order_relaxed);
    return (rooms & (1u << static_cast<unsigned>(room))) != 0 && detail::debug_room_on_slow(room);
}

// Reads QUENDREL_DEBUG again (tests change it).
void reread_debug_rooms();

} // namespace quendrel::core

// printf-style; the arguments are evaluated only when the room is on.
#define QUENDREL_DEBUG_LOG(room, ...)                                                              \
    (::quendrel::core::debug_room_on(::quendrel::core::DebugRoom::room)                            \
         ? ::quendrel::core::detail::debug_print(::quendrel::core::DebugRoom::room, __VA_ARGS__)   \
         : static_cast<void>(0))
