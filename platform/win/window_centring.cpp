/*
 * Finds the middle of an area in the coordinates the window is positioned in, clamps the result to
 * the bounds and moves the window without resizing, restacking or activating it.
 */
#include "platform/win/window_centring.h"

#include "platform/gfx/gdi.h"
#include "platform/win/win_user.h"

#include <algorithm>

namespace quendrel::win {

void center_window(HWND hwnd, HWND around) {
    CRect self;
    if (!GetWindowRect(hwnd, &self)) {
        return;
    }
    CRect area;
    CRect bounds;
    if ((GetWindowLongA(hwnd, GWL_STYLE) & WS_CHILD) != 0) {
        GetClientRect(GetParent(hwnd), &bounds);
        area = bounds;
    } else {
        bounds = CRect(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
        const bool usable = around != nullptr && IsWindowVisible(around) && !IsIconic(around);
        if (!usable || !GetWindowRect(around, &area)) {
            area = bounds;
        }
    }
    int x = area.left + (area.Width() - self.Width()) / 2;
    int y = area.top + (area.Height() - self.Height()) / 2;
    // The left limit is applied last and so wins for an oversized window: 1000 wide on an 800-wide
    // screen gives min(-100, -200) = -200, then max(0, -200) = 0.
    x = std::max(bounds.left, std::min(x, bounds.right - self.Width()));
    y = std::max(bounds.top, std::min(y, bounds.bottom - self.Height()));
    SetWindowPos(hwnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

} // namespace quendrel::win
