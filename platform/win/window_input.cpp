// Desktop input becomes window messages, posted as input is on the original
// platform: the mouse to the capture or the window under the cursor (frame
// parts as WM_NC* messages), the keyboard to the focus window (or the active
// window when nothing has the focus), the wheel to the focus window too.
// Disabled windows get nothing; a click on one beeps and brings forward the
// window that disabled it.

#include "platform/core/debug_channel.h"
#include "platform/core/utf8.h"
#include "platform/win/window_internal.h"
#include "platform/win/window_limits.h"

#include <algorithm>
#include <cstdint>

namespace quendrel::win {

namespace {

constexpr UINT kMiddleDown = 0x0207;
constexpr UINT kMiddleUp = 0x0208;

UINT button_message(int button, bool down, bool client) {
    static constexpr UINT clientDown[] = {WM_LBUTTONDOWN, WM_RBUTTONDOWN, kMiddleDown};
    static constexpr UINT clientUp[] = {WM_LBUTTONUP, WM_RBUTTONUP, kMiddleUp};
    static constexpr UINT ncDown[] = {WM_NCLBUTTONDOWN, WM_NCRBUTTONDOWN, 0x00A7};
    static constexpr UINT ncUp[] = {WM_NCLBUTTONUP, WM_NCRBUTTONUP, 0x00A8};
    const int b = button < 0 || button > 2 ? 0 : button;
    if (client) {
        return down ? clientDown[b] : clientUp[b];
    }
    return down ? ncDown[b] : ncUp[b];
}

// Posts a message made from input; it carries the key state of its event.
void post_input(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    post(hwnd, message, wParam, lParam);
    MSG msg;
    msg.hwnd = hwnd;
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    state().keys.on_posted(msg);
}

WPARAM key_flags(UINT modifiers) {
    const auto& held = state().keys.async().down;
    WPARAM flags = 0;
    if (held[VK_LBUTTON]) {
        flags |= MK_LBUTTON;
    }
    if (held[VK_RBUTTON]) {
        flags |= MK_RBUTTON;
    }
    if (held[VK_MBUTTON]) {
        flags |= MK_MBUTTON;
    }
    if ((modifiers & kModShift) != 0) {
        flags |= MK_SHIFT;
    }
    if ((modifiers & kModControl) != 0) {
        flags |= MK_CONTROL;
    }
    return flags;
}

LPARAM pack(POINT p) {
    return MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y));
}

// The window a disabled window waits for: an enabled, visible window it owns.
HWND enabled_owned(HWND root) {
    for (HWND t : state().topLevels) {
        Window* w = find(t);
        if (w != nullptr && w->owner == root && (w->style & WS_VISIBLE) != 0 &&
            (w->style & WS_DISABLED) == 0) {
            return t;
        }
    }
    return nullptr;
}

void refuse(HWND hwnd) {
    MessageBeep(0);
    if (HWND modal = enabled_owned(root_of(hwnd))) {
        activate(modal, WA_ACTIVE);
    }
}

