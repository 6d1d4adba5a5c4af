/*
 * Filters the process's Xlib errors: those on one quieted connection and BadWindow answers to
 * SendEvent are swallowed, the rest go to the earlier handler.
 */
#include "platform/backend/x11_error_guard.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>

namespace quendrel::backend {

namespace {

XErrorHandler g_previous = nullptr;
const void* g_quiet = nullptr;

int on_x_error(Display* display, XErrorEvent* error) {
    if (display == g_quiet ||
        x11_error_is_message_to_a_gone_window(error->request_code, error->error_code)) {
        return 0;
    }
    return g_previous != nullptr ? g_previous(display, error) : 0;
}

} // namespace

bool x11_error_is_message_to_a_gone_window(int requestCode, int errorCode) {
    return requestCode == X_SendEvent && errorCode == BadWindow;
}

void quiet_x11_errors_of(const void* display) {
    g_quiet = display;
}

void install_x11_error_guard() {
    // The initialiser runs once; a second XSetErrorHandler would return on_x_error itself as
    // g_previous, and forwarding would recurse without end.
    static const bool installed = [] {
        g_previous = XSetErrorHandler(on_x_error);
        return true;
    }();
    (void)installed;
}

} // namespace quendrel::backend
