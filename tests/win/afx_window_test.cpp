// The framework's window classes: message maps, default processing, CWnd's
// life with its window, window surfaces and the application object.

#include "win_fixture.h"

#include "platform/afx/window/afx_window.h"

namespace {

// Checks the framework's window classes by driving windows on the fixture's simulated desktop.
// CProbeWnd is the common subject: its message map binds handlers that append a word to a list, so
// a test can compare exactly which handlers ran and in what order. CDerivedProbe adds one more map
// level, to show that lookup carries on into the base map. CTestApp plays the application, with a
// probe as its main window, so that the entry function can be followed from InitInstance to its
// return. Timers and idle turns move when a test advances the clock or runs a message loop.
class Framework : public WinTest {};

// A window that records which handlers ran.
class CProbeWnd : public CWnd {
public:
    std::vector<std::string> calls;
    // Overwritten by each WM_SIZE, so it holds the creation size only until the window is next
    // sized.
    CSize sizeAtCreate;
    // Counted apart from calls, because the number of repaints is not fixed and would upset the
    // exact list comparisons.
    int paints = 0;

    // The outer size is 60 x 40 whatever ex holds, so edge styles take their pixels from the
    // client area.
    BOOL Make(HWND parent = nullptr, DWORD ex = 0) {
        const DWORD style = parent != nullptr ? WS_CHILD | WS_VISIBLE : WS_POPUP | WS_VISIBLE;
        return CreateEx(ex, AfxRegisterWndClass(CS_HREDRAW | CS_VREDRAW), "probe", style, 0, 0, 60,
                        40, parent, nullptr);
    }

protected:
    afx_msg int OnCreate(LPCREATESTRUCT cs) {
        calls.push_back("create");
        // The base result is passed back because -1 from WM_CREATE makes the creation fail.
        return CWnd::OnCreate(cs);
    }
    afx_msg void OnSize(UINT type, int cx, int cy) {
        CWnd::OnSize(type, cx, cy);
        calls.push_back("size");
        sizeAtCreate = CSize(cx, cy);
    }
    afx_msg void OnPaint() {
        // Constructing CPaintDC begins the paint and validates the update region; without it
        // WM_PAINT would keep coming back. The oversized fill relies on clipping to the client
        // area, which leaves the edges their own colour.
        CPaintDC dc(this);
        dc.FillSolidRect(0, 0, 1000, 1000, RGB(0, 0, 255));
        ++paints;
    }
    afx_msg void OnTimer(UINT_PTR id) { calls.push_back("timer " + std::to_string(id)); }
    afx_msg void OnApply() { calls.push_back("apply"); }
    afx_msg LRESULT OnCustom(WPARAM w, LPARAM l) {
        calls.push_back("custom");
        // The sum shows that both parameters arrive and that the result travels back to
        // SendMessage: 2 and 3 give 5.
        return static_cast<LRESULT>(w + l);
    }
    afx_msg void OnClose() {
        calls.push_back("close");
        CWnd::OnClose(); // default processing destroys the window
    }

