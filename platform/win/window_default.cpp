// Default processing of messages, for whatever a window procedure leaves.

#include "platform/gfx/gdi.h"
#include "platform/win/window_internal.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace quendrel::win {

namespace {

// A class background given as a system colour index + 1.
HBRUSH resolve_brush(HBRUSH brush) {
    const auto value = reinterpret_cast<std::uintptr_t>(brush);
    // Small values can't be real handles, so 1 to 31 are read as colours: 6 means colour index 5.
    // Null passes through and later means that nothing is erased.
    if (value != 0 && value <= 31) {
        return GetSysColorBrush(static_cast<int>(value) - 1);
    }
    return brush;
}

// The menu belongs to the root window, so a request from a child is redirected there. Nothing
// opens when the root lacks WS_SYSMENU or when no hook is installed.
void open_window_menu(HWND hwnd, POINT screenPoint, bool byKeyboard) {
    const HWND root = root_of(hwnd);
    Window* w = find(root);
    if (w == nullptr || (w->style & WS_SYSMENU) == 0) {
        return;
    }
    if (auto hook = core::upward_hooks().windowMenu) {
        hook(root, screenPoint, byKeyboard);
    }
}

void send_icon_to_backend(HWND hwnd) {
    Window* w = find(hwnd);
    // Only a top-level window that has a backend window can show an icon there.
    if (w == nullptr || w->is_child() || !w->backendWindow) {
        return;
    }
    HICON icon = w->bigIcon != nullptr ? w->bigIcon : w->smallIcon;
    const CSize size = icon != nullptr ? gfx::icon_size(icon) : CSize();
    if (size.cx <= 0 || size.cy <= 0) {
        // Reached when both icons are null or the chosen one has no size; an empty image is handed
        // over in place of a picture.
        active_backend().set_icon(hwnd, gfx::Bitmap(), {});
        return;
    }
    // Drawn over black and over white: where the two agree the icon is
    // opaque, where they differ it lets the background through.
    auto render = [&](COLORREF background) {
        HDC dc = CreateCompatibleDC(nullptr);
        HBITMAP bmp = CreateCompatibleBitmap(dc, size.cx, size.cy);
        HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(bmp));
        HBRUSH brush = CreateSolidBrush(background);
        const RECT all{0, 0, size.cx, size.cy};
        FillRect(dc, &all, brush);
        DeleteObject(reinterpret_cast<HGDIOBJ>(brush));
        DrawIconEx(dc, 0, 0, icon, size.cx, size.cy, 0, nullptr, DI_NORMAL);
        // Taken into a local while the bitmap is still selected, because the bitmap and its DC are
        // gone by the time the lambda returns.
        gfx::Bitmap pixels = *gfx::bitmap_of(dc);
        // The old bitmap goes back first: GDI doesn't delete a bitmap that is still selected into
        // a DC.
        SelectObject(dc, old);
        DeleteObject(reinterpret_cast<HGDIOBJ>(bmp));
        DeleteDC(dc);
        return pixels;
    };
    const gfx::Bitmap onBlack = render(RGB(0, 0, 0));
    const gfx::Bitmap onWhite = render(RGB(0xFF, 0xFF, 0xFF));
    std::vector<bool> opaque(onBlack.pixels().size());
    for (std::size_t i = 0; i < opaque.size(); ++i) {
        // An untouched pixel reads black in one rendering and white in the other, so it counts as
        // see-through. A half-covered pixel differs too and is also marked not opaque.
        opaque[i] = onBlack.pixels()[i] == onWhite.pixels()[i];
    }
    active_backend().set_icon(hwnd, onBlack, opaque);
}

LRESULT hit_test(HWND hwnd, LPARAM lParam) {
    Window* w = find(hwnd);
    if (w == nullptr) {
        return HTNOWHERE;
    }
    // The message packs screen coordinates as two signed 16-bit halves; the signed macros keep
    // positions left of or above the origin negative. Subtracting the window's corner, not the
    // client's, keeps the frame inside the tested area.
    POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    RECT windowRect;
    GetWindowRect(hwnd, &windowRect);
    p.x -= windowRect.left;
    p.y -= windowRect.top;
    return frame_hit_test(hwnd, p);
}

