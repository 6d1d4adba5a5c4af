/*
 * Creates and destroys a window, then sends a client message to its stale id, so that Xlib's error
 * handler is called before the function returns.
 */
#include "tests/backend/x11_gone_window.h"

#include <gtest/gtest.h>

// After GoogleTest, whose names Xlib's macros (None, Bool) would replace.
#include <X11/Xlib.h>

void send_message_to_a_gone_window(const std::string& display) {
    Display* connection = XOpenDisplay(display.c_str());
    // A failure returns from this helper only; the caller carries on unless it checks.
    ASSERT_NE(connection, nullptr) << display;
    const Window gone =
        XCreateSimpleWindow(connection, DefaultRootWindow(connection), 0, 0, 10, 10, 0, 0, 0);
    XDestroyWindow(connection, gone);
    XSync(connection, False);
    XEvent message{};
    message.xclient.type = ClientMessage;
    message.xclient.window = gone;
    message.xclient.format = 8;
    XSendEvent(connection, gone, False, NoEventMask, &message);
    XSync(connection, False);
    XCloseDisplay(connection);
}
