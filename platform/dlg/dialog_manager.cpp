/*
 * Turns a template into a window with controls, runs it modally on request, and drives it from the
 * keyboard. A DialogState attached to the window ties these together: creation fills it,
 * end_dialog marks it, and the modal loop watches it. Messages pass through a filter to
 * is_dialog_message, which moves the focus or sends WM_COMMAND; def_dialog_proc offers each
 * message to the dialog's own procedure before applying defaults. Handlers can destroy the dialog
 * at many points, so the state is looked up again by handle after calls that may run them.
 */
#include "platform/dlg/dialog_manager.h"

#include "platform/core/debug_channel.h"
#include "platform/core/thread_rule.h"
#include "platform/core/win_constants.h"
#include "platform/dlg/classic_look.h"
#include "platform/dlg/control_paint.h"
#include "platform/dlg/controls.h"
#include "platform/dlg/mnemonic.h"
#include "platform/dlg/window_menu.h"
#include "platform/dlg/window_query.h"
#include "platform/gfx/gdi.h"
#include "platform/res/resource_file.h"
#include "platform/res/win_resources.h"
#include "platform/win/window_centring.h"
#include "platform/win/window_system.h"

#include <algorithm>
#include <map>
#include <string>

namespace quendrel::dlg {

namespace {

// A dialog's own state, kept in its window's data and destroyed with it.
struct DialogState final : win::WindowData {
    DialogState() = default;
    ~DialogState() override {
        if (font) {
            DeleteObject(font);
        }
    }
    DialogState(const DialogState&) = delete;
    DialogState& operator=(const DialogState&) = delete;

