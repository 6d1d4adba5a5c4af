// The window menu: the platform's own items, appended items reaching
// WM_SYSCOMMAND, and Move and Close still working.
#include "platform/afx/dialog/afx_dialog.h"
#include "platform/backend/headless_backend.h"
#include "platform/dlg/menu.h"
#include "platform/dlg/window_menu.h"
#include "platform/win/window_system.h"
#include "tests/dlg/dlg_test_resources.h"
#include "tests/support/headless_dialog_test.h"

#include <gtest/gtest.h>

namespace win = quendrel::win;
namespace dlg = quendrel::dlg;

namespace {

// The low four bits are zero because OnSysCommand masks the command with 0xFFF0 before comparing;
// an id such as 0x0012 would come out as 0x0010 and match nothing.
constexpr UINT k_about = 0x0010;

// Records what the window menu holds and sends. The test reads the fields once DoModal has
// returned, and reads cancels once midway, while the dialog is still up.
class CMenuDlg : public CDialog {
public:
    CMenuDlg() : CDialog(IDD_KEYS) {}
    std::vector<UINT> commands;
    int cancels = 0;
    CString close_text;
    UINT default_item = 0;
    int platform_items = 0;

protected:
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        CMenu* menu = GetSystemMenu(FALSE);
        if (menu) {
            // Counted before anything is appended, so the expected 2 covers just Move and Close;
            // the two appended entries later make it 4.
            platform_items = static_cast<int>(menu->GetMenuItemCount());
            menu->GetMenuString(SC_CLOSE, close_text, MF_BYCOMMAND);
            default_item = menu->GetDefaultItem(0);
            menu->AppendMenu(MF_SEPARATOR, 0, nullptr);
            menu->AppendMenu(MF_STRING, k_about, "&About Quendrel...");
        }
        return TRUE;
    }
    void OnCancel() override {
        ++cancels;
        CDialog::OnCancel();
    }
    // Stores the command unmasked and before acting on it, so the list also keeps those that go on
    // to the default processing. About ends here. The others must reach Default(), or SC_KEYMENU
    // would open no menu and SC_MOVE and SC_CLOSE would do nothing.
    afx_msg void OnSysCommand(UINT nID, LPARAM) {
        commands.push_back(nID);
        // The low four bits of a WM_SYSCOMMAND parameter are reserved for the system, so they are
        // cleared before the comparison.
        if ((nID & 0xFFF0) == k_about) {
            return;
        }
        Default();
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CMenuDlg, CDialog)
ON_WM_SYSCOMMAND()
END_MESSAGE_MAP()

} // namespace

class WindowMenuTest : public HeadlessDialogTest {};

