// Modal dialogs from templates on the headless backend: layout in dialog
// units, the keyboard and mouse interface, and the disabled owner.
#include "platform/afx/dialog/afx_dialog.h"
#include "platform/backend/headless_backend.h"
#include "platform/core/last_error.h"
#include "platform/dlg/dialog_manager.h"
#include "platform/dlg/window_menu.h"
#include "platform/win/window_system.h"
#include "tests/dlg/dlg_test_resources.h"
#include "tests/support/headless_dialog_test.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

using quendrel::backend::HeadlessBackend;
namespace win = quendrel::win;
namespace dlg = quendrel::dlg;

namespace {

// Differs from the results the tests here expect of a dialog that closes itself, so a run ended by
// the script can be told apart.
constexpr int k_not_ended = 99;

// Counts what reaches its handlers. The counters belong to the C++ object, so they can still be
// read after the window is destroyed.
class CKeysDlg : public CDialog {
public:
    explicit CKeysDlg(CWnd* parent = nullptr, UINT id = IDD_KEYS) : CDialog(id, parent) {}
    int oks = 0;
    int cancels = 0;
    int applies = 0;
    std::vector<UINT> sys_commands;
    // Runs once the base class has set the dialog up, so the controls exist and can be measured.
    // Results must be copied out, because the window is gone when the run returns.
    std::function<void(CKeysDlg&)> on_init;

protected:
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        if (on_init) {
            on_init(*this);
        }
        // TRUE leaves the initial focus to the dialog manager. The key cases count on it landing
        // on IDOK.
        return TRUE;
    }
    // Like the demonstration's "&Run/Stop": counts and stays open.
    void OnOK() override { ++oks; }
    void OnCancel() override {
        ++cancels;
        CDialog::OnCancel();
    }
    afx_msg void OnApply() { ++applies; }
    afx_msg void OnSysCommand(UINT nID, LPARAM /*lParam*/) {
        sys_commands.push_back(nID);
        // The low four bits of a system command are reserved for the system, so they are masked
        // off before comparing: 0x0013 matches as 0x0010 does. A match is recorded and goes no
        // further.
        if ((nID & 0xFFF0) == 0x0010) {
            return;
        }
        // Without this, commands such as SC_CLOSE would be recorded but have no effect, and the
        // window menu's Close would not reach OnCancel.
        Default();
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CKeysDlg, CDialog)
ON_WM_SYSCOMMAND()
ON_COMMAND(IDC_APPLY, OnApply)
END_MESSAGE_MAP()

class DialogTest : public HeadlessDialogTest {
protected:
    // Runs the dialog with `steps` performed one per idle turn of its loop; a
    // dialog still open afterwards is ended with k_not_ended.
    INT_PTR run(CKeysDlg& dialog, Steps steps) {
        return RunScript(dialog, std::move(steps), k_not_ended);
    }

    // The key is captured by value because the step runs later, from inside the dialog's loop.
    std::function<void()> key(UINT vk, UINT modifiers = 0) {
        return [this, vk, modifiers] { headless->key_press(vk, modifiers); };
    }
};

// Zero means that nothing has the focus, which is also the table's mark for a focus that is not
// checked.
int focused_id() {
    HWND focus = GetFocus();
    return focus ? GetDlgCtrlID(focus) : 0;
}

} // namespace