    DECLARE_MESSAGE_MAP()
};

constexpr UINT WM_CUSTOM = WM_USER + 5;
constexpr UINT ID_APPLY = 100;

BEGIN_MESSAGE_MAP(CProbeWnd, CWnd)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_PAINT()
ON_WM_TIMER()
ON_WM_CLOSE()
ON_COMMAND(ID_APPLY, OnApply)
ON_MESSAGE(WM_CUSTOM, OnCustom)
END_MESSAGE_MAP()

// Adds one entry of its own; the rest come from the base map.
class CDerivedProbe : public CProbeWnd {
protected:
    afx_msg void OnSysCommand(UINT id, LPARAM lParam) {
        calls.push_back("syscommand");
        // Passing the command on is what turns SC_CLOSE into WM_CLOSE; a handler that stopped here
        // would leave the window open.
        CProbeWnd::OnSysCommand(id, lParam);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CDerivedProbe, CProbeWnd)
ON_WM_SYSCOMMAND()
END_MESSAGE_MAP()

TEST_F(Framework, CreationDeliversCreateAndSizeBeforeReturning) {
    CProbeWnd wnd;
    ASSERT_TRUE(wnd.Make(nullptr, WS_EX_STATICEDGE | WS_EX_CLIENTEDGE));
    EXPECT_EQ(wnd.calls, (std::vector<std::string>{"create", "size"}));
    // The static edge takes 1 pixel a side and the client edge 2, so 60 - 6 = 54 and 40 - 6 = 34.
    EXPECT_EQ(wnd.sizeAtCreate, CSize(54, 34));
    CRect client;
    wnd.GetClientRect(&client);
    EXPECT_EQ(client, CRect(0, 0, 54, 34));
    EXPECT_EQ(CWnd::FromHandle(wnd.m_hWnd), &wnd);
    // CProbeWnd declares no runtime class of its own, so it reports the one it inherits from CWnd.
    EXPECT_EQ(wnd.GetRuntimeClass(), RUNTIME_CLASS(CWnd));
    EXPECT_TRUE(wnd.IsKindOf(RUNTIME_CLASS(CCmdTarget)));
}

TEST_F(Framework, MapsBindMessagesAndWalkUpToTheirBase) {
    CDerivedProbe wnd;
    ASSERT_TRUE(wnd.Make());
    // Drops the entries made during creation, so the list at the end holds just what this test
    // sets off.
    wnd.calls.clear();
    EXPECT_EQ(wnd.SendMessage(WM_CUSTOM, 2, 3), 5);
    wnd.SendMessage(WM_COMMAND, MAKEWPARAM(ID_APPLY, 0), 0);
    wnd.SendMessage(WM_COMMAND, MAKEWPARAM(ID_APPLY + 1, 0), 0); // unbound: nothing
    wnd.SetTimer(9, 50);
    // Exactly one timer period, hence a single "timer 9" in the list below.
    desk->advance(50);
    EXPECT_GE(wnd.paints, 1);
    // Unbound messages get default processing.
    wnd.SetWindowText("renamed");
    CString text;
    wnd.GetWindowText(text);
    EXPECT_EQ(text, "renamed");
    // The derived entry runs, and its default processing closes the window.
    wnd.SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_EQ(wnd.calls,
              (std::vector<std::string>{"custom", "apply", "timer 9", "syscommand", "close"}));
    EXPECT_EQ(wnd.m_hWnd, nullptr);
}

TEST_F(Framework, PaintSurfaceDrawsIntoTheClientAreaOfTheComposedImage) {
    CProbeWnd parent;
    ASSERT_TRUE(parent.Make());
    CProbeWnd child;
    ASSERT_TRUE(child.CreateEx(WS_EX_STATICEDGE | WS_EX_CLIENTEDGE,
                               AfxRegisterWndClass(CS_HREDRAW | CS_VREDRAW), nullptr,
                               WS_CHILD | WS_VISIBLE, 10, 10, 30, 20, parent.m_hWnd,
                               reinterpret_cast<HMENU>(UINT_PTR{5})));
    desk->pump();
    EXPECT_EQ(pixel(parent.m_hWnd, 13, 13), 0x0000FFu);
    // The parent fills itself with the same blue, so this grey pixel is what proves the child was
    // composed on top. The child's client area starts 3 pixels further in, at 13, 13.
    EXPECT_EQ(pixel(parent.m_hWnd, 10, 10), 0x808080u); // the child's static edge
    EXPECT_EQ(parent.GetDlgItem(5), &child);
    CRect r;
    child.GetWindowRect(&r);
    parent.ScreenToClient(&r);
    EXPECT_EQ(r, CRect(10, 10, 40, 30));
}

TEST_F(Framework, RegisteredClassNamesDependOnlyOnTheirSettings) {
    const std::string a = AfxRegisterWndClass(CS_HREDRAW | CS_VREDRAW);
    const std::string b = AfxRegisterWndClass(CS_HREDRAW | CS_VREDRAW, nullptr, nullptr, nullptr);
    const std::string c = AfxRegisterWndClass(CS_HREDRAW);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    EXPECT_TRUE(quendrel::win::is_class_registered(a));
}

TEST_F(Framework, TemporaryWrappersLiveWhileTheirWindowDoes) {
    // Made without the framework, so no CWnd owns this handle and FromHandle has to supply a
    // temporary wrapper.
    const HWND plain = CreateWindowExA(0, logging_class(), "plain", WS_POPUP, 0, 0, 10, 10, nullptr,
                                       nullptr, nullptr, nullptr);
    CWnd* wrapper = CWnd::FromHandle(plain);
    ASSERT_NE(wrapper, nullptr);
    EXPECT_EQ(CWnd::FromHandle(plain), wrapper);
    EXPECT_EQ(CWnd::FromHandlePermanent(plain), nullptr);
    DestroyWindow(plain);
    EXPECT_EQ(CWnd::FromHandle(plain), nullptr);
}

TEST_F(Framework, TheObjectDestroysItsWindowAndTheWindowReleasesTheObject) {
    HWND hwnd = nullptr;
    {
        CProbeWnd wnd;
        wnd.Make();
        hwnd = wnd.m_hWnd;
        EXPECT_TRUE(IsWindow(hwnd));
    }
    EXPECT_FALSE(IsWindow(hwnd));

    // Now the other way round: the window goes first, and the object must let go of its handle
    // while it lives on.
    CProbeWnd wnd;
    wnd.Make();
    hwnd = wnd.m_hWnd;
    ::DestroyWindow(hwnd);
    EXPECT_EQ(wnd.m_hWnd, nullptr);
    EXPECT_EQ(CWnd::FromHandlePermanent(hwnd), nullptr);
}

TEST_F(Framework, ModalLoopRunsUntilEnded) {
    CProbeWnd wnd;
    wnd.Make();
    wnd.SetTimer(1, 100);
    int idle = 0;
    // Turns one and two each advance a full timer period and turn three ends the loop, so the
    // timer fires twice.
    desk->on_idle([&] {
        if (++idle == 3) {
            wnd.EndModalLoop(42);
        } else {
            desk->advance(100);
        }
    });
    EXPECT_EQ(wnd.RunModalLoop(), 42);
    EXPECT_EQ(std::count(wnd.calls.begin(), wnd.calls.end(), "timer 1"), 2);
}

class CTestApp : public CWinApp {
public:
    // FALSE sends AfxWinMain down its failure path, where it returns without needing anything to
    // end a message loop.
    BOOL initResult = FALSE;
    int inits = 0;
    BOOL InitInstance() override {
        ++inits;
        return initResult;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CTestApp, CWinApp)
ON_COMMAND(ID_HELP, CWinApp::OnHelp)
END_MESSAGE_MAP()

TEST_F(Framework, TheEntryEndsWithExitInstanceWhenInitInstanceFails) {
    CTestApp app;
    EXPECT_EQ(AfxGetApp(), &app);
    EXPECT_EQ(AfxWinMain(), 0);
    EXPECT_EQ(app.inits, 1);
}

TEST_F(Framework, TheEntryRunsUntilTheMainWindowIsGone) {
    CTestApp app;
    app.initResult = TRUE;
    CProbeWnd main;
    main.Make();
    app.m_pMainWnd = &main;
    // WM_CLOSE reaches OnClose, whose default processing destroys the window; losing its main
    // window is what ends the application's run.
    desk->on_idle([&] { main.PostMessage(WM_CLOSE); });
    EXPECT_EQ(AfxWinMain(), 0);
    EXPECT_EQ(app.m_pMainWnd, nullptr);
    EXPECT_FALSE(IsWindow(main.m_hWnd));
}

TEST_F(Framework, CommandsTheMainWindowLeavesGoToTheApplication) {
    CTestApp app;
    CProbeWnd main;
    main.Make();
    app.m_pMainWnd = &main;
    // CProbeWnd's map has no entry for ID_HELP, so the application's entry takes it; the beep is
    // the visible effect.
    main.SendMessage(WM_COMMAND, MAKEWPARAM(ID_HELP, 0), 0);
    EXPECT_EQ(desk->beep_count(), 1);
    // The probe is destroyed before the application at the end of the scope, so it is detached
    // first and its end is not taken for the loss of the main window.
    app.m_pMainWnd = nullptr;
}

} // namespace
