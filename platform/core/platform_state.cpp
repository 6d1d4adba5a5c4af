#include "platform/core/platform_state.h"

#include "platform/core/thread_rule.h"

#include <atomic>

namespace quendrel::core {
namespace {

// Read by the thread check on every thread, written only by the owner's thread
// while no other thread may use the platform (before its workers start, after
// they are joined).
constinit std::atomic<PlatformState*> g_current{nullptr};

// The state made by a use before any owner existed. Constant-initialised, so
// it is destroyed after every object of static storage duration that was
// constructed at run time: their destructors find it still there, or find no
// platform at all.
struct Interim {
    std::unique_ptr<PlatformState> state;
    ~Interim() {
        if (state && g_current.load() == state.get()) {
            g_current.store(nullptr);
        }
        state.reset();
    }
};
constinit Interim g_interim;

} // namespace

PlatformState::PlatformState() {
    take_over_on_this_thread();
}

void PlatformState::take_over_on_this_thread() {
    m_owner = std::this_thread::get_id();
    m_ownerId = GetCurrentThreadId();
}

PlatformState::~PlatformState() {
    teardown();
}

void PlatformState::set_slot(Room room, std::unique_ptr<RoomState> state) {
    m_rooms[static_cast<std::size_t>(room)] = std::move(state);
}

void PlatformState::teardown() {
    for (auto& room : m_rooms) {
        if (room) {
            room->close();
        }
    }
    // Highest first. A room is taken out of its slot before it is destroyed,
    // so what its destructor releases finds the room gone, not half-destroyed;
    // a room remade meanwhile is destroyed on the next pass.
    bool any = true;
    while (any) {
        any = false;
        for (auto it = m_rooms.rbegin(); it != m_rooms.rend(); ++it) {
            if (std::unique_ptr<RoomState> room = std::move(*it)) {
                any = true;
                room.reset();
            }
        }
    }
}

PlatformState* current_platform() {
    return g_current.load(std::memory_order_acquire);
}

void install_platform(PlatformState* state) {
    g_current.store(state, std::memory_order_release);
}

std::unique_ptr<PlatformState> take_interim_platform() {
    return std::move(g_interim.state);
}

PlatformState& platform_for_use() {
    if (PlatformState* state = current_platform()) {
        return *state;
    }
    if (!g_interim.state) {
        g_interim.state = std::make_unique<PlatformState>();
    }
    install_platform(g_interim.state.get());
    return *g_interim.state;
}

} // namespace quendrel::core
