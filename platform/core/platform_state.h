#pragma once
// The one owner of the platform's state. Every room keeps what it needs for
// the platform's life (tables, caches, queues) in one RoomState of its own,
// held in a slot of the current PlatformState. (What belongs to the process
// instead, such as window classes, is listed in docs/platform.md.) The owner
// decides when it all dies: close()
// lets every room release what needs the others (the window room destroys its
// windows while the framework's objects still exist), then the rooms are
// destroyed highest first, the backend last.
//
// The state belongs to the thread that created it: on_ui_thread() is the one
// compare every checked entry point makes (see thread_rule.h).

#include <array>
#include <cstddef>
#include <memory>
#include <thread>

#include "platform/core/mailbox.h"
#include "platform/core/upward_hooks.h"
#include "platform/core/verify.h"
#include "platform/core/win_types.h"

namespace quendrel::core {

// Rooms in the order they are built; they are destroyed in the reverse order.
// The backend's slot comes first so it outlives every window, object and font.
enum class Room : std::size_t { Desktop, Gfx, Res, Win, Dlg, Afx, Count };

class RoomState {
public:
    virtual ~RoomState() = default;
    // Called for every room, lowest first, before any room is destroyed: the
    // place to end what still needs the rooms above (windows, wrappers).
    virtual void close() {}
};

class PlatformState {
public:
    PlatformState();
    ~PlatformState();
    PlatformState(const PlatformState&) = delete;
    PlatformState& operator=(const PlatformState&) = delete;

    std::thread::id owner() const { return m_owner; }
    // The owner's thread as GetCurrentThreadId gives it (PostThreadMessage).
    DWORD owner_thread_id() const { return m_ownerId; }
    // The owner takes the state over on its own thread, before any other
    // thread may use it.
    void take_over_on_this_thread();

    // Messages from other threads; the one part they may touch.
    Mailbox& mailbox() { return m_mailbox; }

    RoomState* slot(Room room) const { return m_rooms[static_cast<std::size_t>(room)].get(); }
    void set_slot(Room room, std::unique_ptr<RoomState> state);

    // How the lower rooms reach the higher ones; set by the higher rooms.
    UpwardHooks& hooks() { return m_hooks; }

    // Closes every room, then destroys them highest first. Idempotent.
    void teardown();

private:
    std::thread::id m_owner;
    DWORD m_ownerId = 0;
    Mailbox m_mailbox;
    std::array<std::unique_ptr<RoomState>, static_cast<std::size_t>(Room::Count)> m_rooms;
    UpwardHooks m_hooks;
};

// The platform now in force, or null before the first use and after the
// owner has torn it down.
PlatformState* current_platform();

// Makes `state` the platform in force (null: none). The owner (CPlatform)
// calls it; whatever the program created before the owner existed (a global
// pen made by a static constructor) lives in an interim state that the owner
// adopts through take_interim_platform().
void install_platform(PlatformState* state);
std::unique_ptr<PlatformState> take_interim_platform();

// The platform in force, made on first use when there is none yet (drawing
// objects of static storage duration are created before main). Kept until an
// owner adopts it, or until the process exits.
PlatformState& platform_for_use();

// The hooks of the platform in force.
inline UpwardHooks& upward_hooks() {
    return platform_for_use().hooks();
}

// Every file of a room must name its slot's one type: a slot made as one
// type and read as another would be memory read wrongly.
template <class T> T* state_as(RoomState* state) {
    QUENDREL_VERIFY(state == nullptr || dynamic_cast<T*>(state) != nullptr,
                    "room_state: a room's slot is read as the type it was made as");
    return static_cast<T*>(state);
}

// A room's state in the current platform, made on first use.
template <class T> T& room_state(Room room) {
    PlatformState& platform = platform_for_use();
    if (RoomState* existing = platform.slot(room)) {
        return *state_as<T>(existing);
    }
    auto made = std::make_unique<T>();
    T& ref = *made;
    platform.set_slot(room, std::move(made));
    return ref;
}

// A room's state when one exists; null before first use or after teardown.
// Look-ups and releases use it, so that releasing a handle after the platform
// has gone does nothing instead of building a new platform.
template <class T> T* room_state_if_present(Room room) {
    PlatformState* platform = current_platform();
    return platform != nullptr ? state_as<T>(platform->slot(room)) : nullptr;
}

} // namespace quendrel::core
