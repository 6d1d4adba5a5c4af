#pragma once
// Centring a window, by the one rule that the framework's CenterWindow and
// the dialog manager share.

#include "platform/core/win_types.h"

namespace quendrel::win {

// A child goes to the middle of its parent's client area. A top-level window
// goes to the middle of `around` (its owner, as a rule) unless that is null,
// hidden or iconic, and then to the middle of the screen; it is then moved
// back inside the screen so it never sits partly off it, its top-left corner
// staying in view when it is larger than the screen. A child is kept inside
// its parent's client area the same way.
void center_window(HWND hwnd, HWND around);

} // namespace quendrel::win