LRESULT system_command(HWND hwnd, WPARAM wParam, LPARAM lParam) {
    // The low four bits of a system command are reserved for the system and have to be masked off
    // before comparing: 0xF012 is handled as SC_MOVE, 0xF010.
    switch (static_cast<UINT>(wParam) & 0xFFF0) {
    case SC_CLOSE:
        // Goes through WM_CLOSE instead of destroying the window here, so its procedure can refuse
        // or ask first.
        send(hwnd, WM_CLOSE, 0, 0);
        break;
    case SC_MOVE:
        if (auto hook = core::upward_hooks().move) {
            hook(hwnd);
        }
        break;
    case SC_MINIMIZE:
        ShowWindow(hwnd, SW_MINIMIZE);
        break;
    case SC_MAXIMIZE:
        // The command can arrive without a click on the box, so the style is checked here as well.
        if ((GetWindowLongPtrA(hwnd, GWL_STYLE) & WS_MAXIMIZEBOX) != 0) {
            ShowWindow(hwnd, SW_MAXIMIZE);
        }
        break;
    case SC_RESTORE:
        ShowWindow(hwnd, SW_RESTORE);
        break;
    case SC_MOUSEMENU:
        open_window_menu(hwnd, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, false);
        break;
    case SC_KEYMENU:
        // lParam is the character that WM_SYSCHAR forwarded; Alt+Space opens the menu at the
        // window's top-left corner.
        if (lParam == ' ') {
            RECT r;
            GetWindowRect(hwnd, &r);
            open_window_menu(hwnd, POINT{r.left, r.top}, true);
        } else {
            // There is no menu bar whose mnemonics Alt+letter could select.
            MessageBeep(0);
        }
        break;
    default:
        break;
    }
    return 0;
}

} // namespace

} // namespace quendrel::win

using namespace quendrel::win;

