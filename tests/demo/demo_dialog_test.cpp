// The demonstration's main dialog on the headless backend: the Run/Stop state
// machine, the sample feed, the window menu and the About box, and the icon of
// the minimised dialog.

#include "chart_fixture.h"
#include "demo/chart_demo_dlg.h"
#include "platform/afx/dialog/afx_menu.h"
#include "platform/afx/window/afx_app.h"
#include "platform/backend/headless_backend.h"
#include "platform/dlg/window_menu.h"
#include "platform/gfx/gdi.h"
#include "platform/win/window_system.h"
#include "demo/res/resource.h"
#include "tests/support/headless_dialog_test.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <vector>

namespace win = quendrel::win;

class CChartDemoDlgInspector {
public:
    explicit CChartDemoDlgInspector(const CChartDemoDlg& dlg) : m_dlg(dlg) {}
    int Running() const { return m_dlg.m_running; }
    const CStripChartCtrl& Chart() const { return m_dlg.m_chart; }
    HICON Icon() const { return m_dlg.m_hIcon; }

private:
    const CChartDemoDlg& m_dlg;
};

namespace {

// The tests' application object: the dialogs need one to own them.
class CTestApp : public CWinApp {};
CTestApp theTestApp;

constexpr int kNotEnded = 99;

// The dialog under test, recording whether the sample timer was still set
// after its OnCancel had run.
class CProbeDlg : public CChartDemoDlg {
public:
    bool timerLeftAfterCancel = false;
    int cancels = 0;

protected:
    void OnCancel() override {
        CChartDemoDlg::OnCancel();
        ++cancels;
        // KillTimer reports whether there was a timer to kill.
        timerLeftAfterCancel = KillTimer(SAMPLE_TIMER_ID) != FALSE;
    }
};

class DemoTest : public HeadlessDialogTest {
protected:
    // Runs the dialog as the program's main window through `steps`; a dialog
    // still open afterwards is ended with kNotEnded.
    INT_PTR Run(CChartDemoDlg& dialog, Steps steps) {
        theTestApp.m_pMainWnd = &dialog;
        const INT_PTR result = RunScript(dialog, std::move(steps), kNotEnded);
        theTestApp.m_pMainWnd = nullptr;
        // The main window's end asks the application to quit; the next case
        // starts afresh.
        if (win::quit_requested()) {
            win::take_quit();
        }
        return result;
    }

    // The chart's latest sample, as the start of its next segment.
    static double LastSample(const CChartDemoDlg& dialog) {
        return CStripChartCtrlInspector(CChartDemoDlgInspector(dialog).Chart()).Previous();
    }

    // Time passing: the loop dispatches the ticks after the step, so checks of
    // what they did belong in the next step.
    std::function<void()> Advance(int ms) {
        return [this, ms] { headless->advance(ms); };
    }
    std::function<void()> Key(UINT vk, UINT modifiers = 0) {
        return [this, vk, modifiers] { headless->key_press(vk, modifiers); };
    }
    std::function<void()> ClickButton(CChartDemoDlg& dialog, int id) {
        return [this, &dialog, id] {
            CRect r;
            dialog.GetDlgItem(id)->GetWindowRect(&r);
            headless->click(r.CenterPoint());
        };
    }
};

// The visible top-level window with this title, or null.
HWND FindTopLevel(const char* title) {
    for (HWND hwnd : win::top_level_windows()) {
        char text[128] = {};
        GetWindowTextA(hwnd, text, sizeof text);
        if (CString(text) == title && IsWindowVisible(hwnd)) {
            return hwnd;
        }
    }
    return nullptr;
}

int FocusedId() {
    HWND focus = GetFocus();
    return focus ? GetDlgCtrlID(focus) : 0;
}

} // namespace

