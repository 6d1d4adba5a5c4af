#include "platform/win/key_state.h"

#include "platform/core/win_constants.h"
#include "platform/win/win_user.h"
#include "platform/win/window_internal.h"

#include <algorithm>

namespace quendrel::win {

namespace {

bool in_table(int vk) {
    return vk > 0 && vk < 256;
}

UINT button_key(int button) {
    switch (button) {
    case 1:
        return VK_RBUTTON;
    case 2:
        return VK_MBUTTON;
    default:
        return VK_LBUTTON;
    }
}

// The keys whose state every key event reports along with its own key.
struct ReportedKey {
    UINT vk;
    UINT modifier;
};
constexpr ReportedKey kHeldKeys[] = {
    {VK_SHIFT, kModShift}, {VK_CONTROL, kModControl}, {VK_MENU, kModAlt}};
constexpr ReportedKey kLockKeys[] = {
    {VK_CAPITAL, kModCapsLock}, {VK_NUMLOCK, kModNumLock}, {VK_SCROLL, kModScrollLock}};

bool is_input_message(UINT message) {
    return (message >= WM_KEYDOWN && message <= WM_SYSCHAR) ||
           (message >= WM_MOUSEMOVE && message <= 0x020E) ||
           (message >= WM_NCMOUSEMOVE && message <= 0x00AD);
}

} // namespace

SHORT KeyTable::word(int vk) const {
    if (!in_table(vk)) {
        return 0;
    }
    const auto i = static_cast<std::size_t>(vk);
    return static_cast<SHORT>((down[i] ? 0x8000 : 0) | (toggled[i] ? 1 : 0));
}

void KeyState::on_event(const InputEvent& e) {
    switch (e.kind) {
    case InputEvent::Kind::KeyDown:
    case InputEvent::Kind::KeyUp: {
        const bool press = e.kind == InputEvent::Kind::KeyDown;
        if (in_table(static_cast<int>(e.vk))) {
            m_async.down[e.vk] = press;
        }
        // A key event reports which modifiers are held at its moment, so a
        // release that arrived while nothing was listening cannot leave one
        // held; the event's own key is decided by the event itself.
        for (const ReportedKey& k : kHeldKeys) {
            if (k.vk != e.vk) {
                m_async.down[k.vk] = (e.modifiers & k.modifier) != 0;
            }
        }
        // The lock keys' toggles are the desktop's, not counted here.
        for (const ReportedKey& k : kLockKeys) {
            m_async.toggled[k.vk] = (e.modifiers & k.modifier) != 0;
        }
        break;
    }
    case InputEvent::Kind::MouseDown:
    case InputEvent::Kind::MouseUp:
        m_async.down[button_key(e.button)] = e.kind == InputEvent::Kind::MouseDown;
        break;
    default:
        break;
    }
}

void KeyState::on_posted(const MSG& msg) {
    m_pending.push_back({msg.hwnd, msg.message, msg.wParam, msg.lParam, m_async});
}

void KeyState::on_retrieved(const MSG& msg) {
    if (!is_input_message(msg.message)) {
        return;
    }
    // Messages of a destroyed window left the queue without being retrieved;
    // their copies are passed over here.
    const auto it = std::find_if(m_pending.begin(), m_pending.end(), [&](const Pending& p) {
        return p.hwnd == msg.hwnd && p.message == msg.message && p.wParam == msg.wParam &&
               p.lParam == msg.lParam;
    });
    if (it == m_pending.end()) {
        return; // posted by the program itself: no input behind it
    }
    m_sync = it->keys;
    m_pending.erase(m_pending.begin(), it + 1);
}

void KeyState::on_drained() {
    m_sync = m_async;
    m_pending.clear();
}

} // namespace quendrel::win

using namespace quendrel::win;

SHORT GetKeyState(int virtualKey) {
    return state().keys.sync().word(virtualKey);
}

SHORT GetAsyncKeyState(int virtualKey) {
    // Only the high bit: the low bit's "pressed since the last call" is not
    // kept, as it is unreliable on the original platform too.
    return static_cast<SHORT>(state().keys.async().word(virtualKey) & 0x8000);
}
