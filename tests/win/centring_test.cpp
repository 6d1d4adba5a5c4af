// The one centring rule: on the owner unless it is hidden or iconic, else on
// the screen, then kept on the screen; a child in its parent's client area.

#include "win_fixture.h"

#include "platform/afx/window/afx_window.h"
#include "platform/win/window_centring.h"

namespace {

class Centring : public WinTest {
protected:
    HWND top(int x, int y, int w, int h, DWORD style = WS_POPUP | WS_VISIBLE,
             HWND owner = nullptr) {
        return CreateWindowExA(0, logging_class(), "", style, x, y, w, h, owner, nullptr, nullptr,
                               nullptr);
    }
    static CPoint top_left(HWND hwnd) {
        CRect r;
        GetWindowRect(hwnd, &r);
        return r.TopLeft();
    }
};

} // namespace

TEST_F(Centring, OnTheOwnerUnlessItCannotBeSeenThenOnTheScreen) {
    // The screen is 1024 × 768.
    struct Case {
        const char* name;
        CRect owner;   // empty: no owner
        int ownerShow; // SW_* applied to the owner
        CSize size;    // of the window centred
        CPoint expected;
    };
    const Case cases[] = {
        {"on the owner", {100, 100, 500, 400}, SW_SHOW, {200, 100}, {200, 200}},
        {"no owner", {}, SW_SHOW, {200, 100}, {412, 334}},
        {"hidden owner", {100, 100, 500, 400}, SW_HIDE, {200, 100}, {412, 334}},
        {"iconic owner", {100, 100, 500, 400}, SW_MINIMIZE, {200, 100}, {412, 334}},
        {"owner at the right edge", {900, 600, 1100, 800}, SW_SHOW, {300, 200}, {724, 568}},
        {"owner off the top left", {-300, -300, 100, 100}, SW_SHOW, {300, 200}, {0, 0}},
        {"larger than the screen", {}, SW_SHOW, {1200, 900}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND owner = nullptr;
        if (!c.owner.IsRectEmpty()) {
            owner = top(c.owner.left, c.owner.top, c.owner.Width(), c.owner.Height());
            ShowWindow(owner, c.ownerShow);
        }
        HWND hwnd = top(0, 0, c.size.cx, c.size.cy, WS_POPUP | WS_VISIBLE, owner);
        quendrel::win::center_window(hwnd, owner);
        EXPECT_EQ(top_left(hwnd), c.expected);
        DestroyWindow(hwnd);
        if (owner != nullptr) {
            DestroyWindow(owner);
        }
    }
}

TEST_F(Centring, AChildStaysInsideItsParentsClientArea) {
    HWND parent = top(50, 50, 300, 200);
    HWND small = CreateWindowExA(0, logging_class(), "", WS_CHILD | WS_VISIBLE, 0, 0, 100, 50,
                                 parent, nullptr, nullptr, nullptr);
    HWND large = CreateWindowExA(0, logging_class(), "", WS_CHILD | WS_VISIBLE, 0, 0, 400, 50,
                                 parent, nullptr, nullptr, nullptr);
    quendrel::win::center_window(small, nullptr);
    quendrel::win::center_window(large, nullptr);
    CRect r;
    GetWindowRect(small, &r);
    EXPECT_EQ(r.TopLeft(), CPoint(50 + 100, 50 + 75));
    GetWindowRect(large, &r);
    EXPECT_EQ(r.left, 50); // wider than the parent: its left edge stays in view
}

// CWnd::CenterWindow used to centre on an iconic owner and let the window hang
// off the screen; it now keeps the dialog manager's rule.
TEST_F(Centring, CWndCenterWindowKeepsTheSameRule) {
    CWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, AfxRegisterWndClass(0), "owner", WS_POPUP | WS_VISIBLE, 900, 600,
                               200, 200, nullptr, nullptr));
    CWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, AfxRegisterWndClass(0), "wnd", WS_POPUP | WS_VISIBLE, 0, 0, 300,
                             200, nullptr, nullptr));
    wnd.CenterWindow(&owner);
    EXPECT_EQ(top_left(wnd.GetSafeHwnd()), CPoint(724, 568));
    owner.ShowWindow(SW_MINIMIZE);
    wnd.CenterWindow(&owner);
    EXPECT_EQ(top_left(wnd.GetSafeHwnd()), CPoint(362, 284));
}
