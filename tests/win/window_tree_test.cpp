// The window tree: creation messages, frames and client areas, coordinates,
// relations and destruction.

#include "win_fixture.h"

namespace {

// Cases here create windows through the Win32 calls, then check what the geometry and tree queries
// answer and which messages the window procedure logged. The message log is shared, static state,
// so SetUp empties it after the base set-up, and a case interested only in later messages empties
// it again once its windows exist. Unless told otherwise, a top-level window covers (100, 50) to
// (300, 250), and the 200s, 100s and 50s in the expectations come from that rectangle.
class WindowTree : public WinTest {
protected:
    void SetUp() override {
        WinTest::SetUp();
        MessageLog::entries().clear();
    }
    HWND top(DWORD style = WS_POPUP | WS_VISIBLE, DWORD ex = 0, CRect r = {100, 50, 300, 250}) {
        return CreateWindowExA(ex, logging_class(), "top", style, r.left, r.top, r.Width(),
                               r.Height(), nullptr, nullptr, nullptr, nullptr);
    }
    // The rectangle is in the parent's client coordinates. With WS_CHILD the menu argument carries
    // the control id, which is what GetDlgItem looks up, so the int is widened to pointer size
    // before the cast.
    HWND child(HWND parent, CRect r, int id = 0, DWORD ex = 0) {
        return CreateWindowExA(
            ex, logging_class(), "", WS_CHILD | WS_VISIBLE, r.left, r.top, r.Width(), r.Height(),
            parent, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr, nullptr);
    }
};

TEST_F(WindowTree, CreationSendsSizeAfterCreateBeforeReturning) {
    const HWND h = top(WS_POPUP, WS_EX_STATICEDGE | WS_EX_CLIENTEDGE);
    ASSERT_NE(h, nullptr);
    const std::vector<UINT> expected = {WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE};
    EXPECT_EQ(MessageLog::sequence(h), expected);
    // The log started empty and this is the only window made, so entry 2 is its WM_SIZE. The
    // static edge takes 1 and the client edge 2 on each side, 6 in all from each 200.
    const auto& size = MessageLog::entries()[2];
    EXPECT_EQ(size.wParam, SIZE_RESTORED);
    EXPECT_EQ(LOWORD(size.lParam), 200 - 6);
    EXPECT_EQ(HIWORD(size.lParam), 200 - 6);
}

TEST_F(WindowTree, UnknownClassOrMissingParentFails) {
    EXPECT_EQ(CreateWindowExA(0, "no such class", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                              nullptr, nullptr),
              nullptr);
    // The class is registered here, so the refusal comes from WS_CHILD with no parent.
    EXPECT_EQ(CreateWindowExA(0, logging_class(), "", WS_CHILD, 0, 0, 10, 10, nullptr, nullptr,
                              nullptr, nullptr),
              nullptr);
}

struct FrameCase {
    DWORD style;
    DWORD ex;
    int left, top, right, bottom;
};

// Each row gives the frame's thickness per side. A caption adds 18 at the top only: WS_CAPTION
// alone leaves a client area of 198 by 180 with its origin at (101, 69).
TEST_F(WindowTree, FramesTakeTheirWidthFromTheClientArea) {
    const FrameCase cases[] = {
        {WS_POPUP, 0, 0, 0, 0, 0},
        {WS_POPUP, WS_EX_STATICEDGE, 1, 1, 1, 1},
        {WS_POPUP, WS_EX_CLIENTEDGE, 2, 2, 2, 2},
        {WS_POPUP, WS_EX_STATICEDGE | WS_EX_CLIENTEDGE, 3, 3, 3, 3},
        {WS_POPUP | WS_BORDER, 0, 1, 1, 1, 1},
        {WS_POPUP | WS_CAPTION | DS_MODALFRAME, 0, 3, 3 + 18, 3, 3},
        {WS_POPUP | WS_CAPTION, 0, 1, 1 + 18, 1, 1},
        {WS_POPUP | WS_DLGFRAME, 0, 3, 3, 3, 3},
    };
    for (const FrameCase& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << "style " << c.style << " ex " << c.ex);
        const HWND h = top(c.style, c.ex);
        RECT client;
        GetClientRect(h, &client);
        EXPECT_EQ(client.right, 200 - c.left - c.right);
        EXPECT_EQ(client.bottom, 200 - c.top - c.bottom);
        POINT origin{0, 0};
        ClientToScreen(h, &origin);
        EXPECT_EQ(origin.x, 100 + c.left);
        EXPECT_EQ(origin.y, 50 + c.top);
        // The reverse trip: growing the client rectangle by the same styles must give back 200 by
        // 200. Only extents are compared, since the client rectangle starts at 0, 0 and not at the
        // window's place on screen.
        RECT adjusted = client;
        AdjustWindowRectEx(&adjusted, c.style, FALSE, c.ex);
        EXPECT_EQ(adjusted.right - adjusted.left, 200);
        EXPECT_EQ(adjusted.bottom - adjusted.top, 200);
        DestroyWindow(h);
    }
}

