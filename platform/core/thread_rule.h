#pragma once
// The thread rule: the platform belongs to the thread that created it. Only
// PostMessage, PostThreadMessage and AfxWakeLoop may be called from another
// thread; every other entry point checks, with one compare of thread ids,
// where calls enter the platform (window and handle look-ups, the creating
// calls). A call from another thread
//  - with the checks on (QUENDREL_CHECKS) stops the program with a message
//    naming the call and both threads;
//  - in a release build does nothing and returns its failure value, with the
//    last error ERROR_INVALID_THREAD_ID.

#include "platform/core/platform_state.h"
#include "platform/core/win_types.h"

// The calling thread's system-wide id (what PostThreadMessage takes).
DWORD GetCurrentThreadId();

namespace quendrel::core {

// True on the platform's thread, and on any thread while no platform exists.
inline bool on_ui_thread() {
    const PlatformState* platform = current_platform();
    return platform == nullptr || platform->owner() == std::this_thread::get_id();
}

// Reports a call from the wrong thread: stops with the checks on, otherwise
// sets the last error. `call` names the entry point.
void wrong_thread(const char* call);

// The look-ups' form of the check, naming the function that looked up.
inline bool ui_thread_or_fail(const char* where = __builtin_FUNCTION()) {
    if (on_ui_thread()) [[likely]] {
        return true;
    }
    wrong_thread(where);
    return false;
}

} // namespace quendrel::core

// Returns `failure` from the enclosing function when called off the UI thread
// (after stopping the program, with the checks on). `call` names the entry
// point in the message: "CStripChartCtrl::PushSample".
#define QUENDREL_UI_THREAD_OR_RETURN(call, failure)                                                \
    do {                                                                                           \
        if (!::quendrel::core::on_ui_thread()) [[unlikely]] {                                      \
            ::quendrel::core::wrong_thread(call);                                                  \
            return failure;                                                                        \
        }                                                                                          \
    } while (false)