void mouse(const InputEvent& e) {
    auto& s = state();
    Window* top = find(e.window);
    if (top == nullptr) {
        return;
    }
    const bool down = e.kind == InputEvent::Kind::MouseDown;
    const bool up = e.kind == InputEvent::Kind::MouseUp;
    const POINT screen = top->rect.TopLeft() + CPoint(e.point);
    pointer_moved(screen);

    HWND target = s.capture;
    LRESULT hit = HTCLIENT;
    if (target == nullptr) {
        if (!top->rect.PtInRect(screen)) {
            return;
        }
        target = e.window;
        for (;;) {
            POINT local = screen;
            ScreenToClient(target, &local);
            HWND child = ChildWindowFromPoint(target, local);
            if (child == nullptr || child == target) {
                break;
            }
            target = child;
        }
        if (!enabled_chain(target)) {
            if (down) {
                refuse(target);
            }
            return;
        }
        const Window* root = find(root_of(target));
        if (down && root_of(target) != s.active && (root->exStyle & WS_EX_NOACTIVATE) == 0) {
            activate(root_of(target), WA_CLICKACTIVE);
            if (find(target) == nullptr) {
                return;
            }
        }
        hit = send(target, WM_NCHITTEST, 0, pack(screen));
        if (find(target) == nullptr) {
            return;
        }
    }
    const bool client = hit == HTCLIENT;
    UINT message = 0;
    if (down || up) {
        message = button_message(e.button, down, client);
    } else {
        message = client ? WM_MOUSEMOVE : WM_NCMOUSEMOVE;
    }
    if (client) {
        POINT local = screen;
        ScreenToClient(target, &local);
        post_input(target, message, key_flags(e.modifiers), pack(local));
    } else {
        post_input(target, message, static_cast<WPARAM>(hit), pack(screen));
    }
}

HWND keyboard_target() {
    auto& s = state();
    if (find(s.focus) != nullptr) {
        return s.focus;
    }
    return find(s.active) != nullptr ? s.active : nullptr;
}

// The wheel turns for the focus window (DefWindowProc hands it up to the
// parents), wherever the pointer is; the message carries the pointer on the
// screen.
void wheel(const InputEvent& e) {
    Window* top = find(e.window);
    if (top == nullptr) {
        return;
    }
    const POINT screen = top->rect.TopLeft() + CPoint(e.point);
    pointer_moved(screen);
    const HWND target = keyboard_target();
    if (target == nullptr || !enabled_chain(target)) {
        return;
    }
    const int delta = std::clamp(e.wheelDelta, -32768, 32767);
    const WPARAM wParam = MAKEWPARAM(static_cast<WORD>(key_flags(e.modifiers)),
                                     static_cast<WORD>(static_cast<std::int16_t>(delta)));
    post_input(target, WM_MOUSEWHEEL, wParam, pack(screen));
}

bool is_alt_combo(UINT modifiers) {
    return (modifiers & kModAlt) != 0 && (modifiers & kModControl) == 0;
}

void key(const InputEvent& e) {
    const HWND target = keyboard_target();
    if (target == nullptr) {
        return;
    }
    const bool down = e.kind == InputEvent::Kind::KeyDown;
    if (!enabled_chain(target)) {
        if (down) {
            refuse(target);
        }
        return;
    }
    const bool sys = is_alt_combo(e.modifiers) || e.vk == VK_MENU || e.vk == 0x79 /* F10 */;
    // Repeat count 1; bit 29 says Alt was held; bits 30-31 mark a release.
    LPARAM lParam = 1;
    if ((e.modifiers & kModAlt) != 0) {
        lParam |= LPARAM{1} << 29;
    }
    if (!down) {
        lParam |= LPARAM{3} << 30;
    }
    const UINT message = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
    post_input(target, message, e.vk, lParam);
    if (!down) {
        return;
    }
    // Characters the keyboard layer produces for keys the text input does not
    // report: control characters, and letters typed with Alt.
    if (sys && e.vk != VK_MENU) {
        UINT ch = 0;
        if (e.vk >= 'A' && e.vk <= 'Z') {
            ch = (e.modifiers & kModShift) != 0 ? e.vk : e.vk + ('a' - 'A');
        } else if ((e.vk >= '0' && e.vk <= '9') || e.vk == VK_SPACE) {
            ch = e.vk;
        }
        if (ch != 0) {
            post_input(target, WM_SYSCHAR, ch, lParam);
        }
        return;
    }
    UINT ch = 0;
    switch (e.vk) {
    case VK_RETURN:
        ch = '\r';
        break;
    case VK_ESCAPE:
        ch = 0x1B;
        break;
    case VK_TAB:
        ch = '\t';
        break;
    case VK_BACK:
        ch = '\b';
        break;
    default:
        if ((e.modifiers & kModControl) != 0 && e.vk >= 'A' && e.vk <= 'Z') {
            ch = e.vk - 'A' + 1;
        }
        break;
    }
    if (ch != 0) {
        post_input(target, WM_CHAR, ch, lParam);
    }
}