TEST_F(WindowTree, ChildCoordinatesFollowTheParentsClientArea) {
    const HWND parent = top(WS_POPUP | WS_VISIBLE | WS_BORDER);
    const HWND c = child(parent, {10, 20, 60, 50}, 7, WS_EX_CLIENTEDGE);
    RECT r;
    GetWindowRect(c, &r);
    // The parent's 1-wide border puts its client origin at (101, 51); adding (10, 20) gives (111,
    // 71), and the size is 50 by 30. The child's own client edge then moves its client origin 2
    // further, to (113, 73).
    EXPECT_EQ(CRect(r), CRect(111, 71, 161, 101));
    POINT p{0, 0};
    ClientToScreen(c, &p);
    EXPECT_EQ(p.x, 113);
    EXPECT_EQ(p.y, 73);
    CRect rc(r);
    POINT corner{rc.left, rc.top};
    ScreenToClient(parent, &corner);
    EXPECT_EQ(corner.x, 10);
    EXPECT_EQ(corner.y, 20);
    EXPECT_EQ(GetDlgItem(parent, 7), c);
    EXPECT_EQ(GetDlgCtrlID(c), 7);
    EXPECT_EQ(GetParent(c), parent);
    EXPECT_EQ(WindowFromPoint(POINT{120, 80}), c);
    EXPECT_EQ(WindowFromPoint(POINT{105, 55}), parent);
}

TEST_F(WindowTree, SiblingsStackInCreationOrder) {
    const HWND parent = top();
    const HWND first = child(parent, {0, 0, 50, 50}, 1);
    const HWND second = child(parent, {20, 20, 70, 70}, 2);
    EXPECT_EQ(GetWindow(parent, GW_CHILD), first);
    EXPECT_EQ(GetWindow(first, GW_HWNDNEXT), second);
    // The point lies in both children, so the answer shows which is on top: the later one, until
    // the first is raised.
    EXPECT_EQ(ChildWindowFromPoint(parent, POINT{30, 30}), second);
    BringWindowToTop(first);
    EXPECT_EQ(ChildWindowFromPoint(parent, POINT{30, 30}), first);
}

TEST_F(WindowTree, DestroyGoesParentFirstThenChildrenFirstAndForgetsHandles) {
    const HWND parent = top();
    const HWND c = child(parent, {0, 0, 10, 10});
    const HWND grandchild = child(c, {0, 0, 5, 5});
    // Left running so that the KillTimer below can show that destruction removed it.
    SetTimer(c, 1, 100, nullptr);
    MessageLog::entries().clear();
    ASSERT_TRUE(DestroyWindow(parent));
    std::vector<std::pair<HWND, UINT>> order;
    for (const auto& e : MessageLog::entries()) {
        if (e.message == WM_DESTROY || e.message == WM_NCDESTROY) {
            order.emplace_back(e.hwnd, e.message);
        }
    }
    // WM_DESTROY travels down the tree and WM_NCDESTROY comes back up, so a parent still gets its
    // last message after its children have had theirs.
    const std::vector<std::pair<HWND, UINT>> expected = {
        {parent, WM_DESTROY},       {c, WM_DESTROY},   {grandchild, WM_DESTROY},
        {grandchild, WM_NCDESTROY}, {c, WM_NCDESTROY}, {parent, WM_NCDESTROY}};
    EXPECT_EQ(order, expected);
    for (HWND h : {parent, c, grandchild}) {
        EXPECT_FALSE(IsWindow(h));
        EXPECT_EQ(SendMessageA(h, WM_USER, 0, 0), 0);
        EXPECT_FALSE(PostMessageA(h, WM_USER, 0, 0));
    }
    EXPECT_FALSE(KillTimer(c, 1));
    EXPECT_FALSE(DestroyWindow(parent));
}

TEST_F(WindowTree, OwnedWindowsDieWithTheirOwner) {
    const HWND owner = top();
    // Without WS_CHILD, the window passed as parent becomes the owner.
    const HWND owned = CreateWindowExA(0, logging_class(), "", WS_POPUP, 0, 0, 10, 10, owner,
                                       nullptr, nullptr, nullptr);
    EXPECT_EQ(GetWindow(owned, GW_OWNER), owner);
    DestroyWindow(owner);
    EXPECT_FALSE(IsWindow(owned));
}

TEST_F(WindowTree, TextAndStyles) {
    const HWND h = top(WS_POPUP | WS_CAPTION | WS_SYSMENU);
    char buffer[8];
    EXPECT_EQ(GetWindowTextA(h, buffer, sizeof buffer), 3);
    EXPECT_STREQ(buffer, "top");
    SetWindowTextA(h, "a longer title");
    EXPECT_EQ(GetWindowTextLengthA(h), 14);
    // Eight bytes hold seven characters and the terminator, and the count returned leaves the
    // terminator out.
    EXPECT_EQ(GetWindowTextA(h, buffer, sizeof buffer), 7);
    EXPECT_STREQ(buffer, "a longe");
    EXPECT_EQ(desk->title(h), "a longer title");
    EXPECT_FALSE(IsWindowVisible(h));
    ShowWindow(h, SW_SHOW);
    EXPECT_TRUE(IsWindowVisible(h));
    EXPECT_TRUE(desk->is_shown(h));
    EXPECT_NE(GetWindowLongA(h, GWL_STYLE) & WS_VISIBLE, 0u);
}

TEST_F(WindowTree, MovingAndSizingNotifyAndReachTheDesktop) {
    const HWND h = top();
    // Creation sends WM_SIZE and WM_MOVE as well, so without this the counts of 1 would fail.
    MessageLog::entries().clear();
    MoveWindow(h, 10, 20, 120, 80, TRUE);
    EXPECT_EQ(MessageLog::count(WM_SIZE, h), 1);
    EXPECT_EQ(MessageLog::count(WM_MOVE, h), 1);
    EXPECT_EQ(desk->desktop_rect(h), CRect(10, 20, 130, 100));
    EXPECT_EQ(quendrel::win::window_image(h)->width(), 120);
}

} // namespace