    DLGPROC proc = nullptr;
    HFONT font = nullptr; // owned: deleted with the dialog
    BaseUnits units;
    // Zero means no default button; Enter then falls back to IDOK.
    UINT defId = 0;
    // Handles here are not removed when a control is destroyed, so read the list through
    // dialog_controls, which drops stale ones.
    std::vector<HWND> controls; // template order
    // Where WM_SETFOCUS puts the focus back when the dialog itself receives it.
    HWND lastFocus = nullptr;
    // Set by end_dialog and polled by run_modal; setting it does not close the window.
    bool ended = false;
    INT_PTR result = 0;
};

DialogState* find_state(HWND hwnd) {
    return win::window_data_as<DialogState>(hwnd, win::WindowSlot::Dialog);
}

bool class_is(HWND hwnd, const char* name) {
    char buffer[32] = {};
    return GetClassNameA(hwnd, buffer, sizeof buffer) > 0 && std::string_view(buffer) == name;
}

// The dialog a control belongs to: its nearest ancestor that is a dialog.
HWND owning_dialog(HWND hwnd) {
    for (HWND p = GetParent(hwnd); p; p = GetParent(p)) {
        if (find_state(p)) {
            return p;
        }
        // The state test comes first, so a top-level dialog is still found. Stopping here keeps
        // the walk from passing through a popup to its owner, which GetParent would return next.
        if (!(style_of(p) & WS_CHILD)) {
            break;
        }
    }
    return nullptr;
}

bool can_take_focus(HWND hwnd) {
    return IsWindowVisible(hwnd) && IsWindowEnabled(hwnd);
}

void send_command(HWND dialog, UINT id, HWND control) {
    SendMessageA(dialog, WM_COMMAND,
                 MAKEWPARAM(static_cast<WORD>(id), static_cast<WORD>(BN_CLICKED)),
                 reinterpret_cast<LPARAM>(control));
}

// Push buttons look like the default button when they have the focus; when
// the focus is on anything else, the dialog's default button does.
void update_default_look(HWND dialog, HWND focus) {
    const DialogState* st = find_state(dialog);
    if (!st) {
        return;
    }
    // A focused push button takes the look from the default button without changing defId. Tabbing
    // from OK to Cancel marks Cancel; moving on to an edit field gives the mark back to OK, if OK
    // is the default.
    const bool focusIsPush = focus && IsChild(dialog, focus) && is_push_button(focus);
    for (HWND control : dialog_controls(dialog)) {
        if (!is_push_button(control)) {
            continue;
        }
        const bool want =
            focusIsPush ? control == focus : static_cast<UINT>(GetDlgCtrlID(control)) == st->defId;
        const bool has = (style_of(control) & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
        // Only buttons whose look changes get the message, since each one asks for a redraw.
        if (want != has) {
            SendMessageA(control, BM_SETSTYLE, want ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
        }
    }
}

// Alt+letter, or the plain letter where the focus does not want characters.
bool activate_mnemonic(HWND dialog, char key) {
    if (key == 0) {
        return false;
    }
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // a plain char can hold.
    const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(key)));
    const auto controls = dialog_controls(dialog);
    // The first usable match in tab order wins, so a second control with the same letter is
    // reached only while the first is hidden or disabled.
    for (std::size_t i = 0; i < controls.size(); ++i) {
        HWND control = controls[i];
        if (!IsWindowVisible(control)) {
            continue;
        }
        const bool isStatic = class_is(control, kStaticClass);
        if (isStatic && (style_of(control) & SS_NOPREFIX)) {
            continue;
        }
        // Relies on SS_LEFT, SS_CENTER and SS_RIGHT being 0, 1 and 2; the two other text styles
        // have higher values and are let through by name.
        if (isStatic && (style_of(control) & SS_TYPEMASK) > SS_RIGHT &&
            (style_of(control) & SS_TYPEMASK) != SS_SIMPLE &&
            (style_of(control) & SS_TYPEMASK) != SS_LEFTNOWORDWRAP) {
            continue; // icons and frames show no text
        }
        if (parse_mnemonic(text_of(control)).key != upper) {
            continue;
        }
        if (isStatic) {
            // A label's mnemonic moves the focus to the control after it.
            HWND next = next_tab_item(dialog, control, false);
            if (next) {
                focus_control(next);
            }
            // The key counts as used even when no control could take the focus.
            return true;
        }
        if (!IsWindowEnabled(control)) {
            continue;
        }
        if (is_push_button(control)) {
            SendMessageA(control, BM_CLICK, 0, 0);
        } else {
            focus_control(control);
        }
        return true;
    }
    return false;
}

void press_enter(HWND dialog, HWND focus) {
    // An enabled push button with the focus beats the default button, matching the look
    // update_default_look gives it.
    if (focus && IsChild(dialog, focus) && is_push_button(focus) && IsWindowEnabled(focus)) {
        send_command(dialog, static_cast<UINT>(GetDlgCtrlID(focus)), focus);
        return;
    }
    const LRESULT def = SendMessageA(dialog, DM_GETDEFID, 0, 0);
    // The id is asked for by message, so a dialog procedure can supply its own. A reply without
    // DC_HASDEFID in the high word means there is no default, and IDOK is used.
    const UINT id = HIWORD(static_cast<DWORD>(def)) == DC_HASDEFID ? LOWORD(static_cast<DWORD>(def))
                                                                   : static_cast<UINT>(IDOK);
    HWND button = GetDlgItem(dialog, static_cast<int>(id));
    // A disabled button blocks the key with a beep, but a missing one does not: the command still
    // goes out with a null control, so dialogs without an OK button can react to Enter.
    if (button && !IsWindowEnabled(button)) {
        MessageBeep(0);
        return;
    }
    send_command(dialog, id, button);
}

void press_escape(HWND dialog) {
    // Works like Enter: the command is sent even when the dialog has no Cancel button.
    HWND cancel = GetDlgItem(dialog, IDCANCEL);
    if (cancel && !IsWindowEnabled(cancel)) {
        MessageBeep(0);
        return;
    }
    send_command(dialog, IDCANCEL, cancel);
}

} // namespace

void initialize() {
    register_control_classes();
    // The test lets create_dialog call this every time without registering the class twice.
    // DLGWINDOWEXTRA reserves the window bytes where DWLP_MSGRESULT lives.
    if (!win::is_class_registered(kDialogClass)) {
        // The class brush is the button face: the dialog's background.
        win::register_class(
            kDialogClass, CS_DBLCLKS,
            reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(COLOR_BTNFACE + 1)),
            &def_dialog_proc, DLGWINDOWEXTRA);
    }
    install_window_menu();
}

