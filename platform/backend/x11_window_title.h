#pragma once
// A window's title on X11, as window managers and tools read it: UTF-8 in
// _NET_WM_NAME, and WM_NAME in Latin-1 for those that know only that. SDL
// 2.26 writes _NET_WM_NAME only when the title converts to the process's
// locale: in the C locale a title with a character beyond ASCII leaves it as
// it was, and WM_NAME gets the UTF-8 bytes as if they were Latin-1.

#include <X11/Xlib.h>

#include <string>
#include <string_view>

namespace quendrel::backend {

// Sets both titles of `window` to `utf8` and sends them on.
void set_x11_window_title(Display* display, Window window, std::string_view utf8);

// The title for WM_NAME: each character that Latin-1 has, and '?' for each
// other (and for bytes that are not UTF-8).
std::string latin1_title(std::string_view utf8);

} // namespace quendrel::backend
