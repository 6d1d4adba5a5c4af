/*
 * Implements the window procedures of the push button and static classes. Each message goes first
 * to common_control_message, and what that leaves empty goes to the class's own switch, then to
 * DefWindowProcA. Per-window state is created on first use by state() and owned by the window.
 * Input handlers change that state and invalidate, and the look is drawn later in WM_PAINT by the
 * control painters. A completed click reaches the parent as a synchronous WM_COMMAND, so the
 * handlers send it as their last step.
 */
#include "platform/dlg/controls.h"

#include "platform/core/win_constants.h"
#include "platform/dlg/classic_look.h"
#include "platform/dlg/control_paint.h"
#include "platform/dlg/dialog_manager.h"
#include "platform/dlg/window_query.h"
#include "platform/gfx/gdi.h"
#include "platform/win/window_system.h"

#include <cstring>
#include <map>
#include <optional>
#include <string>

namespace quendrel::dlg {

namespace {

// What each control remembers beyond its window's own state, kept in the
// window's data and destroyed with it.
struct ControlState final : win::WindowData {
    // Both handles are only stored and drawn with; the control does not delete them.
    HFONT font = nullptr;
    HICON icon = nullptr;
    bool pushed = false;    // drawn sunken
    bool mouseDown = false; // the left button went down on it and is held
    bool spaceDown = false; // the space bar went down on it and is held
    bool focused = false;
};

// Returns the window's state, creating it on the first call. The reference stays good after the
// move because ownership of the same object passes to the window. Since the window's data dies
// with it, do not use the reference after a call that may destroy the window.
ControlState& state(HWND hwnd) {
    if (auto* existing = win::window_data_as<ControlState>(hwnd, win::WindowSlot::Control)) {
        return *existing;
    }
    auto made = std::make_unique<ControlState>();
    ControlState& ref = *made;
    if (win::set_window_data(hwnd, win::WindowSlot::Control, std::move(made))) {
        return ref;
    }
    // A window already gone (a handler destroyed it): what is set is dropped.
    static ControlState none;
    // Cleared on each call so that values written for one dead window do not show up for another.
    none = ControlState{};
    return none;
}

RECT client_rect(HWND hwnd) {
    RECT r{};
    GetClientRect(hwnd, &r);
    return r;
}

// Packs the control id in the low word and BN_CLICKED in the high word, with the control's handle
// in lParam. The parent's handler runs before this returns and may destroy the button. Without a
// parent the click is dropped.
void notify_click(HWND hwnd) {
    HWND parent = GetParent(hwnd);
    if (parent) {
        SendMessageA(
            parent, WM_COMMAND,
            MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(hwnd)), static_cast<WORD>(BN_CLICKED)),
            reinterpret_cast<LPARAM>(hwnd));
    }
}

void set_pushed(HWND hwnd, bool pushed) {
    auto& s = state(hwnd);
    // Repaints only on a real change, so mouse moves that stay on one side of the edge cost no
    // redraw.
    if (s.pushed != pushed) {
        s.pushed = pushed;
        InvalidateRect(hwnd, nullptr, FALSE);
    }
}

// Coordinates are read as signed because a captured mouse can be left of or above the button: a
// low word of 0xFFFF is x = -1, which is outside. The right and bottom edges are exclusive.
bool inside_client(HWND hwnd, LPARAM lParam) {
    const RECT r = client_rect(hwnd);
    const int x = GET_X_LPARAM(lParam);
    const int y = GET_Y_LPARAM(lParam);
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

void paint_button(HWND hwnd) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    const auto& s = state(hwnd);
    // Without a font of its own the button draws with whatever font the device context already
    // has, and there is then nothing to restore.
    HFONT oldFont = s.font ? SelectObject(dc, s.font) : nullptr;
    PushButtonState look;
    look.isDefault = (style_of(hwnd) & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
    look.pushed = s.pushed;
    look.focused = s.focused;
    look.disabled = !IsWindowEnabled(hwnd);
    paint_push_button(dc, client_rect(hwnd), text_of(hwnd), look);
    if (oldFont) {
        SelectObject(dc, oldFont);
    }
    EndPaint(hwnd, &ps);
}

void paint_static(HWND hwnd) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    const auto& s = state(hwnd);
    const DWORD style = style_of(hwnd);
    const RECT r = client_rect(hwnd);
    // The range test below relies on the rectangle and frame styles having consecutive values from
    // SS_BLACKRECT to SS_WHITEFRAME.
    const DWORD type = style & SS_TYPEMASK;
    if (type == SS_ICON) {
        fill_rect(dc, r, classic::kFace);
        if (s.icon) {
            DrawIcon(dc, 0, 0, s.icon);
        }
    } else if (type >= SS_BLACKRECT && type <= SS_WHITEFRAME) {
        // Frames leave their inside alone: whatever lies beneath shows through.
        paint_static_shape(dc, r, style);
    } else {
        fill_rect(dc, r, classic::kFace);
        HFONT oldFont = s.font ? SelectObject(dc, s.font) : nullptr;
        paint_static_text(dc, r, text_of(hwnd), style, !IsWindowEnabled(hwnd));
        if (oldFont) {
            SelectObject(dc, oldFont);
        }
    }
    EndPaint(hwnd, &ps);
}

} // namespace

