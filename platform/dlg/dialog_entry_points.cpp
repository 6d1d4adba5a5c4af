// The dialog manager's public face in the original platform's shape:
// dialogs made from templates, modal or not, and the calls a dialog
// procedure makes on its dialog.

#include "platform/core/thread_rule.h"
#include "platform/dlg/dialog_manager.h"
#include "platform/dlg/dialog_units.h"
#include "platform/dlg/dlg_state.h"
#include "platform/gfx/gdi.h"
#include "platform/res/win_resources.h"

#include <optional>

namespace {

// A null name comes back empty instead of reaching the resource lookup, so both creators handle it
// with the same test as a template that did not load.
std::optional<quendrel::res::DialogTemplate> find_template(LPCSTR name) {
    if (!name) {
        return std::nullopt;
    }
    return quendrel::res::load_dialog_template(quendrel::res::NameOrId::from(name));
}

// A caller may pass a child control as owner. Going up to its root makes run_modal disable the
// whole top-level window; disabling just the child would leave the rest of that window usable
// behind the dialog.
HWND top_level_of(HWND hwnd) {
    if (!hwnd) {
        return nullptr;
    }
    HWND root = GetAncestor(hwnd, GA_ROOT);
    return root ? root : hwnd;
}

} // namespace

HWND CreateDialogParamA(HINSTANCE, LPCSTR templateName, HWND owner, DLGPROC proc,
                        LPARAM initParam) {
    QUENDREL_UI_THREAD_OR_RETURN("CreateDialogParam", nullptr);
    auto tmpl = find_template(templateName);
    return tmpl ? quendrel::dlg::create_dialog(*tmpl, owner, proc, initParam) : nullptr;
}

INT_PTR DialogBoxParamA(HINSTANCE, LPCSTR templateName, HWND owner, DLGPROC proc,
                        LPARAM initParam) {
    QUENDREL_UI_THREAD_OR_RETURN("DialogBoxParam", -1);
    auto tmpl = find_template(templateName);
    if (!tmpl) {
        return -1;
    }
    owner = top_level_of(owner);
    HWND dialog = quendrel::dlg::create_dialog(*tmpl, owner, proc, initParam);
    if (!dialog) {
        return -1;
    }
    const INT_PTR result = quendrel::dlg::run_modal(dialog, owner);
    // run_modal leaves the dialog hidden but alive. The result is copied out first because the
    // stored one goes with the dialog's state when the window is destroyed.
    DestroyWindow(dialog);
    return result;
}

BOOL EndDialog(HWND dialog, INT_PTR result) {
    return quendrel::dlg::end_dialog(dialog, result) ? TRUE : FALSE;
}

BOOL IsDialogMessageA(HWND dialog, LPMSG msg) {
    if (!msg || !quendrel::dlg::is_dialog_message(dialog, *msg)) {
        return FALSE;
    }
    return TRUE;
}

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
    return quendrel::dlg::next_tab_item(dialog, control, previous != FALSE);
}

HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
    return quendrel::dlg::next_group_item(dialog, control, previous != FALSE);
}

LRESULT DefDlgProcA(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return quendrel::dlg::def_dialog_proc(dialog, message, wParam, lParam);
}

LONG GetDialogBaseUnits() {
    QUENDREL_UI_THREAD_OR_RETURN("GetDialogBaseUnits", 0);
    // Measured once per platform: the fonts a platform finds are its own.
    std::optional<quendrel::dlg::BaseUnits>& cached = quendrel::dlg::dlg_state().defaultBaseUnits;
    if (!cached) {
        HFONT font = quendrel::dlg::create_dialog_font(std::nullopt);
        cached = quendrel::dlg::measure_base_units(font);
        DeleteObject(font);
    }
    const quendrel::dlg::BaseUnits units = *cached;
    // cx goes in the low word and cy in the high word: 6 by 13 gives 13 * 65536 + 6 = 851974.
    return static_cast<LONG>(MAKELPARAM(static_cast<WORD>(units.cx), static_cast<WORD>(units.cy)));
}

BOOL MapDialogRect(HWND dialog, LPRECT rect) {
    if (!rect || !quendrel::dlg::is_dialog(dialog)) {
        return FALSE;
    }
    // Each edge is scaled on its own, so a width can differ by a pixel from the one
    // dialog_units_to_pixels gives. With cx = 6, edges 1 and 2 map to 2 and 3, while x = 1 with
    // width 1 gives 2 and 4.
    const auto units = quendrel::dlg::dialog_base_units(dialog);
    using quendrel::dlg::mul_div;
    const RECT r{mul_div(rect->left, units.cx, 4), mul_div(rect->top, units.cy, 8),
                 mul_div(rect->right, units.cx, 4), mul_div(rect->bottom, units.cy, 8)};
    *rect = r;
    return TRUE;
}
