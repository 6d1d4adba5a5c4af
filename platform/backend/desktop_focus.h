#pragma once
// Which desktop window has the keyboard, as a backend hands it out.
//
// The window system routes keys to its own focus whichever desktop window
// they arrive through; the desktop's keyboard matters to the desktop and to
// tools that send keys to a window (automation, accessibility). Such a tool
// types a key when its target has the keyboard and only posts it to the
// window otherwise, so a key typed before the keyboard moved and released
// after stays held on the desktop and repeats into the next window. Two rules
// keep a key's press and its release on one desktop window:
// - a window that never activates (a menu) never keeps the keyboard, though a
//   desktop without a window manager gives it to every window it shows;
// - while a key is held the keyboard stays where it is: a window that would
//   take it (shown, brought forward) waits for the last key's release.

#include "platform/core/win_types.h"

#include <set>

namespace quendrel::backend {

class DesktopFocus {
public:
    // Whether `hwnd` may be shown now; if not, key() returns it once no key
    // is held.
    bool may_show(HWND hwnd, bool neverActivates);
    // `hwnd` was shown, and may have taken the keyboard on the way. Returns
    // the window that must have it back now, or null when it keeps it.
    HWND shown(HWND hwnd, bool neverActivates);
    // Whether `hwnd` may take the keyboard now; if not, key() returns it once
    // no key is held.
    bool may_take(HWND hwnd);
    // The desktop moved the keyboard itself (a click, a window manager).
    void gained(HWND hwnd, bool neverActivates);
    // A key the desktop reported, by a code of its own. Returns the window
    // waiting to be shown or to take the keyboard, once the last key held is
    // released; null otherwise.
    HWND key(UINT code, bool down);
    void gone(HWND hwnd);

    HWND holder() const { return m_holder; }

private:
    HWND m_holder = nullptr;
    HWND m_waiting = nullptr;
    std::set<UINT> m_down;
};

} // namespace quendrel::backend