bool is_push_button(HWND hwnd) {
    char name[16] = {};
    if (GetClassNameA(hwnd, name, sizeof name) <= 0 || std::strcmp(name, kButtonClass) != 0) {
        return false;
    }
    const DWORD type = style_of(hwnd) & BS_TYPEMASK;
    return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON;
}

// What buttons and statics answer alike: the paint covers every pixel, the
// font is kept, and a new text or enabled state repaints. Empty for the rest.
std::optional<LRESULT> common_control_message(HWND hwnd, UINT message, WPARAM wParam,
                                              LPARAM lParam) {
    switch (message) {
    case WM_ERASEBKGND:
        // Nonzero reports the background as already erased, which avoids a flash before the paint.
        return 1;
    case WM_SETFONT:
        state(hwnd).font = reinterpret_cast<HFONT>(wParam);
        if (LOWORD(lParam)) {
            InvalidateRect(hwnd, nullptr, FALSE);
        }
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(state(hwnd).font);
    case WM_ENABLE:
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_SETTEXT: {
        // The default procedure stores the text first, so the repaint that follows picks up the
        // new one.
        const LRESULT r = DefWindowProcA(hwnd, message, wParam, lParam);
        InvalidateRect(hwnd, nullptr, FALSE);
        return r;
    }
    default:
        return std::nullopt;
    }
}

