/*
 * Runs popup menus and keyboard window moves as modal loops on top of the window system.
 * track_popup_menu lays the menu out, links a MenuTracking into the platform's state, opens a
 * popup window and pumps messages through track_filter until an item is chosen or the menu is
 * dismissed. The popup's window procedure finds its data again through that linked list. Window
 * menus are built on first request by system_menu and kept with their window; open_window_menu
 * adjusts them to the window's state, tracks them and posts the choice as WM_SYSCOMMAND.
 */
#include "platform/dlg/window_menu.h"

#include "platform/core/win_constants.h"
#include "platform/dlg/classic_look.h"
#include "platform/dlg/control_paint.h"
#include "platform/dlg/dialog_units.h"
#include "platform/dlg/dlg_state.h"
#include "platform/dlg/draw_text.h"
#include "platform/dlg/menu.h"
#include "platform/dlg/mnemonic.h"
#include "platform/gfx/gdi.h"
#include "platform/win/window_system.h"

#include <algorithm>
#include <map>
#include <vector>

namespace quendrel::dlg {

namespace {

// Layout of popup menus in the classic look, in pixels.
constexpr int kBorder = 3; // raised edge (2) and a face margin (1)
constexpr int kItemHeight = 18;
constexpr int kSeparatorHeight = 9;
constexpr int kTextLeft = 18; // room for a check mark
constexpr int kAccelGap = 16;
constexpr int kTextRight = 18;

// A window's window menu, kept in the window's data: it goes with its window.
struct WindowMenu final : win::WindowData {
    explicit WindowMenu(HMENU m) : menu(m) {}
    // Does no harm if the program has already destroyed the menu itself: destroy_menu then finds
    // no such handle and returns false.
    ~WindowMenu() override { destroy_menu(menu); }
    // A copy would destroy the same menu a second time.
    WindowMenu(const WindowMenu&) = delete;
    WindowMenu& operator=(const WindowMenu&) = delete;
    HMENU menu;
};

} // namespace

// One open popup, living in track_popup_menu's stack frame. The platform's state points at the
// innermost, and `outer` leads to the one it was opened over, so it must be unlinked before that
// function returns.
struct MenuTracking {
    HMENU menu = nullptr;
    HWND popup = nullptr;
    HWND owner = nullptr;
    // Index into the menu's items, -1 when none is highlighted.
    int hot = -1;
    bool done = false;
    // Command id of the chosen item; stays 0 when the menu is dismissed.
    UINT chosen = 0;
    // One for each item, separators included, so that an index means the same here and in the
    // menu.
    std::vector<RECT> rects; // item rectangles in the popup's client coordinates
    HFONT font = nullptr;
    HFONT bold = nullptr;
    MenuTracking* outer = nullptr;
};

namespace {

MenuTracking* innermost_tracking() {
    const DlgState* state = dlg_state_if_present();
    return state != nullptr ? state->tracking : nullptr;
}

// The caller owns the font and must delete it.
HFONT make_menu_font(int weight) {
    return CreateFontA(point_size_to_height(8), 0, 0, 0, weight, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0,
                       VARIABLE_PITCH | FF_SWISS, substitute_face("MS Sans Serif").c_str());
}

int text_width(HDC dc, std::string_view text) {
    SIZE s{};
    GetTextExtentPoint32A(dc, text.data(), static_cast<int>(text.size()), &s);
    return s.cx;
}

// The item's label and its accelerator text, split at the tab.
std::pair<std::string, std::string> split_label(const std::string& text) {
    // Splits at the first tab: "&Close\tAlt+F4" gives "&Close" and "Alt+F4".
    const auto tab = text.find('\t');
    if (tab == std::string::npos) {
        return {text, {}};
    }
    return {text.substr(0, tab), text.substr(tab + 1)};
}

// Fills the item rectangles and returns the popup's size. The menu must be live, which
// track_popup_menu has checked, and both fonts must already exist.
CSize layout(MenuTracking& t) {
    const Menu* m = find_menu(t.menu);
    t.rects.clear();
    HDC dc = CreateCompatibleDC(nullptr);
    int labelW = 0;
    int accelW = 0;
    for (const auto& item : m->items) {
        if (item.separator()) {
            continue;
        }
        SelectObject(dc, item.isDefault ? t.bold : t.font);
        auto [label, accel] = split_label(item.text);
        // Measured as drawn: the label without its prefixes, the accelerator as it stands, since
        // it is painted with DT_NOPREFIX.
        labelW = std::max(labelW, text_width(dc, parse_mnemonic(label).display));
        accelW = std::max(accelW, text_width(dc, accel));
    }
    DeleteDC(dc);
    // The widest label and widest accelerator set one width for the whole menu. Labels up to 50
    // and accelerators up to 40 give 18 + 50 + 16 + 40 + 18 = 142, and a popup 148 wide. Two items
    // around a separator give a height of 3 + 18 + 9 + 18 + 3 = 51.
    const int innerW = kTextLeft + labelW + (accelW ? kAccelGap + accelW : 0) + kTextRight;
    int y = kBorder;
    for (const auto& item : m->items) {
        const int h = item.separator() ? kSeparatorHeight : kItemHeight;
        t.rects.push_back(RECT{kBorder, y, kBorder + innerW, y + h});
        y += h;
    }
    return CSize(innerW + 2 * kBorder, y + kBorder);
}

void paint_menu(HWND hwnd, MenuTracking& t) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT client{};
    GetClientRect(hwnd, &client);
    fill_rect(dc, client, classic::kFace);
    bevel_rect(dc, client, classic::kLight, classic::kDarkShadow);
    RECT inner{client.left + 1, client.top + 1, client.right - 1, client.bottom - 1};
    bevel_rect(dc, inner, classic::kHighlight, classic::kShadow);

