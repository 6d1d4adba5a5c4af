#pragma once
// CReadPacer: lets an input's thread wait, after a read, until its consumer
// asks for more (Nudge), so that a fast or a slow stream alike is read a
// batch at a time instead of a wake per write. A consumer that wakes anyway
// at its own pace (a chart's step) saves the reader a timer of its own, and
// a thread woken by one that has just run costs far less than one woken by a
// timer from sleep. The wait has a limit of its own for when the consumer
// does not run (a modal box). CPacedInput is what the window holds of such
// an input: the nudge, and the stop before its feeds go.

#include <chrono>
#include <condition_variable>
#include <mutex>

class CPacedInput {
public:
    virtual ~CPacedInput() = default;
    // Any thread: the consumer is ready for what has come.
    virtual void Nudge() = 0;
    // Ends the input's thread; the sink hears no more after this returns.
    virtual void Stop() = 0;
};

class CReadPacer {
public:
    // Any thread: a wait going on ends now, and the next ends at once.
    void Nudge() {
        {
            std::lock_guard lock(m_mutex);
            m_nudged = true;
        }
        m_wake.notify_one();
    }

    // Any thread: every wait from now on ends at once, returning false.
    void Stop() {
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_one();
    }

    // The input's thread, before a read: a nudge from before it is answered by it.
    void ForgetNudge() {
        std::lock_guard lock(m_mutex);
        m_nudged = false;
    }

    // The input's thread, after a read: waits for a nudge, at most `limit`.
    // False when stopped.
    bool WaitForNudge(std::chrono::milliseconds limit) {
        std::unique_lock lock(m_mutex);
        m_wake.wait_for(lock, limit, [&] { return m_nudged || m_stopping; });
        return !m_stopping;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_nudged = false;   // under m_mutex
    bool m_stopping = false; // under m_mutex
};
