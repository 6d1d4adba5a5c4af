// Invalidation, paint generation, erasing and composition into the backing
// image.

#include "win_fixture.h"

#include <string>

namespace {

using quendrel::gfx::Pixel;

// Paints its whole client area in the colour kept in GWLP_USERDATA.
LRESULT solid_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Solid windows bypass MessageLog's own procedure, so they log here; otherwise count() and
    // sequence() would miss them.
    MessageLog::entries().push_back({hwnd, message, wParam, lParam});
    if (message == WM_PAINT) {
        PAINTSTRUCT ps;
        // BeginPaint validates the update region. Without it the window would stay invalid and
        // keep being sent WM_PAINT.
        HDC dc = BeginPaint(hwnd, &ps);
        // The colour is read at paint time, so storing it after creation works as long as that
        // happens before the window is painted.
        HBRUSH brush =
            CreateSolidBrush(static_cast<COLORREF>(GetWindowLongPtrA(hwnd, GWLP_USERDATA)));
        RECT client;
        GetClientRect(hwnd, &client);
        FillRect(dc, &client, brush);
        DeleteObject(reinterpret_cast<HGDIOBJ>(brush));
        EndPaint(hwnd, &ps);
        return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// Fixture for windows whose pixels tell which one painted last at a point. Tests create windows,
// let desk->pump() deliver the paints, then compare the composed image and the logged messages.
class Paint : public WinTest {
protected:
    void SetUp() override {
        WinTest::SetUp();
        // The log is a static shared by all tests in the process, so entries of an earlier test
        // would otherwise be counted here.
        MessageLog::entries().clear();
        // Registered without a brush: erasing draws nothing, and the colour can come only from the
        // WM_PAINT branch.
        quendrel::win::register_class("solid", 0, nullptr, &solid_proc);
    }
    // Takes r as the outer rectangle, in the parent's client coordinates for a child and in screen
    // coordinates for a popup. Edges requested through ex are cut out of that size, so the client
    // area is smaller than r.
    HWND solid(HWND parent, CRect r, COLORREF color, DWORD ex = 0) {
        const DWORD style = (parent != nullptr ? WS_CHILD : WS_POPUP) | WS_VISIBLE;
        HWND h = CreateWindowExA(ex, "solid", "", style, r.left, r.top, r.Width(), r.Height(),
                                 parent, nullptr, nullptr, nullptr);
        SetWindowLongPtrA(h, GWLP_USERDATA, static_cast<LONG_PTR>(color));
        return h;
    }
};

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
// A COLORREF keeps red in its low byte while a Pixel keeps it in the high one: RGB(255, 0, 0) is
// 0x0000FF as a COLORREF but 0xFF0000 as a Pixel. The two sets of constants must not be mixed.
constexpr Pixel kRedPx = 0xFF0000;
constexpr Pixel kBluePx = 0x0000FF;
constexpr Pixel kGreenPx = 0x00FF00;
constexpr Pixel kWhitePx = 0xFFFFFF;

TEST_F(Paint, ManyInvalidationsGiveOnePaint) {
    const HWND h = CreateWindowExA(0, logging_class(), "", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50,
                                   nullptr, nullptr, nullptr, nullptr);
    // Uses up the creation messages and the first paint, so that the counts below come from the
    // invalidations alone.
    desk->pump();
    MessageLog::entries().clear();
    for (int i = 0; i < 10; ++i) {
        // Ten overlapping 5x5 squares, from (0, 0) to (14, 14), accumulate in one update region.
        const RECT r{i, i, i + 5, i + 5};
        InvalidateRect(h, &r, FALSE);
    }
    PostMessageA(h, WM_USER, 0, 0);
    desk->pump();
    EXPECT_EQ(MessageLog::count(WM_PAINT, h), 1);
    // Posted messages come before the paint.
    EXPECT_EQ(MessageLog::sequence(h).front(), WM_USER);
    // A second pump finds nothing to do: default processing of WM_PAINT has validated the region.
    desk->pump();
    EXPECT_EQ(MessageLog::count(WM_PAINT, h), 1);
}

TEST_F(Paint, EraseOnlyWhenAskedAndOnlyWithABrush) {
    HBRUSH white = CreateSolidBrush(kWhite);
    const HWND brushed = CreateWindowExA(0, logging_class(white), "", WS_POPUP | WS_VISIBLE, 0, 0,
                                         20, 20, nullptr, nullptr, nullptr, nullptr);
    const HWND bare = CreateWindowExA(0, logging_class(), "", WS_POPUP | WS_VISIBLE, 0, 0, 20, 20,
                                      nullptr, nullptr, nullptr, nullptr);
    desk->pump();
    EXPECT_EQ(pixel(brushed, 5, 5), kWhitePx);
    for (HWND h : {brushed, bare}) {
        // Writes green straight into the images, behind the window system's back. White seen later
        // must then come from an erase, and green proves that none took place.
        quendrel::win::window_image(h)->fill(kGreenPx);
    }
    MessageLog::entries().clear();
    InvalidateRect(brushed, nullptr, FALSE);
    InvalidateRect(bare, nullptr, FALSE);
    desk->pump();
    // Counted without a window, so this covers both of them.
    EXPECT_EQ(MessageLog::count(WM_ERASEBKGND), 0);
    EXPECT_EQ(pixel(brushed, 5, 5), kGreenPx);

    // Both windows get WM_ERASEBKGND when erasing is asked for; the class brush decides whether
    // any pixel changes.
    InvalidateRect(brushed, nullptr, TRUE);
    InvalidateRect(bare, nullptr, TRUE);
    desk->pump();
    EXPECT_EQ(MessageLog::count(WM_ERASEBKGND, brushed), 1);
    EXPECT_EQ(MessageLog::count(WM_ERASEBKGND, bare), 1);
    EXPECT_EQ(pixel(brushed, 5, 5), kWhitePx);
    EXPECT_EQ(pixel(bare, 5, 5), kGreenPx); // no brush: erasing leaves it be
    // Deleted last, because the class of the brushed window erases with this brush up to here.
    DeleteObject(reinterpret_cast<HGDIOBJ>(white));
}

TEST_F(Paint, RedrawStylesRepaintTheWholeWindowOnResize) {
    const HWND redraw =
        CreateWindowExA(0, logging_class(nullptr, CS_HREDRAW | CS_VREDRAW), "",
                        WS_POPUP | WS_VISIBLE, 0, 0, 20, 20, nullptr, nullptr, nullptr, nullptr);
    const HWND plain = CreateWindowExA(0, logging_class(), "", WS_POPUP | WS_VISIBLE, 0, 0, 20, 20,
                                       nullptr, nullptr, nullptr, nullptr);
    // Validates both windows first, so the update rectangles read below stem from the resize
    // alone.
    desk->pump();
    MoveWindow(redraw, 0, 0, 30, 20, TRUE);
    MoveWindow(plain, 0, 0, 30, 20, TRUE);
    RECT r;
    GetUpdateRect(redraw, &r, FALSE);
    EXPECT_EQ(CRect(r), CRect(0, 0, 30, 20));
    // Without the redraw styles just the strip gained by growing from 20 to 30 wide is invalid.
    GetUpdateRect(plain, &r, FALSE);
    EXPECT_EQ(CRect(r), CRect(20, 0, 30, 20));
}

TEST_F(Paint, ChildrenPaintOverParentsClippedToEveryAncestor) {
    const HWND parent = solid(nullptr, {0, 0, 100, 100}, kWhite, WS_EX_CLIENTEDGE);
    // Sticks out of the parent's client area (2..98) at the bottom right.
    const HWND c = solid(parent, {50, 50, 150, 150}, kRed);
    // Lies partly left of and above its parent's client area.
    const HWND grandchild = solid(c, {-10, -10, 20, 20}, kBlue);
    desk->pump();
    (void)grandchild;
    EXPECT_EQ(pixel(parent, 10, 10), kWhitePx);
    EXPECT_EQ(pixel(parent, 90, 90), kRedPx);
    EXPECT_EQ(pixel(parent, 98, 98), 0xC0C0C0u); // the parent's edge is not painted over
    EXPECT_EQ(pixel(parent, 60, 60), kBluePx);
    EXPECT_EQ(pixel(parent, 51, 51), kWhitePx); // outside the child: the grandchild is clipped
    EXPECT_EQ(pixel(parent, 73, 73), kRedPx);
}

TEST_F(Paint, AWindowBelowRepaintedDoesNotCoverTheOneAbove) {
    const HWND parent = solid(nullptr, {0, 0, 100, 100}, kWhite);
    const HWND below = solid(parent, {10, 10, 60, 60}, kRed);
    // The later sibling lies on top; the two share the square 40..60, which (50, 50) probes.
    const HWND above = solid(parent, {40, 40, 90, 90}, kBlue);
    desk->pump();
    EXPECT_EQ(pixel(parent, 50, 50), kBluePx);
    MessageLog::entries().clear();
    InvalidateRect(below, nullptr, TRUE);
    desk->pump();
    EXPECT_EQ(MessageLog::count(WM_PAINT, below), 1);
    // The upper window was not invalidated itself, but it is repainted because the lower one's red
    // would otherwise cover the shared square. The parent is left alone.
    EXPECT_EQ(MessageLog::count(WM_PAINT, above), 1);
    EXPECT_EQ(MessageLog::count(WM_PAINT, parent), 0);
    EXPECT_EQ(pixel(parent, 50, 50), kBluePx);
    EXPECT_EQ(pixel(parent, 20, 20), kRedPx);

    // Hiding the upper one uncovers what lay below it.
    ShowWindow(above, SW_HIDE);
    desk->pump();
    EXPECT_EQ(pixel(parent, 50, 50), kRedPx);
    EXPECT_EQ(pixel(parent, 80, 80), kWhitePx);
    // With both children gone the parent has to repaint the area, which brings its white back.
    DestroyWindow(below);
    desk->pump();
    EXPECT_EQ(pixel(parent, 20, 20), kWhitePx);
}

TEST_F(Paint, AnInvalidationReachesTheChildrenOfLaterWindowsItCoversOnly) {
    const HWND parent = solid(nullptr, {0, 0, 100, 100}, kWhite);
    const HWND below = solid(parent, {10, 10, 50, 50}, kRed);
    // Overlaps the invalidated window in 30..50, so it and its child must paint again after it.
    const HWND over = solid(parent, {30, 30, 90, 90}, kBlue);
    const HWND overChild = solid(over, {0, 0, 30, 30}, kGreen); // at 30..60, over `below`
    // Starts at x = 60, clear of the invalidated 10..50, so neither it nor its child may be
    // painted.
    const HWND apart = solid(parent, {60, 0, 100, 20}, kBlue);
    const HWND apartChild = solid(apart, {0, 0, 10, 10}, kGreen);
    desk->pump();
    MessageLog::entries().clear();
    InvalidateRect(below, nullptr, TRUE);
    desk->pump();
    EXPECT_EQ(MessageLog::count(WM_PAINT, below), 1);
    EXPECT_EQ(MessageLog::count(WM_PAINT, over), 1);
    EXPECT_EQ(MessageLog::count(WM_PAINT, overChild), 1);
    EXPECT_EQ(MessageLog::count(WM_PAINT, apart), 0);
    EXPECT_EQ(MessageLog::count(WM_PAINT, apartChild), 0);
    EXPECT_EQ(pixel(parent, 40, 40), kGreenPx);
    EXPECT_EQ(pixel(parent, 20, 20), kRedPx);
}

TEST_F(Paint, ClientSurfaceDrawsAtTheClientOrigin) {
    // The static edge takes 1 px and the client edge 2, so client (0, 0) is image (3, 3) and the
    // client area spans 3..37.
    const HWND h = solid(nullptr, {0, 0, 40, 40}, kWhite, WS_EX_STATICEDGE | WS_EX_CLIENTEDGE);
    desk->pump();
    HDC dc = GetDC(h);
    SetPixel(dc, 0, 0, kGreen);
    SetPixel(dc, 40, 40, kGreen); // outside the client area: clipped
    ReleaseDC(h, dc);
    EXPECT_EQ(pixel(h, 3, 3), kGreenPx);
    EXPECT_NE(pixel(h, 36, 36), kGreenPx);
    const int before = desk->present_count(h);
    // Drawing through GetDC invalidates nothing, yet it changes the image, so the next pump has to
    // present it once.
    desk->pump();
    EXPECT_EQ(desk->present_count(h), before + 1);
}

// Turns a rectangle into text so that a failed comparison prints its four coordinates.
std::string text(const CRect& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) +
           "," + std::to_string(r.bottom);
}

// A desktop is sent only what changed: the area a child painted, in the
// top-level image's coordinates, and the whole image when it changed as a whole.
TEST_F(Paint, APresentNamesWhatChanged) {
    const HWND top = solid(nullptr, {0, 0, 120, 80}, kWhite);
    const HWND child = solid(top, {30, 20, 70, 50}, kBlue, WS_EX_CLIENTEDGE);
    desk->pump();
    EXPECT_EQ(text(desk->last_damage(top)), "0,0,120,80");

    const RECT part{5, 5, 10, 9};
    // The expected damage is the child's position, plus its edge, plus the part: 30 + 2 + 5 = 37
    // across and 20 + 2 + 5 = 27 down.
    InvalidateRect(child, &part, FALSE);
    desk->pump();
    // The child's client area starts 2 px inside its sunken edge.
    EXPECT_EQ(text(desk->last_damage(top)), "37,27,42,31");

    InvalidateRect(child, nullptr, FALSE);
    // Two separate changes in one pump are reported as their bounding box: the child's client area
    // 32,22..68,48 joined with 5,5..10,9 gives 5,5..68,48.
    InvalidateRect(top, &part, FALSE);
    desk->pump();
    EXPECT_EQ(text(desk->last_damage(top)), "5,5,68,48");

    // Shrinking uncovers nothing new, but the image is replaced in size and so is sent whole.
    SetWindowPos(top, nullptr, 0, 0, 100, 70, SWP_NOMOVE | SWP_NOZORDER);
    desk->pump();
    EXPECT_EQ(text(desk->last_damage(top)), "0,0,100,70");
}

TEST_F(Paint, EdgesAndCaptionAreDrawnInTheClassicColours) {
    const HWND edged = solid(nullptr, {0, 0, 40, 40}, kWhite, WS_EX_STATICEDGE | WS_EX_CLIENTEDGE);
    // Created last, which makes it the active window; the navy caption checked below depends on
    // that. It sits at (0, 0), so image and screen coordinates coincide and the same points serve
    // both pixel() and frame_hit_test().
    const HWND dialog = CreateWindowExA(
        0, "solid", "Title", WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 0, 0,
        120, 60, nullptr, nullptr, nullptr, nullptr);
    desk->pump();
    // Static edge, then the client edge's outer and inner rings.
    EXPECT_EQ(pixel(edged, 0, 0), 0x808080u);
    // At the bottom right the rings run inwards from 39: the static edge at 39, then the client
    // edge at 38 and 37.
    EXPECT_EQ(pixel(edged, 39, 39), 0xFFFFFFu);
    EXPECT_EQ(pixel(edged, 1, 1), 0x808080u);
    EXPECT_EQ(pixel(edged, 2, 2), 0x404040u);
    EXPECT_EQ(pixel(edged, 37, 37), 0xC0C0C0u);
    // The active dialog's caption is navy, with a close box at its right.
    EXPECT_EQ(GetActiveWindow(), dialog);
    EXPECT_EQ(pixel(dialog, 60, 4), 0x000080u);
    // Works out to (107, 12), the same point that the hit test below must report as the close box.
    EXPECT_EQ(pixel(dialog, 120 - 3 - 2 - 8, 3 + 9), 0x000000u); // the cross's middle
    using quendrel::win::frame_hit_test;
    EXPECT_EQ(frame_hit_test(dialog, POINT{60, 10}), HTCAPTION);
    EXPECT_EQ(frame_hit_test(dialog, POINT{120 - 3 - 2 - 8, 12}), HTCLOSE);
    EXPECT_EQ(frame_hit_test(dialog, POINT{6, 10}), HTSYSMENU);
    EXPECT_EQ(frame_hit_test(dialog, POINT{60, 40}), HTCLIENT);
    EXPECT_EQ(frame_hit_test(dialog, POINT{1, 40}), HTBORDER);
}

} // namespace
