#pragma once
// Messages posted from threads other than the platform's, on their way to its
// queue. The only part of the platform other threads touch: posting takes a
// lock, appends, and wakes the loop once until the loop next takes the mail
// (a wake is a pending event of the backend, not a signal that can be missed:
// a loop about to wait returns at once). The loop takes everything at the start
// of each turn, in the order it was posted.

#include "platform/core/win_types.h"

#include <deque>
#include <functional>
#include <mutex>

namespace quendrel::core {

// One posted message, as the poster gave it (the loop stamps the time).
struct PostedMessage {
    HWND hwnd = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

class Mailbox {
public:
    // Any thread.
    void post(const PostedMessage& msg) {
        std::lock_guard lock(m_mutex);
        m_messages.push_back(msg);
        wake_locked();
    }
    void wake() {
        std::lock_guard lock(m_mutex);
        wake_locked();
    }

    // The platform's thread: moves everything posted so far to the end of
    // `out`; true when there was any.
    bool take(std::deque<PostedMessage>& out) {
        std::lock_guard lock(m_mutex);
        m_wakePending = false;
        if (m_messages.empty()) {
            return false;
        }
        out.insert(out.end(), m_messages.begin(), m_messages.end());
        m_messages.clear();
        return true;
    }
    // The platform's thread: what wakes its loop (the backend's wake), or
    // nothing. Called with the lock held, so it must not post.
    void set_waker(std::function<void()> waker) {
        std::lock_guard lock(m_mutex);
        m_waker = std::move(waker);
        m_wakePending = false;
    }

private:
    void wake_locked() {
        if (!m_wakePending && m_waker) {
            m_wakePending = true;
            m_waker();
        }
    }

    std::mutex m_mutex;
    std::deque<PostedMessage> m_messages;
    std::function<void()> m_waker;
    bool m_wakePending = false;
};

} // namespace quendrel::core