TEST_F(WindowMenuTest, FixedDialogHasMoveAndCloseThenTheAppendedItems) {
    CMenuDlg dialog;
    std::vector<UINT> ids;
    bool menu_shown = false;
    bool closed_by_escape = false;
    int cancels_after_escape = -1;
    CRect before, after_move, after_escape;
    // One step runs per idle call, so a key is handled, and the menu it opens or closes has
    // settled, before the next is sent. The steps write to the locals above by reference, so those
    // must outlive DoModal.
    std::vector<std::function<void()>> steps = {
        [&] {
            HMENU m = GetSystemMenu(dialog.GetSafeHwnd(), FALSE);
            for (int i = 0; i < GetMenuItemCount(m); ++i) {
                ids.push_back(GetMenuItemID(m, i));
            }
            dialog.GetWindowRect(&before);
            headless->key_press(VK_SPACE, win::kModAlt);
        },
        [&] {
            menu_shown = dlg::tracked_menu_window() != nullptr;
            headless->key_press(VK_UP); // from the first item round to the last: About
        },
        [&] { headless->key_press(VK_RETURN); },
        // Down past Close and the separator to About.
        [&] { headless->key_press(VK_SPACE, win::kModAlt); },
        [&] { headless->key_press(VK_DOWN); },
        [&] { headless->key_press(VK_DOWN); },
        [&] { headless->key_press(VK_RETURN); },
        // About by its mnemonic.
        [&] { headless->key_press(VK_SPACE, win::kModAlt); },
        [&] { headless->type_text("a"); },
        // Escape closes the menu and nothing else: the dialog stays.
        [&] { headless->key_press(VK_SPACE, win::kModAlt); },
        [&] { headless->key_press(VK_ESCAPE); },
        [&] {
            // Sampled here because the Close at the end raises cancels to 1; a later reading could
            // not show that Escape left the dialog alone.
            closed_by_escape = dlg::tracked_menu_window() == nullptr;
            cancels_after_escape = dialog.cancels;
        },
        // Move by keyboard: two steps right, kept.
        [&] { headless->key_press(VK_SPACE, win::kModAlt); },
        [&] { headless->type_text("m"); },
        [&] { headless->key_press(VK_RIGHT); },
        [&] { headless->key_press(VK_RIGHT); },
        [&] { headless->key_press(VK_RETURN); },
        [&] { dialog.GetWindowRect(&after_move); },
        // Move again, abandoned with Escape.
        [&] { headless->key_press(VK_SPACE, win::kModAlt); },
        [&] { headless->type_text("m"); },
        [&] { headless->key_press(VK_DOWN); },
        [&] { headless->key_press(VK_ESCAPE); },
        [&] { dialog.GetWindowRect(&after_escape); },
        // Close from the menu by mouse: open it, click the Close item.
        [&] { headless->key_press(VK_SPACE, win::kModAlt); },
        [&] {
            HWND popup = dlg::tracked_menu_window();
            // A failed assertion returns from this lambda alone. The idle handler then runs out of
            // steps and ends the dialog with 99, so the test fails instead of hanging.
            ASSERT_NE(popup, nullptr);
            CRect r;
            GetWindowRect(popup, &r);
            // Close is the second item: below the first 18-pixel row.
            headless->click(POINT{r.left + 20, r.top + 3 + 18 + 9});
        },
    };
    std::size_t next = 0;
    headless->on_idle([&] {
        if (next < steps.size()) {
            // The index moves on before the step runs, so an idle call made from inside a step
            // would take the next one and not repeat this one.
            steps[next++]();
        } else if (dialog.GetSafeHwnd()) {
            // Reached only if Close did not end the dialog. 99 differs from IDCANCEL, so the check
            // on the result tells the two endings apart.
            dialog.EndDialog(99);
        }
    });
    const INT_PTR result = dialog.DoModal();

    EXPECT_EQ(dialog.platform_items, 2);
    EXPECT_EQ(dialog.close_text, "&Close\tAlt+F4");
    EXPECT_EQ(dialog.default_item, SC_CLOSE);
    EXPECT_EQ(ids, (std::vector<UINT>{SC_MOVE, SC_CLOSE, 0, k_about}));
    EXPECT_TRUE(menu_shown);
    // Alt+Space reaches the window as SC_KEYMENU, whose default processing
    // opens the menu; the chosen item follows as a command of its own.
    EXPECT_EQ(dialog.commands,
              (std::vector<UINT>{SC_KEYMENU, k_about, SC_KEYMENU, k_about, SC_KEYMENU, k_about,
                                 SC_KEYMENU, SC_KEYMENU, SC_MOVE, SC_KEYMENU, SC_MOVE, SC_KEYMENU,
                                 SC_CLOSE}));
    EXPECT_TRUE(closed_by_escape);
    EXPECT_EQ(cancels_after_escape, 0);
    EXPECT_EQ(after_move.left - before.left, 2 * dlg::kKeyboardMoveStep);
    EXPECT_EQ(after_move.top, before.top);
    // The abandoned move returns to where the finished one ended, not to the starting place:
    // Escape drops the Down step and keeps the two earlier Right steps.
    EXPECT_EQ(after_escape, after_move);
    EXPECT_EQ(dialog.cancels, 1);
    EXPECT_EQ(result, IDCANCEL);
}