TEST_F(DialogTest, ControlsLandOnTheirDialogUnitRectangles) {
    CKeysDlg dialog;
    dlg::BaseUnits units{};
    std::vector<std::pair<CRect, CRect>> rects; // actual, expected
    DWORD frame_ex_style = 0;
    CRect client;
    dialog.on_init = [&](CKeysDlg& d) {
        units = dlg::dialog_base_units(d.GetSafeHwnd());
        d.GetClientRect(&client);
        struct Item {
            int id, x, y, cx, cy;
        } items[] = {
            {IDOK, 63, 80, 50, 14}, {IDCANCEL, 129, 80, 50, 14}, {IDC_APPLY, 185, 80, 50, 14}};
        for (const auto& it : items) {
            CRect r;
            d.GetDlgItem(it.id)->GetWindowRect(&r);
            // GetWindowRect answers in screen coordinates, while the template places its controls
            // relative to the dialog's client area.
            d.ScreenToClient(&r);
            rects.emplace_back(r, dlg::dialog_units_to_pixels(it.x, it.y, it.cx, it.cy, units));
        }
        frame_ex_style = d.GetDlgItem(IDC_FRAME)->GetExStyle();
    };
    EXPECT_EQ(run(dialog, {}), k_not_ended);
    // An 8-point sans face: close to the original 6 × 13.
    EXPECT_EQ(units.cx, 6);
    EXPECT_GE(units.cy, 12);
    EXPECT_LE(units.cy, 13);
    // With a base width of 6 this is 242 × 6 / 4 = 363 pixels. Heights divide by 8, so a base
    // height of 13 gives 101 × 13 / 8 = 164.
    EXPECT_EQ(client.Width(), dlg::mul_div(242, units.cx, 4));
    EXPECT_EQ(client.Height(), dlg::mul_div(101, units.cy, 8));
    for (const auto& [actual, expected] : rects) {
        EXPECT_EQ(actual, expected);
    }
    EXPECT_EQ(rects[0].first.left, 95); // 63 × 6 / 4 = 94.5 rounds up, as MulDiv does
    // The width is 50 × 6 / 4 = 75, and 95 + 75 = 170.
    EXPECT_EQ(rects[0].first.right, 170);
    // A sunken frame carries the sunken edge.
    EXPECT_TRUE(frame_ex_style & WS_EX_STATICEDGE);
}

TEST_F(DialogTest, IconStaticTakesTheIconSize) {
    CKeysDlg dialog(nullptr, IDD_SIMPLE);
    CRect icon_rect;
    HICON icon = nullptr;
    dialog.on_init = [&](CKeysDlg& d) {
        d.GetDlgItem(IDC_ICON)->GetClientRect(&icon_rect);
        icon = reinterpret_cast<HICON>(d.SendDlgItemMessage(IDC_ICON, STM_GETICON));
    };
    run(dialog, {});
    EXPECT_EQ(icon_rect.Size(), CSize(32, 32));
    // Comparing handles is enough, as loading the same icon again is expected to give the same
    // handle.
    EXPECT_EQ(icon, LoadIconA(nullptr, MAKEINTRESOURCE(IDI_DLG_ICON)));
}

// One row of the keyboard table: the input to play and the handler counts expected afterwards. The
// steps come from a function because the fixture and the dialog do not exist yet when the table is
// built.
struct KeyCase {
    const char* name;
    // Builds the steps given the fixture.
    std::function<std::vector<std::function<void()>>(DialogTest&, HeadlessBackend&, CKeysDlg&)>
        steps;
    int oks, cancels, applies;
    int focus_after; // 0: not checked
};

// The parameter is an index into key_cases(), not the case itself.
class KeyboardTest : public DialogTest, public testing::WithParamInterface<int> {};

