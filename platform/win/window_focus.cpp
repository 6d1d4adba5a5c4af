// The keyboard focus, the mouse capture and the active top-level window.

#include "platform/win/window_internal.h"

#include <algorithm>

namespace quendrel::win {

// Moves activation to hwnd, or to no window when it is null, and tells the loser before the
// winner. Callers pass a root window, as hwnd goes into the list of top-level windows.
void activate(HWND hwnd, UINT how) {
    auto& s = state();
    const HWND old = s.active;
    if (old == hwnd) {
        return;
    }
    // The state changes before any message goes out, so handlers already see the new active
    // window, and a nested call for the same one returns at once.
    s.active = hwnd;
    if (hwnd != nullptr) {
        auto& tops = s.topLevels;
        // Removed and appended again, so the window is listed once and the most recently activated
        // one comes last.
        tops.erase(std::remove(tops.begin(), tops.end(), hwnd), tops.end());
        tops.push_back(hwnd);
        active_backend().raise_window(hwnd);
    }
    if (find(old) != nullptr) {
        invalidate_frame(old);
        send(old, WM_NCACTIVATE, FALSE, 0);
        send(old, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(hwnd));
    }
    // The handlers of the old window may have destroyed this one or activated another; then it
    // must not be told that it is active.
    if (find(hwnd) != nullptr && s.active == hwnd) {
        invalidate_frame(hwnd);
        send(hwnd, WM_NCACTIVATE, TRUE, 0);
        send(hwnd, WM_ACTIVATE, MAKEWPARAM(static_cast<WORD>(how), IsIconic(hwnd) ? 1 : 0),
             reinterpret_cast<LPARAM>(old));
    }
}

// Drops each reference to the handle from the shared state and sends nothing, so no message goes
// to the window through it.
void forget_window(HWND hwnd) {
    auto& s = state();
    if (s.focus == hwnd) {
        s.focus = nullptr;
    }
    if (s.capture == hwnd) {
        s.capture = nullptr;
    }
    if (s.active == hwnd) {
        s.active = nullptr;
    }
    if (s.hover == hwnd) {
        s.hover = nullptr;
    }
    if (s.leaveTracked == hwnd) {
        s.leaveTracked = nullptr;
    }
}

} // namespace quendrel::win

using namespace quendrel::win;

HWND SetFocus(HWND hwnd) {
    QUENDREL_UI_THREAD_OR_RETURN("SetFocus", nullptr);
    auto& s = state();
    const HWND old = s.focus;
    if (hwnd != nullptr) {
        if (find(hwnd) == nullptr) {
            return nullptr;
        }
        if (hwnd == old) {
            return old;
        }
        const HWND root = root_of(hwnd);
        // Activation comes before the focus change, and its handlers can move the focus or destroy
        // hwnd, hence the fresh checks that follow.
        if (root != s.active) {
            activate(root, WA_ACTIVE);
            if (find(hwnd) == nullptr) {
                return nullptr;
            }
        }
        // A handler has already put the focus here; going on would send the focus messages twice.
        if (s.focus == hwnd) {
            return old;
        }
    }
    // Can differ from old. With the focus on A, focusing B under an inactive root R may first give
    // it to R, by the default WM_ACTIVATE handling. Then R gets WM_KILLFOCUS here, while the
    // caller still gets A back.
    const HWND previous = s.focus;
    s.focus = hwnd;
    if (find(previous) != nullptr) {
        send(previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
    }
    // The WM_KILLFOCUS handler may have moved the focus on or destroyed the window.
    if (hwnd != nullptr && s.focus == hwnd && find(hwnd) != nullptr) {
        send(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
    }
    return old;
}

HWND GetFocus() {
    QUENDREL_UI_THREAD_OR_RETURN("GetFocus", nullptr);
    return state().focus;
}

HWND SetCapture(HWND hwnd) {
    QUENDREL_UI_THREAD_OR_RETURN("SetCapture", nullptr);
    auto& s = state();
    const HWND old = s.capture;
    // A handle that finds no window leaves the capture where it is; giving it up is done by
    // ReleaseCapture.
    if (find(hwnd) == nullptr) {
        return old;
    }
    s.capture = hwnd;
    if (old != nullptr && old != hwnd && find(old) != nullptr) {
        send(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
    }
    return old;
}

BOOL ReleaseCapture() {
    QUENDREL_UI_THREAD_OR_RETURN("ReleaseCapture", FALSE);
    auto& s = state();
    const HWND old = s.capture;
    // Cleared before the message, so a handler that calls ReleaseCapture again finds no holder and
    // sends nothing more.
    s.capture = nullptr;
    if (old != nullptr && find(old) != nullptr) {
        send(old, WM_CAPTURECHANGED, 0, 0);
    }
    return TRUE;
}

HWND GetCapture() {
    QUENDREL_UI_THREAD_OR_RETURN("GetCapture", nullptr);
    return state().capture;
}

HWND SetActiveWindow(HWND hwnd) {
    QUENDREL_UI_THREAD_OR_RETURN("SetActiveWindow", nullptr);
    const HWND old = state().active;
    // A child's handle activates its root. The earlier active window is returned, which can be
    // null even though the activation took place.
    const HWND root = root_of(hwnd);
    if (root == nullptr) {
        return nullptr;
    }
    activate(root, WA_ACTIVE);
    return old;
}

HWND GetActiveWindow() {
    QUENDREL_UI_THREAD_OR_RETURN("GetActiveWindow", nullptr);
    return state().active;
}

HWND GetForegroundWindow() {
    QUENDREL_UI_THREAD_OR_RETURN("GetForegroundWindow", nullptr);
    return state().active;
}

BOOL SetForegroundWindow(HWND hwnd) {
    return SetActiveWindow(hwnd) != nullptr || GetActiveWindow() == root_of(hwnd) ? TRUE : FALSE;
}

BOOL MessageBeep(UINT) {
    QUENDREL_UI_THREAD_OR_RETURN("MessageBeep", FALSE);
    active_backend().beep();
    return TRUE;
}