void text(const InputEvent& e) {
    if (is_alt_combo(e.modifiers)) {
        return; // WM_SYSCHAR came with the key
    }
    const HWND target = keyboard_target();
    if (target == nullptr || !enabled_chain(target)) {
        return;
    }
    const core::DecodedUtf8 typed = core::decode_utf8(e.text);
    if (typed.badBytes != 0) {
        QUENDREL_DEBUG_LOG(Win, "typed text with %zu bad UTF-8 byte(s) sent as U+FFFD",
                           typed.badBytes);
    }
    for (const char32_t cp : typed.codePoints) {
        post_input(target, WM_CHAR, cp, 1);
    }
}

} // namespace

void deliver_input(const InputEvent& e) {
    // The key state follows the desktop whether or not a window takes the
    // event.
    state().keys.on_event(e);
    Window* w = find(e.window);
    switch (e.kind) {
    case InputEvent::Kind::MouseMove:
    case InputEvent::Kind::MouseDown:
    case InputEvent::Kind::MouseUp:
        mouse(e);
        break;
    case InputEvent::Kind::Wheel:
        wheel(e);
        break;
    case InputEvent::Kind::Left:
        pointer_left(e.window);
        break;
    case InputEvent::Kind::KeyDown:
    case InputEvent::Kind::KeyUp:
        key(e);
        break;
    case InputEvent::Kind::Text:
        text(e);
        break;
    case InputEvent::Kind::Moved:
        if (w != nullptr && !w->is_child()) {
            w->rect = CRect(CPoint(held_coordinate(e.point.x), held_coordinate(e.point.y)),
                            w->rect.Size());
            const FrameInsets in = insets_of(*w);
            send(e.window, WM_MOVE, 0,
                 MAKELPARAM(static_cast<WORD>(w->rect.left + in.left),
                            static_cast<WORD>(w->rect.top + in.top)));
        }
        break;
    case InputEvent::Kind::Resized:
        if (w != nullptr && !w->is_child() && (w->style & WS_THICKFRAME) != 0) {
            // The desktop sized it by its border: the window follows as if
            // the program had sized it, and keeps at least its frame and a
            // pixel of client area.
            const FrameInsets in = insets_of(*w);
            const int width = std::max(e.point.x, in.left + in.right + 1);
            const int height = std::max(e.point.y, in.top + in.bottom + 1);
            SetWindowPos(e.window, nullptr, 0, 0, width, height,
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        break;
    case InputEvent::Kind::Minimized:
        set_iconic(e.window, true);
        break;
    case InputEvent::Kind::Restored:
        set_iconic(e.window, false);
        if (Window* again = find(e.window)) {
            again->imageDirty = true;
        }
        break;
    case InputEvent::Kind::Activated:
        // A desktop without a window manager hands the focus to every window
        // it shows, popup menus included; those never take the activation.
        if (w != nullptr && (w->exStyle & WS_EX_NOACTIVATE) == 0) {
            if ((w->style & WS_DISABLED) == 0) {
                activate(e.window, WA_ACTIVE);
            } else if (HWND modal = enabled_owned(e.window)) {
                activate(modal, WA_ACTIVE);
            }
        }
        break;
    case InputEvent::Kind::CloseAsked:
        if (w != nullptr) {
            if ((w->style & WS_DISABLED) == 0) {
                post(e.window, WM_SYSCOMMAND, SC_CLOSE, 0);
            } else {
                refuse(e.window);
            }
        }
        break;
    case InputEvent::Kind::Exposed:
        if (w != nullptr) {
            w->imageDirty = true;
        }
        break;
    }
}

} // namespace quendrel::win
