// Showing, hiding, moving, sizing, stacking, enabling and iconifying windows.

#include "platform/core/last_error.h"
#include "platform/win/window_internal.h"
#include "platform/win/window_limits.h"

#include <algorithm>
#include <new>

namespace quendrel::win {

namespace {

// Keeps three things in step when a window changes: the style bits and rectangle in its Window
// record, the backend's window, and the messages its handlers receive. ShowWindow picks show,
// hide, maximize, unmaximize or set_iconic, and maximising and restoring set their rectangles
// through SetWindowPos. Only top-level windows reach the backend here; a child is repainted
// through invalidation. Handlers run inside send and SetFocus and may destroy the window, so a
// Window pointer is fetched again with find before it is used after such a call.
void show(HWND hwnd, bool activateIt) {
    Window* w = find(hwnd);
    if (w == nullptr || (w->style & WS_VISIBLE) != 0) {
        return;
    }
    send(hwnd, WM_SHOWWINDOW, TRUE, 0);
    w = find(hwnd);
    if (w == nullptr) {
        return;
    }
    w->style |= WS_VISIBLE;
    w->frameDirty = true;
    invalidate(hwnd, nullptr, true);
    if (!w->is_child()) {
        w->imageDirty = true;
        active_backend().show_window(hwnd, true);
        if (activateIt && (w->style & WS_DISABLED) == 0) {
            activate(hwnd, WA_ACTIVE);
        }
    }
}

// WM_SHOWWINDOW goes out while WS_VISIBLE is still set; a window already hidden returns before any
// message.
void hide(HWND hwnd) {
    Window* w = find(hwnd);
    if (w == nullptr || (w->style & WS_VISIBLE) == 0) {
        return;
    }
    send(hwnd, WM_SHOWWINDOW, FALSE, 0);
    w = find(hwnd);
    if (w == nullptr) {
        return;
    }
    auto& s = state();
    // Focus must not stay inside a window about to vanish: a child hands it to its parent, a
    // top-level window clears it.
    if (s.focus != nullptr && (s.focus == hwnd || IsChild(hwnd, s.focus))) {
        SetFocus(w->is_child() ? w->parent : nullptr);
    }
    w = find(hwnd);
    if (w == nullptr) {
        return;
    }
    w->style &= ~WS_VISIBLE;
    if (w->is_child()) {
        invalidate_area_in_parent(hwnd, w->rect);
    } else {
        active_backend().show_window(hwnd, false);
        if (s.active == hwnd) {
            HWND next = nullptr;
            // The owner takes over only if visible and enabled: the masked value equals WS_VISIBLE
            // only when that bit is set and WS_DISABLED is clear.
            if (Window* o = find(w->owner);
                o != nullptr && (o->style & (WS_VISIBLE | WS_DISABLED)) == WS_VISIBLE) {
                next = w->owner;
            }
            // Cleared before the messages, so their handlers no longer find this window recorded
            // as active.
            s.active = nullptr;
            send(hwnd, WM_NCACTIVATE, FALSE, 0);
            send(hwnd, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(next));
            if (next != nullptr) {
                activate(next, WA_ACTIVE);
            }
        }
    }
}

// Both lists run from bottom to top, so the last entry is the topmost window.
void restack(HWND hwnd, HWND insertAfter) {
    Window* w = find(hwnd);
    if (w == nullptr) {
        return;
    }
    auto& list = w->is_child() ? find(w->parent)->children : state().topLevels;
    list.erase(std::remove(list.begin(), list.end(), hwnd), list.end());
    if (insertAfter == HWND_TOP) {
        list.push_back(hwnd);
    } else if (insertAfter == HWND_BOTTOM) {
        list.insert(list.begin(), hwnd);
    } else {
        // Just below `insertAfter`, as the original platform orders it.
        auto at = std::find(list.begin(), list.end(), insertAfter);
        // With [A, B, C], placing C after B first leaves [A, B], then inserts before B: [A, C, B].
        // An `insertAfter` that is not in this list yields the end position, the top.
        list.insert(at, hwnd);
    }
    if (w->is_child()) {
        w->frameDirty = true;
        invalidate(hwnd, nullptr, true);
    } else if (insertAfter == HWND_TOP) {
        active_backend().raise_window(hwnd);
    }
}

} // namespace

// Expects w.rect to hold the new size already. On false, w.image is untouched, so SetWindowPos can
// go back to the old rectangle.
bool resize_image(Window& w) {
    if (w.image == nullptr) {
        return true;
    }
    if (!image_fits(w.rect.Width(), w.rect.Height())) {
        return false;
    }
    std::shared_ptr<gfx::Bitmap> image;
    try {
        image = std::make_shared<gfx::Bitmap>(w.rect.Width(), w.rect.Height());
    } catch (const std::bad_alloc&) {
        return false;
    }
    // Only the overlap is copied: going from 300x200 to 400x150 keeps 300 columns of 150 rows.
    const int width = std::min(image->width(), w.image->width());
    const int height = std::min(image->height(), w.image->height());
    for (int y = 0; y < height; ++y) {
        std::copy(w.image->row(y), w.image->row(y) + width, image->row(y));
    }
    image->record_damage();
    w.image = std::move(image);
    w.imageDirty = true;
    return true;
}

// The bit changes before WM_SIZE is sent, so a handler that calls IsIconic gets the new state.
void set_iconic(HWND hwnd, bool iconic) {
    Window* w = find(hwnd);
    if (w == nullptr || ((w->style & WS_MINIMIZE) != 0) == iconic) {
        return;
    }
    if (iconic) {
        w->style |= WS_MINIMIZE;
    } else {
        w->style &= ~WS_MINIMIZE;
    }
    const CRect client = client_rect_of(*w);
    // Minimising reports a size of 0. Restoring packs the client width in the low word and the
    // height in the high word, so 640x480 becomes 480 * 65536 + 640 = 31457920.
    send(hwnd, WM_SIZE, iconic ? SIZE_MINIMIZED : SIZE_RESTORED,
         iconic
             ? 0
             : MAKELPARAM(static_cast<WORD>(client.Width()), static_cast<WORD>(client.Height())));
    if (Window* again = find(hwnd)) {
        again->frameDirty = true;
        invalidate(hwnd, nullptr, true);
    }
}

// A maximised top-level window covers the screen, its frame included; the
// rectangle it had comes back on restore.
void maximize(HWND hwnd) {
    Window* w = find(hwnd);
    if (w == nullptr || w->is_child() || (w->style & WS_MAXIMIZE) != 0) {
        return;
    }
    // Saved before SetWindowPos overwrites w->rect. The WS_MAXIMIZE test above stops a second call
    // from replacing it with the full-screen rectangle.
    w->restoreRect = w->rect;
    w->style |= WS_MAXIMIZE;
    w->frameDirty = true; // the maximise box becomes the restore box
    const CSize screen = active_backend().screen_size();
    SetWindowPos(hwnd, nullptr, 0, 0, screen.cx, screen.cy, SWP_NOZORDER);
}

void unmaximize(HWND hwnd) {
    Window* w = find(hwnd);
    if (w == nullptr || (w->style & WS_MAXIMIZE) == 0) {
        return;
    }
    w->style &= ~WS_MAXIMIZE;
    w->frameDirty = true;
    const CRect r = w->restoreRect;
    // SetWindowPos wants extents, not edges: a saved (100, 50, 740, 530) goes in as position 100,
    // 50 and size 640x480.
    SetWindowPos(hwnd, nullptr, r.left, r.top, r.Width(), r.Height(), SWP_NOZORDER);
}

} // namespace quendrel::win