TEST_F(DemoTest, RunStopStartsStopsAndResumesTheFeed) {
    CChartDemoDlg dialog;
    std::vector<int> running;
    std::vector<bool> fed; // whether a second of ticks changed the chart's sample
    double before = 0.0;
    auto mark = [&] { before = LastSample(dialog); };
    auto record = [&] {
        running.push_back(CChartDemoDlgInspector(dialog).Running());
        fed.push_back(LastSample(dialog) != before);
    };
    const INT_PTR result =
        Run(dialog, {mark, Advance(1000), record, ClickButton(dialog, IDOK), mark, Advance(1000),
                     record, ClickButton(dialog, IDOK), mark, Advance(1000), record,
                     ClickButton(dialog, IDOK), mark, Advance(1000), record});
    EXPECT_EQ(result, kNotEnded) << "Run/Stop never closes the dialog";
    EXPECT_EQ(running, (std::vector<int>{0, 1, 0, 1}));
    EXPECT_EQ(fed, (std::vector<bool>{false, true, false, true}));
}

TEST_F(DemoTest, EnterActsOnTheFocusedButton) {
    {
        CChartDemoDlg dialog;
        int focus = 0;
        int runningAfterEnter = -1;
        const INT_PTR result =
            Run(dialog, {[&] { focus = FocusedId(); }, Key(VK_RETURN),
                         [&] { runningAfterEnter = CChartDemoDlgInspector(dialog).Running(); }});
        EXPECT_EQ(focus, IDOK) << "the dialog opens with the focus on Run/Stop";
        EXPECT_EQ(runningAfterEnter, 1);
        EXPECT_EQ(result, kNotEnded);
    }
    {
        CProbeDlg dialog;
        const INT_PTR result = Run(dialog, {Key(VK_TAB), Key(VK_RETURN)});
        EXPECT_EQ(result, IDCANCEL) << "with the focus on Cancel, Enter presses Cancel";
        EXPECT_EQ(dialog.cancels, 1);
    }
}

TEST_F(DemoTest, CancelStopsTheTimerAndCloses) {
    const struct {
        const char* name;
        bool startFirst;
        UINT key;
        UINT modifiers;
    } cases[] = {
        {"Escape while running", true, VK_ESCAPE, 0},
        {"Escape while stopped", false, VK_ESCAPE, 0},
        {"Alt+F4 while running", true, VK_F4, win::kModAlt},
    };
    for (const auto& c : cases) {
        CProbeDlg dialog;
        std::vector<std::function<void()>> steps;
        if (c.startFirst) {
            steps.push_back(ClickButton(dialog, IDOK));
        }
        steps.push_back(Key(c.key, c.modifiers));
        EXPECT_EQ(Run(dialog, steps), IDCANCEL) << c.name;
        EXPECT_EQ(dialog.cancels, 1) << c.name;
        EXPECT_FALSE(dialog.timerLeftAfterCancel) << c.name;
    }
    CProbeDlg dialog;
    EXPECT_EQ(Run(dialog, {ClickButton(dialog, IDOK), ClickButton(dialog, IDCANCEL)}), IDCANCEL);
    EXPECT_FALSE(dialog.timerLeftAfterCancel);
}

TEST_F(DemoTest, EveryTickPushesOneSampleFromTheSeededGenerator) {
    constexpr unsigned kSeed = 20261222;
    constexpr int kTicks = 50;
    std::srand(kSeed);
    std::vector<double> expected;
    for (int i = 0; i < kTicks; ++i) {
        expected.push_back(CChartDemoDlg::SampleFromDraw(
            static_cast<int>(std::rand() / ((static_cast<unsigned long>(RAND_MAX) + 1) / 32768))));
    }
    CChartDemoDlg dialog;
    std::vector<double> seen;
    std::vector<std::function<void()>> steps = {[&] { std::srand(kSeed); },
                                                ClickButton(dialog, IDOK)};
    for (int i = 0; i < kTicks; ++i) {
        steps.push_back(Advance(100));
        steps.push_back([&] { seen.push_back(LastSample(dialog)); });
    }
    Run(dialog, steps);
    EXPECT_EQ(seen, expected);
    for (double s : seen) {
        EXPECT_GE(s, -5.0);
        EXPECT_LE(s, 5.0);
    }
    EXPECT_EQ(CChartDemoDlg::SampleFromDraw(0), -5.0);
    EXPECT_EQ(CChartDemoDlg::SampleFromDraw(32767), 5.0);
}