namespace {

// Builds the whole table afresh on each call. The test and the suite's registration both call it,
// so the order of rows must not vary between calls.
std::vector<KeyCase> key_cases() {
    using Steps = std::vector<std::function<void()>>;
    auto press = [](HeadlessBackend& h, UINT vk, UINT mods = 0) {
        return std::function<void()>([&h, vk, mods] { h.key_press(vk, mods); });
    };
    return {
        {"EnterOnDefaultButton",
         [=](DialogTest&, HeadlessBackend& h, CKeysDlg&) { return Steps{press(h, VK_RETURN)}; }, 1,
         0, 0, IDOK},
        {"EnterOnCancelPressesCancel",
         [=](DialogTest&, HeadlessBackend& h, CKeysDlg&) {
             // Tab moves from IDOK to Cancel. Enter then presses the focused button, so OnOK must
             // stay at zero.
             return Steps{press(h, VK_TAB), press(h, VK_RETURN)};
         },
         0, 1, 0, 0},
        {"EnterOnApplyPressesApply",
         [=](DialogTest&, HeadlessBackend& h, CKeysDlg&) {
             return Steps{press(h, VK_TAB), press(h, VK_TAB), press(h, VK_RETURN)};
         },
         0, 0, 1, IDC_APPLY},
        {"Escape",
         [=](DialogTest&, HeadlessBackend& h, CKeysDlg&) { return Steps{press(h, VK_ESCAPE)}; }, 0,
         1, 0, 0},
        {"AltF4",
         [=](DialogTest&, HeadlessBackend& h, CKeysDlg&) {
             return Steps{press(h, VK_F4, win::kModAlt)};
         },
         0, 1, 0, 0},
        {"CloseBox",
         [=](DialogTest&, HeadlessBackend& h, CKeysDlg& d) {
             // The search waits until the step runs, since the window has no position before then.
             // It goes through the top 40 rows, from the right edge inwards, and clicks the first
             // point that hits the close box. Hit testing takes window coordinates and the click
             // takes screen ones, hence the added r.left and r.top.
             return Steps{[&h, &d] {
                 CRect r;
                 d.GetWindowRect(&r);
                 for (int y = 0; y < 40; ++y) {
                     for (int x = r.Width() - 1; x > r.Width() - 60; --x) {
                         if (win::frame_hit_test(d.GetSafeHwnd(), POINT{x, y}) == HTCLOSE) {
                             h.click(POINT{r.left + x, r.top + y});
                             return;
                         }
                     }
                 }
                 ADD_FAILURE() << "no close box found";
             }};
         },
         0, 1, 0, 0},
        {"TabCyclesTabStops",
         [=](DialogTest&, HeadlessBackend& h, CKeysDlg&) {
             // Four Tabs over three stops wrap round once: Cancel, Apply, IDOK, Cancel.
             return Steps{press(h, VK_TAB), press(h, VK_TAB), press(h, VK_TAB), press(h, VK_TAB)};
         },
         0, 0, 0, IDCANCEL},
        {"ShiftTabGoesBack",
         [=](DialogTest&, HeadlessBackend& h, CKeysDlg&) {
             // Shift goes down and up as a key of its own around the Tab. Going back from IDOK,
             // the first stop, wraps to Apply, the last.
             return Steps{[&h] { h.key_down(VK_SHIFT, win::kModShift); },
                          press(h, VK_TAB, win::kModShift), [&h] { h.key_up(VK_SHIFT, 0); }};
         },
         0, 0, 0, IDC_APPLY},
        // A loop of the program's own takes the Shift release past the
        // dialog's filter; Tab afterwards still goes forward.
        {"ShiftReleasedOutOfTheDialogsSightDoesNotStick",
         [=](DialogTest&, HeadlessBackend& h, CKeysDlg&) {
             return Steps{[&h] { h.key_down(VK_SHIFT, win::kModShift); },
                          [&h] {
                              h.key_up(VK_SHIFT, 0);
                              MSG m;
                              // Dispatches straight from the queue without asking the dialog
                              // manager, so the dialog's filter does not see the release. If Shift
                              // were still taken as held, the Tab that follows would land on Apply
                              // instead of Cancel.
                              while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
                                  DispatchMessageA(&m);
                              }
                          },
                          press(h, VK_TAB)};
         },
         0, 0, 0, IDCANCEL},
        {"SpacePressesFocusedButtonOnKeyUp",
         [=](DialogTest&, HeadlessBackend& h, CKeysDlg&) {
             // Press and release are separate steps, so the loop handles the one before the other
             // arrives.
             return Steps{press(h, VK_TAB), [&h] { h.key_down(VK_SPACE); },
                          [&h] { h.key_up(VK_SPACE); }};
         },
         0, 1, 0, 0},
        {"AltMnemonic",
         [=](DialogTest&, HeadlessBackend& h, CKeysDlg&) {
             return Steps{press(h, 'A', win::kModAlt)};
         },
         0, 0, 1, 0},
        {"PlainMnemonicOnButton",
         [=](DialogTest&, HeadlessBackend& h, CKeysDlg&) {
             // No Alt is needed here: the focus is on a button, which has no use for typed
             // characters, so the letter is taken as a mnemonic.
             return Steps{[&h] { h.type_text("a"); }};
         },
         0, 0, 1, 0},
        {"MouseClickOnButton",
         [=](DialogTest&, HeadlessBackend& h, CKeysDlg& d) {
             return Steps{[&h, &d] {
                 h.click_client(d.GetDlgItem(IDC_APPLY)->GetSafeHwnd(), POINT{5, 5});
             }};
         },
         0, 0, 1, IDC_APPLY},
        {"MouseReleasedOffButtonDoesNothing",
         [=](DialogTest&, HeadlessBackend& h, CKeysDlg& d) {
             return Steps{[&h, &d] {
                 CRect r;
                 d.GetDlgItem(IDC_APPLY)->GetWindowRect(&r);
                 // The press lands inside the button and the release 30 pixels up and left of its
                 // corner, so no click may be counted.
                 h.mouse_down(POINT{r.left + 5, r.top + 5});
                 h.mouse_move(POINT{r.left - 30, r.top - 30});
                 h.mouse_up(POINT{r.left - 30, r.top - 30});
             }};
         },
         0, 0, 0, 0},
        {"WindowMenuClose",
         [=](DialogTest&, HeadlessBackend& h, CKeysDlg&) {
             // Alt+Space opens the window menu, which runs a loop of its own. The letter comes in
             // the next step, so the menu is already open to receive it.
             return Steps{press(h, VK_SPACE, win::kModAlt), [&h] { h.type_text("c"); }};
         },
         0, 1, 0, 0},
    };
}

} // namespace

