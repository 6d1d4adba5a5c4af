/*
 * Decides which window gets the keyboard from three things: the current holder, one waiting window
 * and the set of keys held down. While a key is down, may_show and may_take leave their window
 * waiting, and key() hands it back on the release that empties the set.
 */
#include "platform/backend/desktop_focus.h"

namespace quendrel::backend {

bool DesktopFocus::may_show(HWND hwnd, bool neverActivates) {
    if (neverActivates || m_down.empty()) {
        return true;
    }
    // There is one waiting place: a later request replaces an earlier one.
    m_waiting = hwnd;
    return false;
}

HWND DesktopFocus::shown(HWND hwnd, bool neverActivates) {
    if (neverActivates) {
        return m_holder;
    }
    m_holder = hwnd;
    if (m_waiting == hwnd) {
        m_waiting = nullptr;
    }
    return nullptr;
}

bool DesktopFocus::may_take(HWND hwnd) {
    if (m_down.empty() || m_holder == hwnd) {
        m_holder = hwnd;
        return true;
    }
    m_waiting = hwnd;
    return false;
}

void DesktopFocus::gained(HWND hwnd, bool neverActivates) {
    if (!neverActivates) {
        m_holder = hwnd;
    }
}

HWND DesktopFocus::key(UINT code, bool down) {
    if (down) {
        m_down.insert(code);
        return nullptr;
    }
    // Releasing a key that was never seen going down is harmless, and also hands over the waiting
    // window if no other key is held.
    m_down.erase(code);
    if (!m_down.empty()) {
        return nullptr;
    }
    const HWND next = m_waiting;
    m_waiting = nullptr;
    return next;
}

void DesktopFocus::gone(HWND hwnd) {
    if (m_holder == hwnd) {
        m_holder = nullptr;
    }
    if (m_waiting == hwnd) {
        m_waiting = nullptr;
    }
}

} // namespace quendrel::backend