HWND create_dialog(const res::DialogTemplate& tmpl, HWND owner, DLGPROC proc, LPARAM initParam,
                   const CreateOptions& options) {
    initialize();
    // The font comes first because the base units measured from it decide the size of the window
    // and of every control.
    HFONT font = create_dialog_font(tmpl.font);
    const BaseUnits units = measure_base_units(font);

    // The template gives the client area; the frame goes around it.
    const CRect client = dialog_units_to_pixels(tmpl.x, tmpl.y, tmpl.cx, tmpl.cy, units);
    // WS_VISIBLE is held back so that the dialog does not appear half built; the end of this
    // function shows it.
    const DWORD style = tmpl.style & ~(WS_VISIBLE | DS_SETFONT);
    RECT frame{0, 0, client.Width(), client.Height()};
    // The rectangle grows outward from a client area at 0,0, so left and top become negative or
    // stay zero. Adding them to the origin keeps the client area in place: with a 3 pixel border,
    // a client area at x = 100 needs a window at 97.
    AdjustWindowRectEx(&frame, style, FALSE, tmpl.exStyle);
    POINT origin{client.left, client.top};
    if (owner && !(tmpl.style & DS_ABSALIGN) && !(tmpl.style & WS_CHILD)) {
        // Positions count from the owner's client area unless absolute.
        ClientToScreen(owner, &origin);
    }
    const std::string className = tmpl.windowClass.empty()
                                      ? std::string(kDialogClass)
                                      : res::control_class_name(tmpl.windowClass);
    HWND dialog =
        CreateWindowExA(tmpl.exStyle, className.c_str(), tmpl.caption.c_str(), style,
                        origin.x + frame.left, origin.y + frame.top, frame.right - frame.left,
                        frame.bottom - frame.top, owner, nullptr, res::program_instance(), nullptr);
    // No DialogState owns the font yet, so it must be deleted here.
    if (!dialog) {
        DeleteObject(font);
        return nullptr;
    }
    auto made = std::make_unique<DialogState>();
    auto& st = *made;
    // Messages sent during CreateWindowExA found no state and got default processing; the dialog
    // procedure is reached only once proc is set below. The move transfers ownership but not the
    // object, so `st` stays valid while the window lives.
    win::set_window_data(dialog, win::WindowSlot::Dialog, std::move(made));
    st.proc = proc;
    st.font = font;
    st.units = units;
    SendMessageA(dialog, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);

    for (const auto& item : tmpl.items) {
        const CRect r = dialog_units_to_pixels(item.x, item.y, item.cx, item.cy, units);
        const std::string cls = res::control_class_name(item.windowClass);
        DWORD exStyle = item.exStyle | WS_EX_NOPARENTNOTIFY;
        const bool isStatic = cls == kStaticClass ||
                              (item.windowClass.isId && item.windowClass.id == res::kAtomStatic);
        if (isStatic && (item.style & SS_SUNKEN)) {
            exStyle |= WS_EX_STATICEDGE;
        }
        // A numeric id in the text slot names a resource, not a caption; for icon controls it is
        // loaded below.
        const std::string text = item.text.isId ? std::string() : item.text.name;
        // For a child window the menu argument carries the control id, which GetDlgItem later
        // searches for.
        HWND control = CreateWindowExA(
            exStyle, cls.c_str(), text.c_str(), item.style | WS_CHILD, r.left, r.top, r.Width(),
            r.Height(), dialog, reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(item.id)),
            res::program_instance(), nullptr);
        if (!control) {
            QUENDREL_DEBUG_LOG(Dlg, "control %u of class \"%s\" could not be created", item.id,
                               cls.c_str());
            // One failed control does not stop the dialog; it is just absent from the tab order.
            continue;
        }
        st.controls.push_back(control);
        SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        if (isStatic && (item.style & SS_TYPEMASK) == SS_ICON && item.text.isId) {
            HICON icon = LoadIconA(res::program_instance(), MAKEINTRESOURCE(item.text.id));
            SendMessageA(control, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0);
        }
        // The first default push button in the template wins; later ones do not replace it.
        if (st.defId == 0 && cls == kButtonClass &&
            (item.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON) {
            st.defId = item.id;
        }
    }

    // Taken before WM_INITDIALOG so that a move made by the handler can be detected afterwards.
    RECT before{};
    GetWindowRect(dialog, &before);
    HWND first = next_tab_item(dialog, nullptr, false);
    const LRESULT setFocus =
        SendMessageA(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), initParam);
    // The handler may have destroyed the dialog, and `st` with it.
    if (!IsWindow(dialog)) {
        return nullptr;
    }
    // A zero reply means the handler set the focus itself, so only the button look is brought up
    // to date.
    if (setFocus && first && IsWindow(first)) {
        focus_control(first);
    } else {
        update_default_look(dialog, GetFocus());
    }
    RECT after{};
    GetWindowRect(dialog, &after);
    // Only the corner is compared: a handler that merely resizes the dialog still gets it centred.
    const bool moved = before.left != after.left || before.top != after.top;
    // DS_CENTER centres even a dialog the handler moved; the option gives way to a move, to child
    // dialogs and to absolute positions.
    if ((tmpl.style & DS_CENTER) || (options.centerUnlessMoved && !moved &&
                                     !(tmpl.style & WS_CHILD) && !(tmpl.style & DS_ABSALIGN))) {
        win::center_window(dialog, owner);
    }
    if (tmpl.style & WS_VISIBLE) {
        ShowWindow(dialog, SW_SHOWNORMAL);
    }
    return dialog;
}