TEST(Menu, ItemsFlagsAndStrings) {
    HMENU menu = CreatePopupMenu();
    ASSERT_TRUE(IsMenu(menu));
    AppendMenuA(menu, MF_STRING, 10, "&First");
    AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(menu, MF_STRING | MF_GRAYED, 11, "Second\tCtrl+S");
    // Inserting at position 0 shifts the rest down, giving ids 9, 10, 0 for the separator, and 11.
    // The position checks below depend on this order.
    InsertMenuA(menu, 0, MF_BYPOSITION | MF_STRING, 9, "Zero");
    EXPECT_EQ(GetMenuItemCount(menu), 4);
    EXPECT_EQ(GetMenuItemID(menu, 0), 9u);
    EXPECT_EQ(GetMenuItemID(menu, 2), 0u);
    // Position 7 is past the end, and the answer is -1 seen as an unsigned value; 0 would be
    // mistaken for a separator.
    EXPECT_EQ(GetMenuItemID(menu, 7), 0xFFFFFFFFu);
    // Deliberately shorter than the 13 characters of the item's text: seven fit beside the
    // terminator, so the copy stops after the tab and the call returns 7, the count copied.
    char text[8];
    EXPECT_EQ(GetMenuStringA(menu, 11, text, sizeof text, MF_BYCOMMAND), 7);
    EXPECT_STREQ(text, "Second\t");
    EXPECT_TRUE(GetMenuState(menu, 11, MF_BYCOMMAND) & MF_GRAYED);
    // MF_BYCOMMAND is zero, so 11 is taken as an id here and not as a position.
    EnableMenuItem(menu, 11, MF_ENABLED);
    EXPECT_FALSE(GetMenuState(menu, 11, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_TRUE(SetMenuDefaultItem(menu, 10, FALSE));
    EXPECT_EQ(GetMenuDefaultItem(menu, FALSE, 0), 10u);
    EXPECT_TRUE(RemoveMenu(menu, 9, MF_BYCOMMAND));
    EXPECT_EQ(GetMenuItemCount(menu), 3);
    EXPECT_TRUE(DestroyMenu(menu));
    EXPECT_FALSE(IsMenu(menu));
    // A destroyed handle gives -1, which differs from the 0 of an empty menu.
    EXPECT_EQ(GetMenuItemCount(menu), -1);
}

TEST_F(WindowMenuTest, SizableWindowWithBoxesGetsTheFullMenuAndNoSysMenuGetsNone) {
    // The sizing border brings Size and the two boxes bring Restore, Minimize and Maximize, which
    // the fixed dialog's menu lacks. The second window has a caption but no WS_SYSMENU, so it has
    // no menu to give.
    HWND full = CreateWindowExA(0, AfxRegisterWndClass(0), "Full",
                                WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME |
                                    WS_MINIMIZEBOX | WS_MAXIMIZEBOX,
                                0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
    HWND bare = CreateWindowExA(0, AfxRegisterWndClass(0), "Bare", WS_POPUP | WS_CAPTION, 0, 0, 200,
                                100, nullptr, nullptr, nullptr, nullptr);
    HMENU menu = GetSystemMenu(full, FALSE);
    std::vector<UINT> ids;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        ids.push_back(GetMenuItemID(menu, i));
    }
    EXPECT_EQ(ids, (std::vector<UINT>{SC_RESTORE, SC_MOVE, SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE, 0,
                                      SC_CLOSE}));
    EXPECT_EQ(GetSystemMenu(full, FALSE), menu); // the same menu each time
    EXPECT_EQ(GetSystemMenu(bare, FALSE), nullptr);
    DestroyWindow(full);
    // The window owns its system menu, so destroying the window ends the handle and the caller
    // must not destroy it.
    EXPECT_FALSE(IsMenu(menu));
    DestroyWindow(bare);
}
