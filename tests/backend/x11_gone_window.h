#pragma once
// Xlib on its own, kept apart: its macros (None, Bool, BOOL…) clash with the
// platform's names.

#include <string>

// Sends a message, over a connection of its own, to a window that connection
// has just destroyed, and waits for the server's answer (BadWindow).
void send_message_to_a_gone_window(const std::string& display);