INT_PTR run_modal(HWND dialog, HWND owner) {
    if (!find_state(dialog)) {
        return -1;
    }
    // Only an owner that was enabled is disabled and later restored. If an outer dialog had
    // already disabled it, ending this one must not enable it early.
    const bool disableOwner = owner && IsWindow(owner) && IsWindowEnabled(owner);
    if (disableOwner) {
        EnableWindow(owner, FALSE);
    }
    // The filter sees messages for other windows too; is_dialog_message turns those down. The
    // state test covers a dialog destroyed while the filter is still installed.
    const int filter = win::add_message_filter(
        [dialog](MSG& msg) { return find_state(dialog) && is_dialog_message(dialog, msg); });
    // Looks the state up on each call instead of keeping a pointer, because a handler may destroy
    // the dialog during the loop.
    const auto keepGoing = [dialog] {
        const DialogState* st = find_state(dialog);
        return st && !st->ended;
    };
    // If WM_INITDIALOG already ended the dialog, both the showing and the loop are skipped and the
    // stored result is returned.
    if (keepGoing() && !IsWindowVisible(dialog)) {
        ShowWindow(dialog, SW_SHOWNORMAL);
        SetActiveWindow(dialog);
    }
    if (keepGoing()) {
        win::run_loop(keepGoing);
    }
    win::remove_message_filter(filter);
    // Stays -1 when the dialog was destroyed or the loop stopped without end_dialog.
    INT_PTR result = -1;
    if (const DialogState* st = find_state(dialog); st && st->ended) {
        result = st->result;
    }
    // The owner comes back before the dialog goes, so it can take the activation.
    if (disableOwner && IsWindow(owner)) {
        EnableWindow(owner, TRUE);
    }
    if (IsWindow(dialog)) {
        ShowWindow(dialog, SW_HIDE);
    }
    if (owner && IsWindow(owner) && IsWindowVisible(owner)) {
        SetActiveWindow(owner);
    }
    return result;
}

// Only records the outcome, so the calling handler can finish normally with its window intact. A
// second call before the loop stops replaces the result.
bool end_dialog(HWND dialog, INT_PTR result) {
    DialogState* st = find_state(dialog);
    if (!st) {
        return false;
    }
    st->ended = true;
    st->result = result;
    return true;
}

bool is_dialog(HWND hwnd) {
    return find_state(hwnd) != nullptr;
}

BaseUnits dialog_base_units(HWND dialog) {
    const DialogState* st = find_state(dialog);
    return st ? st->units : BaseUnits{};
}

std::vector<HWND> dialog_controls(HWND dialog) {
    std::vector<HWND> out;
    const DialogState* st = find_state(dialog);
    if (st) {
        for (HWND c : st->controls) {
            // Leaves out controls that were destroyed or moved to another parent since creation.
            if (IsWindow(c) && GetParent(c) == dialog) {
                out.push_back(c);
            }
        }
    }
    // Children made after the template's (a chart, say) follow in creation order.
    std::vector<HWND> others;
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        if (std::find(out.begin(), out.end(), c) == out.end()) {
            others.push_back(c);
        }
    }
    // GetWindow walks in z-order, which changes when a control is raised; sorting by handle keeps
    // the tab order stable.
    std::sort(others.begin(), others.end(), [](HWND a, HWND b) {
        return reinterpret_cast<std::uintptr_t>(a) < reinterpret_cast<std::uintptr_t>(b);
    });
    out.insert(out.end(), others.begin(), others.end());
    return out;
}

namespace {

// The first control after `start` (before it, going back) that `accepts`,
// going round the list once and ending with `start` itself; null when none.
template <class Accepts>
HWND step_round(const std::vector<HWND>& controls, int start, bool previous, Accepts accepts) {
    const auto count = static_cast<int>(controls.size());
    for (int step = 1; step <= count; ++step) {
        // The second modulo brings negative indexes back into range: from 0 going back among 3, -1
        // % 3 is -1, and adding 3 gives 2. An empty list never enters the loop, so there is no
        // division by zero.
        const int i = ((start + (previous ? -step : step)) % count + count) % count;
        HWND control = controls[static_cast<std::size_t>(i)];
        if (accepts(control)) {
            return control;
        }
    }
    return nullptr;
}

} // namespace