TEST_F(DemoTest, WindowMenuEndsWithTheAboutItem) {
    CChartDemoDlg dialog;
    int count = 0;
    UINT lastId = 0, separatorId = 1, separatorState = 0;
    CString lastText;
    Run(dialog, {[&] {
            CMenu* menu = dialog.GetSystemMenu(FALSE);
            ASSERT_NE(menu, nullptr);
            count = menu->GetMenuItemCount();
            lastId = menu->GetMenuItemID(count - 1);
            separatorId = menu->GetMenuItemID(count - 2);
            separatorState = menu->GetMenuState(count - 2, MF_BYPOSITION);
            menu->GetMenuString(count - 1, lastText, MF_BYPOSITION);
        }});
    EXPECT_GE(count, 4) << "the platform's Move and Close, then the separator and the item";
    EXPECT_EQ(lastId, static_cast<UINT>(IDM_ABOUT_BOX));
    EXPECT_EQ(lastText, "&About Quendrel...");
    EXPECT_EQ(separatorId, 0u);
    EXPECT_TRUE(separatorState & MF_SEPARATOR);
}

TEST_F(DemoTest, AboutBoxIsModalWhileTheTraceKeepsRunning) {
    CChartDemoDlg dialog;
    bool mainEnabledDuringAbout = true;
    bool aboutOpen = false;
    bool fedDuringAbout = false;
    bool mainEnabledAfter = false;
    double before = 0.0;
    Run(dialog,
        {ClickButton(dialog, IDOK), [&] { dialog.PostMessage(WM_SYSCOMMAND, IDM_ABOUT_BOX, 0); },
         [&] {
             // Now inside the About box's own loop.
             aboutOpen = FindTopLevel("About Quendrel") != nullptr;
             mainEnabledDuringAbout = dialog.IsWindowEnabled() != FALSE;
             before = LastSample(dialog);
         },
         Advance(500), [&] { fedDuringAbout = LastSample(dialog) != before; }, Key(VK_ESCAPE),
         [&] { mainEnabledAfter = dialog.IsWindowEnabled() != FALSE; }});
    EXPECT_TRUE(aboutOpen);
    EXPECT_FALSE(mainEnabledDuringAbout);
    EXPECT_TRUE(fedDuringAbout);
    EXPECT_TRUE(mainEnabledAfter);
}

TEST_F(DemoTest, OtherWindowMenuCommandsGetDefaultProcessing) {
    CProbeDlg dialog;
    EXPECT_EQ(Run(dialog, {[&] { dialog.PostMessage(WM_SYSCOMMAND, SC_CLOSE, 0); }}), IDCANCEL);
    EXPECT_EQ(dialog.cancels, 1);
}

TEST_F(DemoTest, MinimisedDialogDrawsItsIconCentred) {
    CChartDemoDlg dialog;
    quendrel::gfx::Bitmap shown;
    CRect client;
    CPoint origin;
    Run(dialog, {[&] { headless->desktop_minimize(dialog.GetSafeHwnd()); },
                 [&] {
                     headless->pump();
                     ASSERT_TRUE(dialog.IsIconic());
                     dialog.GetClientRect(&client);
                     origin = win::client_origin_in_image(dialog.GetSafeHwnd());
                     shown = headless->snapshot(dialog.GetSafeHwnd());
                 }});
    ASSERT_FALSE(shown.empty());
    const int x = (client.Width() - 32 + 1) / 2;
    const int y = (client.Height() - 32 + 1) / 2;
    // The icon drawn the same way over the background seen at the client's corner.
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, 32, 32);
    HBITMAP old = SelectObject(dc, bitmap);
    const COLORREF back = quendrel::gfx::colorref_from_pixel(shown.at(origin.x, origin.y));
    HBRUSH brush = CreateSolidBrush(back);
    const RECT all{0, 0, 32, 32};
    FillRect(dc, &all, brush);
    DrawIcon(dc, 0, 0, CChartDemoDlgInspector(dialog).Icon());
    const auto expected = quendrel::gfx::bitmap_of(dc);
    int mismatches = 0;
    for (int j = 0; j < 32; ++j) {
        for (int i = 0; i < 32; ++i) {
            mismatches += shown.at(origin.x + x + i, origin.y + y + j) != expected->at(i, j);
        }
    }
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteObject(brush);
    DeleteDC(dc);
    EXPECT_EQ(mismatches, 0);
}