// The Window pointer is looked up once. A message sent from a case may destroy the window, so no
// case touches w again after a send; keep to that when adding one.
LRESULT DefWindowProcA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* w = find(hwnd);
    if (w == nullptr) {
        return 0;
    }
    switch (message) {
    case WM_NCCREATE:
        return TRUE;
    case WM_SETTEXT: {
        // A null pointer is accepted and clears the text.
        w->text = lParam != 0 ? reinterpret_cast<LPCSTR>(lParam) : "";
        // WS_CAPTION is made of two bits, WS_BORDER and WS_DLGFRAME, so the whole mask is
        // compared; a plain non-zero test would also match a window with just a border.
        if ((w->style & WS_CAPTION) == WS_CAPTION) {
            w->frameDirty = true;
        }
        if (!w->is_child() && w->backendWindow) {
            active_backend().set_title(hwnd, w->text);
        }
        return TRUE;
    }
    case WM_GETTEXT: {
        const auto size = static_cast<std::size_t>(wParam);
        auto* buffer = reinterpret_cast<char*>(lParam);
        if (buffer == nullptr || size == 0) {
            return 0;
        }
        // Leaves room for the terminator: a size of 4 with the text "Title" copies "Tit" and
        // returns 3. A size of 0 has returned above, so size - 1 can't wrap.
        const std::size_t n = std::min(size - 1, w->text.size());
        std::memcpy(buffer, w->text.data(), n);
        buffer[n] = '\0';
        return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(w->text.size());
    case WM_PAINT: {
        PAINTSTRUCT ps;
        // The empty pair marks the update region as painted; without it the window would go on
        // being asked to paint.
        BeginPaint(hwnd, &ps);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_NCPAINT:
        draw_frame(hwnd);
        return 0;
    case WM_ERASEBKGND:
    case WM_ICONERASEBKGND: {
        HBRUSH brush = resolve_brush(w->cls->brush);
        // Zero tells the sender that the background was not erased.
        if (brush == nullptr) {
            return 0;
        }
        RECT client;
        GetClientRect(hwnd, &client);
        FillRect(reinterpret_cast<HDC>(wParam), &client, brush);
        return 1;
    }
    case WM_CLOSE:
        DestroyWindow(hwnd);
        return 0;
    case WM_MOUSEWHEEL:
        // Not handled here: the parent may scroll instead.
        return w->is_child() ? send(w->parent, WM_MOUSEWHEEL, wParam, lParam) : 0;
    case WM_SYSCOMMAND:
        return system_command(hwnd, wParam, lParam);
    case WM_NCHITTEST:
        return hit_test(hwnd, lParam);
    case WM_NCLBUTTONDOWN:
        // Pressing a box only arms it; the action waits for WM_NCLBUTTONUP. The system menu, by
        // contrast, opens on the press.
        if (wParam == static_cast<WPARAM>(HTCLOSE)) {
            w->closePressed = true;
        } else if (wParam == static_cast<WPARAM>(HTMAXBUTTON)) {
            w->maximizePressed = true;
        } else if (wParam == static_cast<WPARAM>(HTSYSMENU)) {
            send(hwnd, WM_SYSCOMMAND, SC_MOUSEMENU, lParam);
        }
        return 0;
    case WM_NCLBUTTONUP: {
        // A box acts when the button is let go over the box it went down on.
        const bool closePressed = std::exchange(w->closePressed, false);
        // Both flags are cleared on every release, wherever it lands, so a press on one box can't
        // be completed by a later click. This comes before the sends, since closing may destroy w.
        const bool maximizePressed = std::exchange(w->maximizePressed, false);
        if (closePressed && wParam == static_cast<WPARAM>(HTCLOSE)) {
            send(hwnd, WM_SYSCOMMAND, SC_CLOSE, lParam);
        } else if (maximizePressed && wParam == static_cast<WPARAM>(HTMAXBUTTON)) {
            send(hwnd, WM_SYSCOMMAND, IsZoomed(hwnd) ? SC_RESTORE : SC_MAXIMIZE, lParam);
        }
        return 0;
    }
    case WM_NCRBUTTONUP:
        if (wParam == static_cast<WPARAM>(HTCAPTION) || wParam == static_cast<WPARAM>(HTSYSMENU)) {
            open_window_menu(hwnd, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, false);
        }
        return 0;
    case WM_SYSKEYDOWN:
        // Bit 29 of lParam is set while Alt is held. The command is posted, not sent, so the key
        // message is finished before the window starts to close.
        if (wParam == VK_F4 && (lParam & (LPARAM{1} << 29)) != 0) {
            post(root_of(hwnd), WM_SYSCOMMAND, SC_CLOSE, 0);
        }
        return 0;
    case WM_SYSCHAR:
        // Sent to the root, whose handling turns a space into the window menu and answers other
        // characters with a beep.
        send(root_of(hwnd), WM_SYSCOMMAND, SC_KEYMENU, static_cast<LPARAM>(wParam));
        return 0;
    case WM_ACTIVATE:
        // The high word is non-zero for a minimised window, which is not given the focus.
        if (LOWORD(wParam) != WA_INACTIVE && HIWORD(wParam) == 0) {
            const HWND focus = GetFocus();
            // Focus already on this window or on a child of it is kept, so activation doesn't pull
            // it away from a control.
            if (focus != hwnd && !IsChild(hwnd, focus)) {
                SetFocus(hwnd);
            }
        }
        return 0;
    case WM_NCACTIVATE:
        w->frameDirty = true;
        return TRUE;
    case WM_SETICON: {
        HICON icon = reinterpret_cast<HICON>(lParam);
        HICON old = nullptr;
        // Any wParam other than ICON_BIG sets the small icon. The replaced handle is returned to
        // the sender and is not destroyed here.
        if (wParam == ICON_BIG) {
            old = w->bigIcon;
            w->bigIcon = icon;
        } else {
            old = w->smallIcon;
            w->smallIcon = icon;
        }
        if ((w->style & WS_CAPTION) == WS_CAPTION) {
            w->frameDirty = true;
        }
        send_icon_to_backend(hwnd);
        return reinterpret_cast<LRESULT>(old);
    }
    case WM_GETICON:
        return reinterpret_cast<LRESULT>(wParam == ICON_BIG ? w->bigIcon : w->smallIcon);
    case WM_QUERYDRAGICON:
        return reinterpret_cast<LRESULT>(w->cls->icon);
    case WM_MOUSEACTIVATE:
        return 1; // activate
    default:
        return 0;
    }
}