HWND next_tab_item(HWND dialog, HWND from, bool previous) {
    const auto controls = dialog_controls(dialog);
    if (controls.empty()) {
        return nullptr;
    }
    const auto count = static_cast<int>(controls.size());
    auto it = std::find(controls.begin(), controls.end(), from);
    // A `from` that is null or not listed starts just outside the end being entered. With 4
    // controls, forward starts at 3 and tries 0 first; backward starts at 0 and tries 3 first.
    const int start =
        it == controls.end() ? (previous ? 0 : count - 1) : static_cast<int>(it - controls.begin());
    return step_round(controls, start, previous,
                      [](HWND c) { return (style_of(c) & WS_TABSTOP) && can_take_focus(c); });
}

HWND next_group_item(HWND dialog, HWND from, bool previous) {
    const auto controls = dialog_controls(dialog);
    auto it = std::find(controls.begin(), controls.end(), from);
    if (it == controls.end()) {
        return nullptr;
    }
    // The group runs from a WS_GROUP control up to the next one.
    auto first = it;
    while (first != controls.begin() && !(style_of(*first) & WS_GROUP)) {
        --first;
    }
    // Starts after `from`, so a WS_GROUP on `from` itself opens the group instead of ending it.
    // With the style on controls 0 and 3, starting from 1 gives the group 0 to 2, and going on
    // from 2 wraps to 0.
    auto last = it + 1;
    while (last != controls.end() && !(style_of(*last) & WS_GROUP)) {
        ++last;
    }
    const std::vector<HWND> group(first, last);
    const int start = static_cast<int>(std::find(group.begin(), group.end(), from) - group.begin());
    HWND next = step_round(group, start, previous,
                           [](HWND c) { return can_take_focus(c) && !class_is(c, kStaticClass); });
    // `from` comes back when nothing else qualifies, so callers compare the two before moving the
    // focus.
    return next != nullptr ? next : from;
}

void focus_control(HWND control) {
    // Focus handlers run inside this call and may destroy the dialog, so its state is looked up
    // only afterwards.
    SetFocus(control);
    if (HWND dialog = owning_dialog(control)) {
        if (DialogState* st = find_state(dialog)) {
            st->lastFocus = control;
        }
        update_default_look(dialog, control);
    }
}

void control_focus_changed(HWND control, HWND newFocus) {
    if (HWND dialog = owning_dialog(control)) {
        // When the focus leaves the dialog, lastFocus is kept so that returning restores the same
        // control.
        if (newFocus && IsChild(dialog, newFocus)) {
            if (DialogState* st = find_state(dialog)) {
                st->lastFocus = newFocus;
            }
        }
        update_default_look(dialog, newFocus);
    }
}