LRESULT button_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (auto handled = common_control_message(hwnd, message, wParam, lParam)) {
        return *handled;
    }
    switch (message) {
    case WM_GETDLGCODE:
        return DLGC_BUTTON |
               ((style_of(hwnd) & BS_TYPEMASK) == BS_DEFPUSHBUTTON ? DLGC_DEFPUSHBUTTON
                                                                   : DLGC_UNDEFPUSHBUTTON);
    case WM_PAINT:
        paint_button(hwnd);
        return 0;
    case WM_LBUTTONDOWN:
    // The second press of a double click counts as a normal press, so two quick clicks give two
    // notifications.
    case WM_LBUTTONDBLCLK:
        focus_control(hwnd);
        SetCapture(hwnd);
        state(hwnd).mouseDown = true;
        set_pushed(hwnd, true);
        return 0;
    case WM_MOUSEMOVE:
        // While the button is held, dragging off raises it and dragging back sinks it again, with
        // mouseDown unchanged.
        if (state(hwnd).mouseDown && GetCapture() == hwnd) {
            set_pushed(hwnd, inside_client(hwnd, lParam));
        }
        return 0;
    case WM_LBUTTONUP: {
        auto& s = state(hwnd);
        if (!s.mouseDown) {
            return 0;
        }
        // Cleared before the capture is released, so a WM_CAPTURECHANGED caused by the release
        // finds the press already finished.
        s.mouseDown = false;
        const bool click = inside_client(hwnd, lParam);
        set_pushed(hwnd, false);
        if (GetCapture() == hwnd) {
            ReleaseCapture();
        }
        // A press counts only when the button is released over it.
        if (click) {
            notify_click(hwnd);
        }
        return 0;
    }
    case WM_CAPTURECHANGED:
        // Losing the capture to another window cancels the mouse press without a click. The button
        // stays sunken only if the space bar still holds it.
        if (reinterpret_cast<HWND>(lParam) != hwnd) {
            state(hwnd).mouseDown = false;
            set_pushed(hwnd, state(hwnd).spaceDown);
        }
        return 0;
    case WM_KEYDOWN:
        // The spaceDown test ignores auto-repeat, so holding the bar is one press; the click is
        // sent on release.
        if (wParam == VK_SPACE && !state(hwnd).spaceDown) {
            state(hwnd).spaceDown = true;
            set_pushed(hwnd, true);
        }
        return 0;
    case WM_KEYUP:
        if (wParam == VK_SPACE && state(hwnd).spaceDown) {
            state(hwnd).spaceDown = false;
            set_pushed(hwnd, false);
            notify_click(hwnd);
        }
        return 0;
    case WM_CHAR:
        return 0;
    case WM_SETFOCUS:
        state(hwnd).focused = true;
        InvalidateRect(hwnd, nullptr, FALSE);
        control_focus_changed(hwnd, hwnd);
        return 0;
    case WM_KILLFOCUS: {
        auto& s = state(hwnd);
        s.focused = false;
        // Forgetting the space press here means a later key-up sends no click. A mouse press still
        // in progress keeps the button sunken.
        s.spaceDown = false;
        set_pushed(hwnd, s.mouseDown);
        InvalidateRect(hwnd, nullptr, FALSE);
        control_focus_changed(hwnd, reinterpret_cast<HWND>(wParam));
        return 0;
    }
    case BM_CLICK:
        if (IsWindowEnabled(hwnd)) {
            notify_click(hwnd);
        }
        return 0;
    case BM_SETSTYLE: {
        // Swaps only the type bits, so visibility, child and other style flags survive a switch
        // between default and plain button.
        const DWORD style =
            (style_of(hwnd) & ~BS_TYPEMASK) | (static_cast<DWORD>(wParam) & BS_TYPEMASK);
        SetWindowLongPtrA(hwnd, GWL_STYLE, static_cast<LONG_PTR>(style));
        if (LOWORD(lParam)) {
            InvalidateRect(hwnd, nullptr, FALSE);
        }
        return 0;
    }
    case BM_GETSTATE: {
        const auto& s = state(hwnd);
        return (s.pushed ? BST_PUSHED : 0) | (s.focused ? BST_FOCUS : 0);
    }
    case BM_SETSTATE:
        // Changes the look only: no click is sent, and mouseDown and spaceDown stay as they are.
        set_pushed(hwnd, wParam != 0);
        return 0;
    default:
        break;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

LRESULT static_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (auto handled = common_control_message(hwnd, message, wParam, lParam)) {
        return *handled;
    }
    switch (message) {
    case WM_GETDLGCODE:
        return DLGC_STATIC;
    case WM_PAINT:
        paint_static(hwnd);
        return 0;
    case WM_NCHITTEST:
        // Statics let clicks through to the dialog, as on the original platform.
        return HTCLIENT;
    case STM_SETICON: {
        auto& s = state(hwnd);
        HICON previous = s.icon;
        s.icon = reinterpret_cast<HICON>(wParam);
        if ((style_of(hwnd) & SS_TYPEMASK) == SS_ICON && s.icon) {
            // An icon static takes the size it draws the icon at.
            RECT r{};
            GetWindowRect(hwnd, &r);
            const RECT c = client_rect(hwnd);
            // The border is window size minus client size, added so that the client area ends up
            // exactly icon-sized. A 104-wide window with a 100-wide client has frameX 4, giving a
            // new width of SM_CXICON + 4.
            const int frameX = (r.right - r.left) - (c.right - c.left);
            const int frameY = (r.bottom - r.top) - (c.bottom - c.top);
            SetWindowPos(hwnd, nullptr, 0, 0, GetSystemMetrics(SM_CXICON) + frameX,
                         GetSystemMetrics(SM_CYICON) + frameY,
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        InvalidateRect(hwnd, nullptr, FALSE);
        // Hands back the replaced icon, or null if there was none, so the sender can decide what
        // to do with it.
        return reinterpret_cast<LRESULT>(previous);
    }
    case STM_GETICON:
        return reinterpret_cast<LRESULT>(state(hwnd).icon);
    default:
        break;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

void register_control_classes() {
    if (!win::is_class_registered(kButtonClass)) {
        // CS_DBLCLKS is what makes the system send WM_LBUTTONDBLCLK, which button_proc handles as
        // a press.
        win::register_class(kButtonClass, CS_DBLCLKS, nullptr, &button_proc);
    }
    if (!win::is_class_registered(kStaticClass)) {
        win::register_class(kStaticClass, 0, nullptr, &static_proc);
    }
}

} // namespace quendrel::dlg
