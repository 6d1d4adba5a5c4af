#pragma once
// The dialog manager: dialogs built from templates (the dialog window, its
// font, its controls at the pixel rectangles their dialog units give), the
// modal loop that disables the owner while other windows keep running, and the
// keyboard interface (Tab, arrows, Enter, Escape, mnemonics).

#include "platform/core/geometry.h"
#include "platform/core/win_types.h"
#include "platform/dlg/dialog_units.h"
#include "platform/res/dialog_template.h"
#include "platform/win/win_user.h"

#include <vector>

using DLGPROC = INT_PTR (*)(HWND, UINT, WPARAM, LPARAM);

namespace quendrel::dlg {

// The class of dialog windows, whose procedure is the dialog's default processing.
inline constexpr const char* kDialogClass = "#32770";

// Registers the dialog, control and menu classes and the window-menu hooks.
// Safe to call any number of times (after a window-system reset too).
void initialize();

struct CreateOptions {
    // Centre the dialog on its owner (on the screen without one) after
    // WM_INITDIALOG unless the handler moved it, as framework dialogs are placed.
    bool centerUnlessMoved = false;
};

// Creates the dialog window and its controls, sends WM_SETFONT and
// WM_INITDIALOG (lParam `init_param`), and sets the focus. The window shows
// only if the template says WS_VISIBLE (a modal loop shows it anyway). Null
// when the window cannot be created.
HWND create_dialog(const res::DialogTemplate& tmpl, HWND owner, DLGPROC proc, LPARAM initParam,
                   const CreateOptions& options = {});

// Runs `dialog` modally: disables `owner` (re-enabled afterwards), shows the
// dialog and dispatches every window's messages until end_dialog. Returns the
// result given to end_dialog; -1 if the loop ended another way (WM_QUIT, or
// nothing left that could ever arrive). Does not destroy the dialog.
INT_PTR run_modal(HWND dialog, HWND owner);
bool end_dialog(HWND dialog, INT_PTR result);

// True when `hwnd` is a dialog made by create_dialog (and not yet destroyed).
bool is_dialog(HWND hwnd);
BaseUnits dialog_base_units(HWND dialog);

// Keyboard handling for a message aimed at the dialog or one of its
// descendants; true when it was used up.
bool is_dialog_message(HWND dialog, MSG& msg);

// The dialog's controls in tab order (template order, then controls made later).
std::vector<HWND> dialog_controls(HWND dialog);
HWND next_tab_item(HWND dialog, HWND from, bool previous);
HWND next_group_item(HWND dialog, HWND from, bool previous);

// Gives `control` the focus and moves the default-button look with it.
void focus_control(HWND control);
// Called by controls when they gain or lose the focus (`new_focus` the window
// getting it), so push buttons can show which one Enter presses.
void control_focus_changed(HWND control, HWND newFocus);

// The dialog class's procedure: default processing of dialog windows.
LRESULT def_dialog_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

} // namespace quendrel::dlg

// The public face.
HWND CreateDialogParamA(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc,
                        LPARAM initParam);
INT_PTR DialogBoxParamA(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc,
                        LPARAM initParam);
BOOL EndDialog(HWND dialog, INT_PTR result);
BOOL IsDialogMessageA(HWND dialog, LPMSG msg);
inline BOOL IsDialogMessage(HWND dialog, LPMSG msg) {
    return IsDialogMessageA(dialog, msg);
}
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous);
LRESULT DefDlgProcA(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// The base units of the default dialog font, packed as MAKELONG(cx, cy).
LONG GetDialogBaseUnits();
BOOL MapDialogRect(HWND dialog, LPRECT rect);