bool is_dialog_message(HWND dialog, MSG& msg) {
    // A menu or a keyboard move opened from the dialog runs its own loop; the
    // keys it is waiting for (arrows, Enter, Escape, letters) are its own.
    if (menu_loop_active()) {
        return false;
    }
    // Lets messages for other windows through untouched, which keeps those windows working while a
    // modal filter is installed.
    if (!msg.hwnd || (msg.hwnd != dialog && !IsChild(dialog, msg.hwnd))) {
        return false;
    }
    HWND focus = GetFocus();
    const bool focusInside = focus && (focus == dialog || IsChild(dialog, focus));
    // The focused control says which keys it wants for itself. With the focus on the dialog or
    // outside it, the code is 0 and no key is reserved.
    const LRESULT code =
        focusInside && focus != dialog
            ? SendMessageA(focus, WM_GETDLGCODE, msg.wParam, reinterpret_cast<LPARAM>(&msg))
            : 0;
    switch (msg.message) {
    case WM_KEYDOWN:
        if (code & DLGC_WANTALLKEYS) {
            return false;
        }
        switch (msg.wParam) {
        case VK_TAB: {
            if (code & DLGC_WANTTAB) {
                return false;
            }
            // GetKeyState returns a negative value while the key is down.
            const bool backwards = GetKeyState(VK_SHIFT) < 0;
            HWND next = next_tab_item(dialog, focusInside ? focus : nullptr, backwards);
            if (next) {
                focus_control(next);
            }
            return true;
        }
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN: {
            // Arrows move only from a control, since the group is found from its position in the
            // list.
            if ((code & DLGC_WANTARROWS) || !focusInside || focus == dialog) {
                return false;
            }
            const bool previous = msg.wParam == VK_LEFT || msg.wParam == VK_UP;
            HWND next = next_group_item(dialog, focus, previous);
            if (next && next != focus) {
                focus_control(next);
            }
            return true;
        }
        case VK_RETURN:
            press_enter(dialog, focusInside ? focus : nullptr);
            return true;
        case VK_ESCAPE:
            press_escape(dialog);
            return true;
        default:
            return false;
        }
    case WM_CHAR:
        if (code & (DLGC_WANTALLKEYS | DLGC_WANTCHARS)) {
            return false;
        }
        if (msg.wParam == '\t' || msg.wParam == '\r' || msg.wParam == '\n' || msg.wParam == 0x1B) {
            return true; // their keys did the work
        }
        // A letter alone chooses a control when the focus is on a button.
        if ((code & DLGC_BUTTON) && msg.wParam > ' ' && msg.wParam < 0x7F) {
            // A letter that matches nothing returns false and goes on to the focused control.
            return activate_mnemonic(dialog, static_cast<char>(msg.wParam));
        }
        return false;
    case WM_SYSCHAR:
        // Alt+Space opens the window menu: default processing does that.
        if (msg.wParam == ' ' || msg.wParam >= 0x7F) {
            return false;
        }
        return activate_mnemonic(dialog, static_cast<char>(msg.wParam));
    default:
        return false;
    }
}

LRESULT def_dialog_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    DialogState* st = find_state(hwnd);
    if (st && st->proc) {
        const INT_PTR handled = st->proc(hwnd, message, wParam, lParam);
        // create_dialog needs this reply directly as the focus answer. For other messages the
        // return value only says whether the message was handled; the actual result is read from
        // DWLP_MSGRESULT.
        if (message == WM_INITDIALOG) {
            return handled;
        }
        if (handled) {
            return GetWindowLongPtrA(hwnd, DWLP_MSGRESULT);
        }
        st = find_state(hwnd); // the procedure may have destroyed the dialog
    }
    switch (message) {
    case WM_INITDIALOG:
        return TRUE;
    case WM_ERASEBKGND:
    case WM_ICONERASEBKGND: {
        RECT r{};
        GetClientRect(hwnd, &r);
        fill_rect(reinterpret_cast<HDC>(wParam), r, classic::kFace);
        return 1;
    }
    case WM_QUERYDRAGICON:
        return reinterpret_cast<LRESULT>(win::window_icon(hwnd, true));
    // The window is not destroyed here: the dialog procedure receives the command and decides. If
    // it ignores it, the dialog stays open.
    case WM_CLOSE:
        // Closing a dialog means cancelling it.
        SendMessageA(hwnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, 0),
                     reinterpret_cast<LPARAM>(GetDlgItem(hwnd, IDCANCEL)));
        return 0;
    case DM_GETDEFID:
        if (st && st->defId) {
            return static_cast<LRESULT>(
                MAKELPARAM(static_cast<WORD>(st->defId), static_cast<WORD>(DC_HASDEFID)));
        }
        return 0;
    case DM_SETDEFID:
        if (st) {
            st->defId = static_cast<UINT>(wParam);
            update_default_look(hwnd, GetFocus());
        }
        return TRUE;
    case WM_NEXTDLGCTL: {
        HWND target = nullptr;
        // With a nonzero low word, wParam is the window to focus; otherwise it is a direction,
        // nonzero meaning backwards.
        if (LOWORD(lParam)) {
            target = reinterpret_cast<HWND>(wParam);
        } else {
            HWND focus = GetFocus();
            target =
                next_tab_item(hwnd, focus && IsChild(hwnd, focus) ? focus : nullptr, wParam != 0);
        }
        if (target) {
            focus_control(target);
        }
        return 0;
    }
    case WM_SETFOCUS: {
        HWND target = st && st->lastFocus && IsWindow(st->lastFocus)
                          ? st->lastFocus
                          : next_tab_item(hwnd, nullptr, false);
        // If the remembered control is now hidden or disabled, the focus stays on the dialog
        // itself.
        if (target && can_take_focus(target)) {
            focus_control(target);
        }
        return 0;
    }
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(st ? st->font : nullptr);
    case WM_SETFONT:
    case WM_COMMAND:
        return 0;
    default:
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}

} // namespace quendrel::dlg