using namespace quendrel::win;

// Returns whether WS_VISIBLE was set before the call, not whether the command succeeded.
BOOL ShowWindow(HWND hwnd, int command) {
    Window* w = find(hwnd);
    if (w == nullptr) {
        return FALSE;
    }
    const BOOL wasVisible = (w->style & WS_VISIBLE) != 0 ? TRUE : FALSE;
    // A window both minimised and maximised skips this branch: the first SW_RESTORE clears
    // WS_MINIMIZE, and a second one brings back the saved rectangle.
    if (command == SW_RESTORE && (w->style & WS_MAXIMIZE) != 0 && !IsIconic(hwnd)) {
        unmaximize(hwnd);
        return wasVisible;
    }
    switch (command) {
    case SW_MAXIMIZE:
        show(hwnd, true);
        maximize(hwnd);
        break;
    case SW_HIDE:
        hide(hwnd);
        break;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
        // SW_MINIMIZE shows the window without activating it, SW_SHOWMINIMIZED activates it.
        // Either way a hidden window becomes visible first.
        show(hwnd, command == SW_SHOWMINIMIZED);
        if (find(hwnd) != nullptr && !find(hwnd)->is_child()) {
            active_backend().minimize_window(hwnd);
        }
        set_iconic(hwnd, true);
        break;
    case SW_RESTORE:
        show(hwnd, true);
        if (find(hwnd) != nullptr && !find(hwnd)->is_child()) {
            active_backend().restore_window(hwnd);
        }
        set_iconic(hwnd, false);
        break;
    case SW_SHOWNA:
        show(hwnd, false);
        break;
    default:
        show(hwnd, true);
        break;
    }
    return wasVisible;
}

