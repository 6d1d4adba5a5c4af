/*
 * Writes one title into two window properties, the UTF-8 bytes unchanged and a Latin-1 reduction,
 * replacing what either held.
 */
#include "platform/backend/x11_window_title.h"

#include "platform/core/utf8.h"

#include <X11/Xatom.h>

namespace quendrel::backend {

std::string latin1_title(std::string_view utf8) {
    std::string latin1;
    for (const char32_t c : core::decode_utf8(utf8).codePoints) {
        // Latin-1 is the first 256 code points, so the cast suffices: U+00E9 becomes byte 0xE9,
        // while U+20AC becomes '?'.
        latin1 += c <= 0xFF && c != core::kReplacementCharacter ? static_cast<char>(c) : '?';
    }
    return latin1;
}

void set_x11_window_title(Display* display, Window window, std::string_view utf8) {
    const auto set = [&](Atom property, Atom type, std::string_view bytes) {
        XChangeProperty(display, window, property, type, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(bytes.data()),
                        static_cast<int>(bytes.size()));
    };
    set(XInternAtom(display, "_NET_WM_NAME", False), XInternAtom(display, "UTF8_STRING", False),
        utf8);
    set(XA_WM_NAME, XA_STRING, latin1_title(utf8));
    // XChangeProperty only queues its request in Xlib's buffer.
    XFlush(display);
}

} // namespace quendrel::backend
