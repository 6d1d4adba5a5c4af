// WM_MOUSELEAVE: a window asks with TrackMouseEvent to hear once that the
// pointer left its client area. The window system follows the pointer as the
// desktop reports it, so the leave comes with the first report that finds the
// pointer elsewhere: over another window (a child included), over the frame,
// or off the desktop window.

#include "platform/core/debug_channel.h"
#include "platform/core/last_error.h"
#include "platform/core/require.h"
#include "platform/win/window_internal.h"

namespace quendrel::win {

namespace {

// Whether the pointer at `screen` is over the client area of `hwnd` itself,
// not of a child or another window above it.
bool over_client(HWND hwnd, POINT screen) {
    if (WindowFromPoint(screen) != hwnd) {
        return false;
    }
    POINT local = screen;
    ScreenToClient(hwnd, &local);
    RECT client;
    return GetClientRect(hwnd, &client) != FALSE && CRect(client).PtInRect(local) != FALSE;
}

void post_leave(State& s) {
    const HWND tracked = std::exchange(s.leaveTracked, nullptr);
    if (find(tracked) != nullptr) {
        post(tracked, WM_MOUSELEAVE, 0, 0);
    }
}

} // namespace

void pointer_moved(POINT screen) {
    auto& s = state();
    s.pointer = CPoint(screen);
    if (s.leaveTracked != nullptr && !over_client(s.leaveTracked, screen)) {
        post_leave(s);
    }
}

void pointer_left(HWND top) {
    auto& s = state();
    s.pointer.reset();
    if (s.leaveTracked != nullptr && root_of(s.leaveTracked) == top) {
        post_leave(s);
    }
}

} // namespace quendrel::win

using namespace quendrel::win;

BOOL TrackMouseEvent(LPTRACKMOUSEEVENT event) {
    QUENDREL_REQUIRE_OR_RETURN(Win, event != nullptr && event->cbSize == sizeof(TRACKMOUSEEVENT),
                               "TrackMouseEvent", "a TRACKMOUSEEVENT of its own size", FALSE);
    auto& s = state();
    if ((event->dwFlags & TME_QUERY) != 0) {
        const bool tracking = find(s.leaveTracked) != nullptr;
        event->dwFlags = tracking ? TME_LEAVE : 0;
        event->hwndTrack = tracking ? s.leaveTracked : nullptr;
        event->dwHoverTime = 0;
        return TRUE;
    }
    if ((event->dwFlags & (TME_HOVER | TME_NONCLIENT)) != 0) {
        QUENDREL_DEBUG_LOG(Win, "TrackMouseEvent: hover and non-client tracking not supported");
        SetLastError(ERROR_INVALID_FLAGS);
        return FALSE;
    }
    if (find(event->hwndTrack) == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if ((event->dwFlags & TME_LEAVE) == 0) {
        return TRUE;
    }
    if ((event->dwFlags & TME_CANCEL) != 0) {
        if (s.leaveTracked == event->hwndTrack) {
            s.leaveTracked = nullptr;
        }
        return TRUE;
    }
    s.leaveTracked = event->hwndTrack;
    // Asked while the pointer is elsewhere already: the leave is owed now.
    if (!s.pointer || !over_client(event->hwndTrack, *s.pointer)) {
        post_leave(s);
    }
    return TRUE;
}