BOOL IsWindowVisible(HWND hwnd) {
    return visible_chain(hwnd) ? TRUE : FALSE;
}

// Returns TRUE if the window was disabled before the call, whatever `enable` asks for.
BOOL EnableWindow(HWND hwnd, BOOL enable) {
    Window* w = find(hwnd);
    if (w == nullptr) {
        return FALSE;
    }
    const bool wasDisabled = (w->style & WS_DISABLED) != 0;
    // Already in the requested state, so no WM_ENABLE is sent. Disabling a disabled window
    // compares true with true and returns TRUE.
    if (wasDisabled == (enable == FALSE)) {
        return wasDisabled ? TRUE : FALSE;
    }
    auto& s = state();
    if (enable != FALSE) {
        w->style &= ~WS_DISABLED;
    } else {
        w->style |= WS_DISABLED;
        // A disabled window cannot keep the keyboard or the mouse.
        if (s.focus != nullptr && (s.focus == hwnd || IsChild(hwnd, s.focus))) {
            SetFocus(nullptr);
        }
        if (s.capture != nullptr && (s.capture == hwnd || IsChild(hwnd, s.capture))) {
            ReleaseCapture();
        }
    }
    // Uses only the handle, since SetFocus and ReleaseCapture above may have left `w` stale.
    send(hwnd, WM_ENABLE, enable != FALSE ? TRUE : FALSE, 0);
    return wasDisabled ? TRUE : FALSE;
}

// Looks at the window's own bit alone; a disabled parent does not count.
BOOL IsWindowEnabled(HWND hwnd) {
    Window* w = find(hwnd);
    return w != nullptr && (w->style & WS_DISABLED) == 0 ? TRUE : FALSE;
}

BOOL IsIconic(HWND hwnd) {
    Window* w = find(hwnd);
    return w != nullptr && (w->style & WS_MINIMIZE) != 0 ? TRUE : FALSE;
}

BOOL IsZoomed(HWND hwnd) {
    Window* w = find(hwnd);
    return w != nullptr && (w->style & WS_MAXIMIZE) != 0 ? TRUE : FALSE;
}

BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int width, int height, UINT flags) {
    Window* w = find(hwnd);
    if (w == nullptr) {
        return FALSE;
    }
    // A copy, because w->rect is overwritten below and the old rectangle is needed for comparison,
    // for undoing a failed resize and for repainting the parent.
    const CRect old = w->rect;
    // Held within the window system's bounds, so no edge can wrap.
    const CPoint topLeft =
        (flags & SWP_NOMOVE) == 0 ? CPoint(held_coordinate(x), held_coordinate(y)) : old.TopLeft();
    const CSize size =
        (flags & SWP_NOSIZE) == 0 ? CSize(held_extent(width), held_extent(height)) : old.Size();
    const CRect now(topLeft, size);
    // Compared after the limits are applied, so a request that is held to the present rectangle
    // counts as no change and sends no WM_SIZE or WM_MOVE.
    const bool sized = now.Width() != old.Width() || now.Height() != old.Height();
    const bool moved = now.left != old.left || now.top != old.top;
    // Must be measured before w->rect changes; the strips below depend on it.
    const CRect oldClient = client_rect_of(*w);
    w->rect = now;
    if (!w->is_child() && (sized || moved)) {
        // Comes before the backend call, so a failed allocation leaves the backend's window as it
        // was. The early return also skips stacking, messages and the show or hide flags.
        if (sized && !resize_image(*w)) {
            // No image for the new size: the window keeps its old one.
            w->rect = old;
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return FALSE;
        }
        active_backend().set_window_rect(hwnd, now);
    }
    // HWND_TOP is the null handle, so a caller passing null without SWP_NOZORDER raises the
    // window.
    if ((flags & SWP_NOZORDER) == 0) {
        restack(hwnd, insertAfter);
    }
    if (sized) {
        w = find(hwnd);
        const CRect client = client_rect_of(*w);
        w->frameDirty = true;
        if ((w->cls->style & (CS_HREDRAW | CS_VREDRAW)) != 0 || w->is_child()) {
            invalidate(hwnd, nullptr, true);
        } else {
            // Only what the growth uncovered.
            if (client.Width() > oldClient.Width()) {
                const CRect strip(oldClient.Width(), 0, client.Width(), client.Height());
                invalidate(hwnd, &strip, true);
            }
            if (client.Height() > oldClient.Height()) {
                const CRect strip(0, oldClient.Height(), client.Width(), client.Height());
                invalidate(hwnd, &strip, true);
            }
        }
        send(hwnd, WM_SIZE, IsIconic(hwnd) ? SIZE_MINIMIZED : SIZE_RESTORED,
             MAKELPARAM(static_cast<WORD>(client.Width()), static_cast<WORD>(client.Height())));
    }
    if (moved && find(hwnd) != nullptr) {
        // WM_MOVE reports the client area's corner: a window at 100, 50 with insets of 4 and 23
        // sends 104, 73. A negative coordinate is cut to 16 bits, so -8 travels as 65528 and the
        // receiver must read it as signed.
        const FrameInsets in = insets_of(*find(hwnd));
        send(
            hwnd, WM_MOVE, 0,
            MAKELPARAM(static_cast<WORD>(now.left + in.left), static_cast<WORD>(now.top + in.top)));
    }
    w = find(hwnd);
    if (w != nullptr && w->is_child() && (sized || moved) && (w->style & WS_VISIBLE) != 0) {
        // The pixels stay where they were drawn: repaint what it uncovered
        // and the whole window where it is now.
        invalidate_area_in_parent(hwnd, old);
        w->frameDirty = true;
        invalidate(hwnd, nullptr, true);
    }
    // Done last, so the window appears at its new place and size. If both flags are given, showing
    // wins.
    if ((flags & SWP_SHOWWINDOW) != 0) {
        ShowWindow(hwnd, (flags & SWP_NOACTIVATE) != 0 ? SW_SHOWNA : SW_SHOW);
    } else if ((flags & SWP_HIDEWINDOW) != 0) {
        ShowWindow(hwnd, SW_HIDE);
    }
    return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL) {
    return SetWindowPos(hwnd, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

// The zeros are ignored because of SWP_NOMOVE and SWP_NOSIZE, so only restack has work to do. The
// window is not activated.
BOOL BringWindowToTop(HWND hwnd) {
    return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}