    const Menu* m = find_menu(t.menu);
    SetBkMode(dc, TRANSPARENT);
    // Bounded by both lists, because the rectangles were made once at opening and the menu's items
    // may have changed since.
    for (std::size_t i = 0; m && i < m->items.size() && i < t.rects.size(); ++i) {
        const auto& item = m->items[i];
        const RECT r = t.rects[i];
        if (item.separator()) {
            // Etched: a shadow line over a highlight line.
            const int mid = (r.top + r.bottom) / 2 - 1;
            fill_rect(dc, RECT{r.left + 1, mid, r.right - 1, mid + 1}, classic::kShadow);
            fill_rect(dc, RECT{r.left + 1, mid + 1, r.right - 1, mid + 2}, classic::kHighlight);
            continue;
        }
        const bool hot = static_cast<int>(i) == t.hot;
        if (hot) {
            fill_rect(dc, r, classic::kMenuHighlight);
        }
        SelectObject(dc, item.isDefault ? t.bold : t.font);
        auto [label, accel] = split_label(item.text);
        const COLORREF colour = !item.enabled() ? classic::kGrayText
                                : hot           ? classic::kMenuHighlightText
                                                : classic::kText;
        // A disabled item looks engraved: a light copy one pixel right and down goes first, and
        // the gray text covers it. On the highlight the light copy is left out.
        if (!item.enabled() && !hot) {
            RECT shadow{r.left + kTextLeft + 1, r.top + 1, r.right - kTextRight + 1, r.bottom + 1};
            SetTextColor(dc, classic::kHighlight);
            draw_text(dc, label, shadow, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
        }
        SetTextColor(dc, colour);
        // Label and accelerator share this rectangle, one aligned left and the other right, so the
        // accelerators line up at the same right edge.
        RECT textRect{r.left + kTextLeft, r.top, r.right - kTextRight, r.bottom};
        draw_text(dc, label, textRect, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
        if (!accel.empty()) {
            draw_text(dc, accel, textRect, DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        }
    }
    // Takes the menu's font out of the surface before painting ends; track_popup_menu deletes both
    // fonts later.
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    EndPaint(hwnd, &ps);
}

LRESULT menu_popup_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    MenuTracking* t = innermost_tracking();
    // Popups can be nested, so the window need not belong to the innermost entry. While the window
    // is still being created `popup` is not yet set, so no entry matches and messages get default
    // handling.
    while (t && t->popup != hwnd) {
        t = t->outer;
    }
    switch (message) {
    case WM_PAINT:
        if (t) {
            paint_menu(hwnd, *t);
            return 0;
        }
        break;
    case WM_ERASEBKGND:
        // Reports the background as erased: paint_menu fills the entire client area anyway, and
        // erasing first would flicker.
        return 1;
    case WM_MOUSEACTIVATE:
        return 3; // MA_NOACTIVATE: the menu never takes the activation
    default:
        break;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

int item_at(const MenuTracking& t, POINT client) {
    for (std::size_t i = 0; i < t.rects.size(); ++i) {
        const RECT& r = t.rects[i];
        // Right and bottom edges are excluded, so adjoining rows never both match: with the first
        // item from 3 to 21, y = 21 belongs to the second. The border gives -1.
        if (client.x >= r.left && client.x < r.right && client.y >= r.top && client.y < r.bottom) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void set_hot(MenuTracking& t, int index) {
    if (t.hot != index) {
        t.hot = index;
        // Repaints only on a real change, so mouse moves within one item cost nothing.
        InvalidateRect(t.popup, nullptr, FALSE);
    }
}

void choose(MenuTracking& t, int index) {
    const Menu* m = find_menu(t.menu);
    if (!m || index < 0 || static_cast<std::size_t>(index) >= m->items.size()) {
        return;
    }
    const auto& item = m->items[static_cast<std::size_t>(index)];
    // A refused item leaves `done` unset, so the menu stays open.
    if (item.separator() || !item.enabled()) {
        return;
    }
    t.chosen = item.id;
    t.done = true;
}

void step_hot(MenuTracking& t, int direction) {
    const Menu* m = find_menu(t.menu);
    if (!m || m->items.empty()) {
        return;
    }
    const int n = static_cast<int>(m->items.size());
    int i = t.hot;
    for (int k = 0; k < n; ++k) {
        // With nothing highlighted, moving down starts at the first item and up at the last.
        // Otherwise the index wraps: from 0 upwards among three items, (-1 % 3 + 3) % 3 = 2.
        // Separators are stepped over while disabled items are not, and the limit of n tries ends
        // the search in a menu of nothing but separators.
        i = i < 0 ? (direction > 0 ? 0 : n - 1) : ((i + direction) % n + n) % n;
        if (!m->items[static_cast<std::size_t>(i)].separator()) {
            set_hot(t, i);
            return;
        }
    }
}

POINT screen_point_of(const MSG& msg) {
    POINT p{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
    const bool nonClient = msg.message >= WM_NCMOUSEMOVE && msg.message <= WM_NCRBUTTONUP;
    // Non-client mouse messages already carry screen coordinates; client ones are relative to the
    // window they were meant for, which need not be the popup.
    if (!nonClient) {
        ClientToScreen(msg.hwnd, &p);
    }
    return p;
}

// Everything the user does while the menu is up goes to the menu.
bool track_filter(MenuTracking& t, MSG& msg) {
    // Returns true for input the menu takes, used or not, and false for other messages such as
    // painting, which the windows still need during the loop.
    const UINT m = msg.message;
    if (m == WM_KEYDOWN || m == WM_SYSKEYDOWN) {
        switch (msg.wParam) {
        case VK_UP:
            step_hot(t, -1);
            break;
        case VK_DOWN:
            step_hot(t, 1);
            break;
        case VK_RETURN:
            // Return on a disabled item does nothing, since choose refuses it; with no item
            // highlighted it closes the menu without a choice.
            if (t.hot >= 0) {
                choose(t, t.hot);
            } else {
                t.done = true;
            }
            break;
        case VK_ESCAPE:
        case VK_F10:
            t.done = true;
            break;
        // Alt alone does not dismiss: the Alt of Alt+Space is still held when
        // the menu comes up, and a desktop reports held modifiers again as
        // pressed whenever its focus moves between windows.
        default:
            break;
        }
        return true;
    }
    if (m == WM_KEYUP || m == WM_SYSKEYUP) {
        return true;
    }
    if (m == WM_CHAR || m == WM_SYSCHAR) {
        // Upper-cased to match the key parse_mnemonic stores.
        const char key = static_cast<char>(std::toupper(static_cast<int>(msg.wParam & 0x7F)));
        const Menu* menu = find_menu(t.menu);
        for (std::size_t i = 0; menu && i < menu->items.size(); ++i) {
            const auto& item = menu->items[i];
            // Searches the label alone, so an '&' in the accelerator text cannot act as a
            // mnemonic. The first match wins; if it is disabled it is highlighted but not chosen.
            if (!item.separator() && parse_mnemonic(split_label(item.text).first).key == key) {
                set_hot(t, static_cast<int>(i));
                choose(t, static_cast<int>(i));
                break;
            }
        }
        return true;
    }
    const bool mouse =
        (m >= WM_MOUSEMOVE && m <= WM_RBUTTONUP) || (m >= WM_NCMOUSEMOVE && m <= WM_NCRBUTTONUP);
    if (!mouse) {
        return false;
    }
    POINT p = screen_point_of(msg);
    RECT popup{};
    GetWindowRect(t.popup, &popup);
    const bool over =
        p.x >= popup.left && p.x < popup.right && p.y >= popup.top && p.y < popup.bottom;
    POINT client = p;
    ScreenToClient(t.popup, &client);
    // Worked out in screen coordinates first, because the message may have been addressed to any
    // window under the pointer.
    const int index = over ? item_at(t, client) : -1;
    switch (m) {
    case WM_MOUSEMOVE:
    case WM_NCMOUSEMOVE:
        // Leaving the popup keeps the last highlight, while its border clears it.
        if (over) {
            set_hot(t, index);
        }
        break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_NCLBUTTONDBLCLK:
        if (!over) {
            t.done = true; // a click elsewhere dismisses the menu and goes no further
        }
        break;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_NCLBUTTONUP:
    case WM_NCRBUTTONUP:
        // The choice is made on release, so the user can press on one item and slide to another. A
        // release outside the popup is swallowed without closing it.
        if (over && index >= 0) {
            choose(t, index);
        }
        break;
    default:
        break;
    }
    return true;
}

HMENU build_system_menu(DWORD style) {
    HMENU menu = create_menu();
    const bool sizable = (style & WS_THICKFRAME) != 0;
    // WS_CAPTION is made of two bits, so both must be present. The box bits share their values
    // with WS_GROUP and WS_TABSTOP, which is why they do not count without a full caption.
    const bool hasBoxes =
        (style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX)) != 0 && (style & WS_CAPTION) == WS_CAPTION;
    const bool full = sizable || hasBoxes;
    if (full) {
        // Starts grayed; open_window_menu enables it when the window is maximised.
        AppendMenuA(menu, MF_STRING | MF_GRAYED, SC_RESTORE, "&Restore");
    }
    AppendMenuA(menu, MF_STRING, SC_MOVE, "&Move");
    if (full) {
        AppendMenuA(menu, MF_STRING | (sizable ? 0u : MF_GRAYED), SC_SIZE, "&Size");
        AppendMenuA(menu, MF_STRING | ((style & WS_MINIMIZEBOX) ? 0u : MF_GRAYED), SC_MINIMIZE,
                    "Mi&nimize");
        AppendMenuA(menu, MF_STRING | ((style & WS_MAXIMIZEBOX) ? 0u : MF_GRAYED), SC_MAXIMIZE,
                    "Ma&ximize");
        AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    }
    AppendMenuA(menu, MF_STRING, SC_CLOSE, "&Close\tAlt+F4");
    SetMenuDefaultItem(menu, SC_CLOSE, FALSE);
    return menu;
}

} // namespace

// May be called repeatedly: the class is registered once, and the hooks are simply set again.
void install_window_menu() {
    if (!win::is_class_registered(kMenuClass)) {
        win::register_class(kMenuClass, 0, nullptr, &menu_popup_proc);
    }
    win::set_window_menu_hook([](HWND hwnd, POINT screen, bool byKeyboard) {
        open_window_menu(hwnd, screen, byKeyboard);
    });
    win::set_move_hook([](HWND hwnd) { keyboard_move(hwnd); });
}

HMENU system_menu(HWND hwnd, bool revert) {
    const auto* kept = win::window_data_as<WindowMenu>(hwnd, win::WindowSlot::WindowMenu);
    if (revert) {
        if (kept != nullptr) {
            // Drops the kept menu, so the next request builds a new one from the window's style at
            // that time.
            win::set_window_data(hwnd, win::WindowSlot::WindowMenu, nullptr);
        }
        return nullptr;
    }
    if (!IsWindow(hwnd)) {
        return nullptr;
    }
    const DWORD style = static_cast<DWORD>(GetWindowLongPtrA(hwnd, GWL_STYLE));
    if (!(style & WS_SYSMENU)) {
        return nullptr;
    }
    // The program may have destroyed the kept menu through its handle; a fresh one is then built.
    if (kept != nullptr && find_menu(kept->menu)) {
        return kept->menu;
    }
    // The hooks that open the menu must be in place even when no dialog has
    // installed them yet.
    install_window_menu();
    HMENU menu = build_system_menu(style);
    // Replacing a stale entry cannot hurt the new menu, since handles are never reused and the old
    // entry's destructor names only its own.
    win::set_window_data(hwnd, win::WindowSlot::WindowMenu, std::make_unique<WindowMenu>(menu));
    return menu;
}

// Runs until the menu closes and returns the chosen command id, or 0 when nothing was chosen. A
// dead handle or an empty menu returns at once.
UINT track_popup_menu(HMENU menu, POINT screen, HWND owner, bool keyboard) {
    if (!find_menu(menu) || find_menu(menu)->items.empty()) {
        return 0;
    }
    install_window_menu();
    MenuTracking t;
    t.menu = menu;
    t.owner = owner;
    t.font = make_menu_font(FW_NORMAL);
    t.bold = make_menu_font(FW_BOLD);
    const CSize size = layout(t);
    // Kept on the screen.
    const int screenW = GetSystemMetrics(SM_CXSCREEN);
    const int screenH = GetSystemMetrics(SM_CYSCREEN);
    // On an 800 pixel screen a 148 pixel menu asked for at x = 700 opens at 652. The outer max
    // keeps the top-left corner visible when the menu is larger than the screen.
    int x = std::max(0, std::min<int>(screen.x, screenW - size.cx));
    int y = std::max(0, std::min<int>(screen.y, screenH - size.cy));
    // Linked before the window exists, so menu_loop_active is already true during its creation;
    // the old head is put back below even if creation fails.
    t.outer = dlg_state().tracking;
    dlg_state().tracking = &t;
    // The menu never takes the activation: the window it belongs to stays active
    // (caption, focused control) while the menu has the keyboard.
    t.popup = CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, kMenuClass, "",
                              WS_POPUP, x, y, size.cx, size.cy, owner, nullptr, nullptr, nullptr);
    if (t.popup) {
        ShowWindow(t.popup, SW_SHOWNA);
        if (keyboard) {
            // Opened from the keyboard, the menu starts with its first item that is not a
            // separator highlighted.
            step_hot(t, 1);
        }
        const int filter = win::add_message_filter([&t](MSG& msg) { return track_filter(t, msg); });
        // Ends as well if the popup is destroyed from elsewhere, for instance along with its
        // owner; `chosen` is then still 0.
        win::run_loop([&t] { return !t.done && IsWindow(t.popup); });
        // The filter refers to `t` on this stack, so it must be gone before the function returns.
        win::remove_message_filter(filter);
        DestroyWindow(t.popup);
    }
    // Unlinked after the window is destroyed, so its last messages still find their data; the
    // fonts go after that, when nothing can paint with them.
    dlg_state().tracking = t.outer;
    DeleteObject(t.font);
    DeleteObject(t.bold);
    return t.chosen;
}

HWND tracked_menu_window() {
    const MenuTracking* t = innermost_tracking();
    return t != nullptr ? t->popup : nullptr;
}

// A keyboard move counts as a menu loop too, as it also takes over the keyboard.
bool menu_loop_active() {
    const DlgState* state = dlg_state_if_present();
    return state != nullptr && (state->tracking != nullptr || state->keyboardMoves > 0);
}

void open_window_menu(HWND hwnd, POINT screen, bool byKeyboard) {
    HMENU menu = system_menu(hwnd);
    if (!menu) {
        return;
    }
    // What the window's state allows now: a maximised window restores, and
    // neither moves nor sizes nor maximises again.
    const DWORD now = static_cast<DWORD>(GetWindowLongPtrA(hwnd, GWL_STYLE));
    const bool maximized = (now & WS_MAXIMIZE) != 0;
    const auto allow = [&](UINT command, bool allowed) {
        // A command the short menu lacks, such as SC_SIZE for a plain dialog, is not found and
        // nothing changes.
        EnableMenuItem(menu, command, MF_BYCOMMAND | (allowed ? MF_ENABLED : MF_GRAYED));
    };
    allow(SC_RESTORE, maximized);
    allow(SC_MOVE, !maximized);
    allow(SC_SIZE, !maximized && (now & WS_THICKFRAME) != 0);
    allow(SC_MAXIMIZE, !maximized && (now & WS_MAXIMIZEBOX) != 0);
    // The point (0, 0) is taken as no position given.
    if (byKeyboard || (screen.x == 0 && screen.y == 0)) {
        // Below the caption's icon: the window's top-left inside the frame, under the caption.
        RECT r{};
        GetWindowRect(hwnd, &r);
        const DWORD style = static_cast<DWORD>(GetWindowLongPtrA(hwnd, GWL_STYLE));
        const DWORD exStyle = static_cast<DWORD>(GetWindowLongPtrA(hwnd, GWL_EXSTYLE));
        const auto insets = win::frame_insets(style, exStyle);
        // A window at (100, 50) with insets of 4 and 23 opens its menu at (104, 73).
        screen = POINT{r.left + insets.left, r.top + insets.top};
    }
    const UINT id = track_popup_menu(menu, screen, hwnd, byKeyboard);
    // The window may have been destroyed while the menu was up. The command is posted, so it is
    // handled after this call has unwound; its parameter carries the menu's position, x in the low
    // word and y in the high word.
    if (id != 0 && IsWindow(hwnd)) {
        PostMessageA(hwnd, WM_SYSCOMMAND, id,
                     MAKELPARAM(static_cast<WORD>(screen.x), static_cast<WORD>(screen.y)));
    }
}

// Moves the window with the arrow keys in a loop of its own: Return or a left click keeps the new
// place and Escape restores the first one. Key messages are taken from the rest of the program
// meanwhile; other messages pass.
void keyboard_move(HWND hwnd) {
    RECT original{};
    if (!GetWindowRect(hwnd, &original)) {
        return;
    }
    // The position is tracked here and not read back, so each step adds to the last one requested.
    POINT pos{original.left, original.top};
    bool done = false;
    const int filter = win::add_message_filter([&](MSG& msg) {
        const UINT m = msg.message;
        if (m == WM_KEYDOWN || m == WM_SYSKEYDOWN) {
            int dx = 0;
            int dy = 0;
            switch (msg.wParam) {
            case VK_LEFT:
                dx = -kKeyboardMoveStep;
                break;
            case VK_RIGHT:
                dx = kKeyboardMoveStep;
                break;
            case VK_UP:
                dy = -kKeyboardMoveStep;
                break;
            case VK_DOWN:
                dy = kKeyboardMoveStep;
                break;
            case VK_RETURN:
                done = true;
                break;
            case VK_ESCAPE:
                pos = POINT{original.left, original.top};
                SetWindowPos(hwnd, nullptr, pos.x, pos.y, 0, 0,
                             SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
                done = true;
                break;
            default:
                break;
            }
            if (dx || dy) {
                pos.x += dx;
                pos.y += dy;
                SetWindowPos(hwnd, nullptr, pos.x, pos.y, 0, 0,
                             SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            }
            return true;
        }
        if (m == WM_KEYUP || m == WM_SYSKEYUP || m == WM_CHAR || m == WM_SYSCHAR) {
            return true;
        }
        if (m == WM_LBUTTONDOWN || m == WM_NCLBUTTONDOWN) {
            done = true; // a click keeps the place
            return true;
        }
        return false;
    });
    // A counter and not a flag, so that a move begun inside another does not end the outer one's
    // state.
    ++dlg_state().keyboardMoves;
    win::run_loop([&] { return !done && IsWindow(hwnd); });
    --dlg_state().keyboardMoves;
    // The filter refers to this function's locals and must be removed before they go.
    win::remove_message_filter(filter);
}

} // namespace quendrel::dlg

HMENU GetSystemMenu(HWND hwnd, BOOL revert) {
    return quendrel::dlg::system_menu(hwnd, revert != FALSE);
}

// With TPM_RETURNCMD the chosen id is the result, 0 for none. Otherwise the choice is posted to
// the owner as WM_COMMAND and the result is TRUE even if the menu was dismissed. The other flags
// are not read, and no item starts highlighted.
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*) {
    const UINT id = quendrel::dlg::track_popup_menu(menu, POINT{x, y}, owner, false);
    if (flags & TPM_RETURNCMD) {
        return static_cast<BOOL>(id);
    }
    if (id != 0 && owner) {
        PostMessageA(owner, WM_COMMAND, id, 0);
    }
    return TRUE;
}
