#pragma once
// The built-in control classes "Button" (push buttons) and "Static" (text,
// icons, frames and rectangles), registered with the window system by
// register_control_classes (dialog creation does it on first use).

#include "platform/core/win_types.h"

namespace quendrel::dlg {

inline constexpr const char* kButtonClass = "Button";
inline constexpr const char* kStaticClass = "Static";

// Safe to call any number of times; registers what is not yet registered.
void register_control_classes();

LRESULT button_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT static_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// True for a window of class "Button" with a push-button style.
bool is_push_button(HWND hwnd);

} // namespace quendrel::dlg
