#pragma once
// The keyboard and mouse-button state behind GetKeyState and
// GetAsyncKeyState, kept by the window system from the backend's own input
// events rather than by snooping messages, so a key-up that no window (or no
// filter) gets to see still releases its key.
//
// Two views, as on the original platform: the asynchronous one follows the
// desktop as events arrive; the synchronous one is the state as of the input
// message being handled. Each input message carries a copy of the
// asynchronous state taken when its event arrived; retrieving the message
// makes that copy current. Input that produces no message is seen by the next
// input message retrieved, and once the queue has drained the synchronous view
// catches up with the asynchronous one.

#include "platform/core/win_types.h"

#include <bitset>
#include <cstdint>
#include <deque>

struct MSG;

namespace quendrel::win {

struct InputEvent;

struct KeyTable {
    std::bitset<256> down;
    std::bitset<256> toggled; // only the lock keys ever toggle

    // The original platform's encoding: high bit down, low bit toggled.
    SHORT word(int vk) const;
};

class KeyState {
public:
    // An event from the backend, before its messages are posted.
    void on_event(const InputEvent& event);
    // After `on_event`, for each message the event posted: the message
    // carries the state as it is now.
    void on_posted(const MSG& msg);
    // A posted message leaves the queue to be handled.
    void on_retrieved(const MSG& msg);
    // The queue holds no more posted messages.
    void on_drained();

    const KeyTable& async() const { return m_async; }
    const KeyTable& sync() const { return m_sync; }

private:
    struct Pending {
        HWND hwnd;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        KeyTable keys;
    };
    KeyTable m_async;
    KeyTable m_sync;
    std::deque<Pending> m_pending; // input messages still queued, oldest first
};

} // namespace quendrel::win