namespace {

// The main dialog with its chart's frame control gone before it sets up.
class CFramelessDlg : public CChartDemoDlg {
protected:
    BOOL OnInitDialog() override {
        ::DestroyWindow(::GetDlgItem(GetSafeHwnd(), IDC_CHART_FRAME));
        return CChartDemoDlg::OnInitDialog();
    }
};

// A window procedure whose windows refuse to be created.
LRESULT RefuseCreation(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return message == WM_NCCREATE ? FALSE : DefWindowProcA(hwnd, message, wParam, lParam);
}

} // namespace

TEST_F(DemoTest, WithoutItsFrameOrItsChartTheDialogEndsSayingWhy) {
    {
        CFramelessDlg dialog;
        testing::internal::CaptureStderr();
        const INT_PTR result = Run(dialog, {});
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "quendrel: the dialog has no frame to place the chart on\n");
        EXPECT_EQ(result, IDABORT);
    }
    {
        // The chart's class, taken over by one whose windows never come to be.
        const CString chartClass =
            AfxRegisterWndClass(CS_HREDRAW | CS_VREDRAW, nullptr, nullptr, nullptr);
        ASSERT_TRUE(UnregisterClassA(chartClass, nullptr));
        WNDCLASSA refusing;
        refusing.lpfnWndProc = &RefuseCreation;
        refusing.lpszClassName = chartClass;
        ASSERT_NE(RegisterClassA(&refusing), 0);
        CChartDemoDlg dialog;
        testing::internal::CaptureStderr();
        const INT_PTR result = Run(dialog, {});
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "quendrel: the chart window could not be created\n");
        EXPECT_EQ(result, IDABORT);
        // The chart's own class comes back with the next chart.
        UnregisterClassA(chartClass, nullptr);
    }
}

// Alt+Space, Up, Return sent to the main window the way an automation tool
// sends keys, with the tool's key releases arriving after the window the
// press opened has appeared (as they do on a real desktop): the About box
// opens, and nothing else.
TEST_F(DemoTest, KeysSentToTheWindowOpenTheAboutBoxAndNoMenuOfItsOwn) {
    CChartDemoDlg dialog;
    HWND main = nullptr;
    bool keyboardStayedDuringMenu = false;
    bool menuOpenAfterwards = true;
    HWND about = nullptr;
    HWND keyboardAfterwards = nullptr;
    auto send = [this, &main](UINT vk, bool down) { headless->send_key_to_window(main, vk, down); };
    Run(dialog, {[&] {
                     main = dialog.GetSafeHwnd();
                     send(VK_MENU, true);
                     send(VK_SPACE, true);
                 },
                 // Now inside the window menu's loop.
                 [&] {
                     keyboardStayedDuringMenu = quendrel::dlg::tracked_menu_window() != nullptr &&
                                                headless->keyboard_window() == main;
                     send(VK_SPACE, false);
                     send(VK_MENU, false);
                     send(VK_UP, true);
                     send(VK_UP, false);
                 },
                 [&] { send(VK_RETURN, true); },
                 // Now inside the About box's loop; the release comes after it appeared.
                 [&] { send(VK_RETURN, false); },
                 // Whatever the desktop still holds repeats.
                 [&] { headless->repeat_held_keys(); }, [&] {},
                 [&] {
                     about = FindTopLevel("About Quendrel");
                     menuOpenAfterwards = quendrel::dlg::tracked_menu_window() != nullptr;
                     keyboardAfterwards = headless->keyboard_window();
                 },
                 Key(VK_ESCAPE), Key(VK_ESCAPE)});
    EXPECT_TRUE(keyboardStayedDuringMenu) << "the window menu never takes the desktop's keyboard";
    EXPECT_NE(about, nullptr);
    EXPECT_FALSE(menuOpenAfterwards) << "no menu opens that nobody asked for";
    EXPECT_EQ(keyboardAfterwards, about);
}
