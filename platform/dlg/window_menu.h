#pragma once
// The window menu (system menu) every window with WS_SYSMENU has, the popup
// menus the platform draws and tracks, and the keyboard move of SC_MOVE.

#include "platform/core/geometry.h"
#include "platform/core/win_types.h"

namespace quendrel::dlg {

inline constexpr const char* kMenuClass = "#32768";

// Connects the window system's window-menu and move hooks and registers the
// popup class. Safe to call again (after a window-system reset too).
void install_window_menu();

// The window's menu, made on first request with the platform's own items for
// the window's style; null without WS_SYSMENU. `revert` drops the window's
// copy (and its appended items) and returns null, as GetSystemMenu(TRUE) does.
HMENU system_menu(HWND hwnd, bool revert = false);

// Shows `menu` at `screen` and tracks it by mouse and keyboard until an item
// is chosen (its identifier is returned) or the menu is dismissed (0).
// `keyboard` highlights the first item at once.
UINT track_popup_menu(HMENU menu, POINT screen, HWND owner, bool keyboard);

// Opens the window menu of `hwnd` below its caption icon (or at `screen` for a
// mouse click) and sends the chosen command as WM_SYSCOMMAND.
void open_window_menu(HWND hwnd, POINT screen, bool byKeyboard);

// The popup shown by the innermost tracking, or null.
HWND tracked_menu_window();

// True while a popup menu is tracked or a keyboard move runs: their loops own
// the keyboard, so the dialog keyboard interface stands aside meanwhile.
bool menu_loop_active();

// Moves a top-level window with the arrow keys (8 pixels a press) until Enter
// keeps the place or Escape puts it back.
void keyboard_move(HWND hwnd);
inline constexpr int kKeyboardMoveStep = 8;

} // namespace quendrel::dlg

// The public face.
HMENU GetSystemMenu(HWND hwnd, BOOL revert);
// With TPM_RETURNCMD the chosen identifier is returned; otherwise it is sent
// to `owner` as WM_COMMAND and TRUE returned.
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner,
                    const RECT* ignored);