TEST_P(KeyboardTest, KeyTable) {
    const auto cases = key_cases();
    const auto& c = cases[static_cast<std::size_t>(GetParam())];
    SCOPED_TRACE(c.name);
    CKeysDlg dialog;
    int focus_after = 0;
    auto steps = c.steps(*this, *headless, dialog);
    // Reads the focus as the last step, while a dialog that has not closed is still open. After
    // the run there would be no focus to read.
    steps.push_back([&] { focus_after = focused_id(); });
    run(dialog, steps);
    EXPECT_EQ(dialog.oks, c.oks);
    EXPECT_EQ(dialog.cancels, c.cancels);
    EXPECT_EQ(dialog.applies, c.applies);
    // A cancelled dialog is closing, so its focus says nothing and is not compared.
    if (c.focus_after != 0 && c.cancels == 0) {
        EXPECT_EQ(focus_after, c.focus_after);
    }
    // Holds for every row, whether the dialog closed itself or the script ended it.
    EXPECT_EQ(dialog.GetSafeHwnd(), nullptr);
}

// The range follows the table's size, so an added row is run without a change here. Row names
// become test names and must be unique, with only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Dialog, KeyboardTest,
                         testing::Range(0, static_cast<int>(key_cases().size())),
                         [](const testing::TestParamInfo<int>& info) {
                             return std::string(
                                 key_cases()[static_cast<std::size_t>(info.param)].name);
                         });

