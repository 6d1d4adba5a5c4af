#pragma once
// Every way a lower room of the platform calls a higher one, in one place.
// Lower rooms never include higher ones; where they must reach up, they call
// one of these, which the higher room set. Each is empty until set, and every
// caller copes with an empty one (the behaviour without the higher room).
//
//   from win (window system)       to      set by
//   nextCreate   a window exists, before its first message   afx CWnd::CreateEx, afx CDialog
//   windowMenu   the window menu is asked for                 dlg (window_menu.cpp)
//   move         SC_MOVE (a keyboard move) is asked for       dlg (window_menu.cpp)
//   from gfx (drawing)
//   handleReleased  a drawing handle stopped naming an object afx (handle_maps.cpp)
//
// Message filters (win::add_message_filter) are not hooks of this kind: they
// are the loop's own chain, which the dialogs and the framework join and leave.
// Per-window data of the higher rooms needs no hook: it is attached to the
// window itself (win::WindowData) and dies with it.

#include "platform/core/geometry.h"
#include "platform/core/win_types.h"

#include <functional>

namespace quendrel::core {

struct UpwardHooks {
    std::function<void(HWND)> nextCreate; // one-shot: cleared when it has run
    std::function<void(HWND hwnd, POINT screenPoint, bool byKeyboard)> windowMenu;
    std::function<void(HWND hwnd)> move;
    void (*handleReleased)(void* handle) = nullptr;
};

} // namespace quendrel::core