TEST_F(DialogTest, DefaultLookFollowsTheFocusAmongPushButtons) {
    CKeysDlg dialog;
    std::vector<std::pair<bool, bool>> looks; // (Run/Stop default look, Cancel default look)
    // The button type shares the style word with other flags, so it is masked out before
    // comparing. Called before and after a Tab, this shows the default look moving from IDOK to
    // Cancel.
    auto sample = [&] {
        HWND d = dialog.GetSafeHwnd();
        looks.emplace_back(
            (GetWindowLongA(GetDlgItem(d, IDOK), GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON,
            (GetWindowLongA(GetDlgItem(d, IDCANCEL), GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON);
    };
    run(dialog, {sample, key(VK_TAB), sample});
    ASSERT_EQ(looks.size(), 2u);
    EXPECT_EQ(looks[0], std::make_pair(true, false));
    EXPECT_EQ(looks[1], std::make_pair(false, true));
}

namespace {

// Stands in for a main window, counting the timer ticks and clicks that get through to it while
// the dialog is up.
class COwner : public CWnd {
public:
    int ticks = 0;
    int clicks = 0;

protected:
    afx_msg void OnTimer(UINT_PTR) { ++ticks; }
    afx_msg void OnLButtonDown(UINT, CPoint) { ++clicks; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(COwner, CWnd)
ON_WM_TIMER()
ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

} // namespace

TEST_F(DialogTest, ModalDialogDisablesItsOwnerWhileTheOwnersTimerTicks) {
    COwner owner;
    ASSERT_TRUE(owner.CreateEx(0, AfxRegisterWndClass(0), "Owner",
                               WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 600, 400, 300, 200,
                               nullptr, nullptr));
    owner.SetTimer(1, 100);
    CKeysDlg dialog(&owner);
    BOOL enabled_during = TRUE;
    int ticks_before = 0;
    run(dialog, {[&] {
                     // Must be read from inside the dialog's loop, as the owner is enabled again
                     // by the time the run returns.
                     enabled_during = owner.IsWindowEnabled();
                     ticks_before = owner.ticks;
                     headless->click_client(owner.GetSafeHwnd(), POINT{20, 20});
                 },
                 [&] { headless->advance(1000); }, [&] { dialog.EndDialog(IDOK); }});
    EXPECT_FALSE(enabled_during);
    EXPECT_EQ(owner.clicks, 0);
    // One second at a tick every 100 ms makes 10. Ticks from before the first step are subtracted.
    EXPECT_EQ(owner.ticks - ticks_before, 10);
    EXPECT_TRUE(owner.IsWindowEnabled());
}

TEST_F(DialogTest, EndDialogReturnsItsResultAndDestroysTheWindow) {
    CKeysDlg dialog;
    HWND hwnd = nullptr;
    const INT_PTR result = run(dialog, {[&] {
                                   // Saved now because the dialog object no longer holds the
                                   // handle after the run.
                                   hwnd = dialog.GetSafeHwnd();
                                   dialog.EndDialog(42);
                               }});
    EXPECT_EQ(result, 42);
    EXPECT_FALSE(IsWindow(hwnd));
}

// Calls DoModal directly, without a script: with no template there is no window and no loop to
// play steps in.
TEST_F(DialogTest, MissingTemplateFailsCleanly) {
    CKeysDlg dialog(nullptr, 4242);
    EXPECT_EQ(dialog.DoModal(), -1);
}

TEST_F(DialogTest, TheDialogClassKeepsItsValuesInItsExtraBytes) {
    CKeysDlg dialog;
    // Starts at -1 so that the 0 expected below can only come from the refused call.
    LONG_PTR user = 0, result = 0, beyond = -1;
    DWORD beyondError = 0;
    run(dialog, {[&] {
            const HWND d = dialog.GetSafeHwnd();
            SetWindowLongPtrA(d, DWLP_USER, 1234);
            SetWindowLongPtrA(d, DWLP_MSGRESULT, 5678);
            user = GetWindowLongPtrA(d, DWLP_USER);
            result = GetWindowLongPtrA(d, DWLP_MSGRESULT);
            // An eight-byte value starting four bytes before the end would run four bytes past the
            // extra space, so the call must store nothing, return 0 and set the error.
            beyond = SetWindowLongPtrA(d, DLGWINDOWEXTRA - 4, 1);
            // Read at once, before another call can replace it.
            beyondError = GetLastError();
        }});
    EXPECT_EQ(user, 1234);
    EXPECT_EQ(result, 5678);
    EXPECT_EQ(beyond, 0);
    EXPECT_EQ(beyondError, ERROR_INVALID_INDEX);
    WNDCLASSA wc;
    ASSERT_TRUE(GetClassInfoA(nullptr, dlg::kDialogClass, &wc));
    EXPECT_EQ(wc.cbWndExtra, DLGWINDOWEXTRA);
}
