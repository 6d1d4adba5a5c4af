// Windows placed and sized anywhere in the int range: their rectangles are
// held within bounds instead of wrapping, and a top-level window too large for
// an image is refused cleanly.

#include "platform/core/last_error.h"
#include "win_fixture.h"

#include <climits>
#include <cstdint>

namespace {

class WindowLimits : public WinTest {
protected:
    HWND top(int x, int y, int width, int height, DWORD style = WS_POPUP | WS_VISIBLE) {
        return CreateWindowExA(0, logging_class(), "top", style, x, y, width, height, nullptr,
                               nullptr, nullptr, nullptr);
    }
    HWND child(HWND parent, int x, int y, int width, int height) {
        return CreateWindowExA(WS_EX_CLIENTEDGE, logging_class(), "", WS_CHILD | WS_VISIBLE, x, y,
                               width, height, parent, nullptr, nullptr, nullptr);
    }
};

// A window's rectangle is whole: never turned inside out, and on the side of
// its parent's origin it was asked for.
void expect_held(HWND hwnd, int x, int y) {
    RECT r{};
    ASSERT_TRUE(GetWindowRect(hwnd, &r));
    EXPECT_LE(r.left, r.right);
    EXPECT_LE(r.top, r.bottom);
    MapWindowPoints(nullptr, GetAncestor(hwnd, GA_PARENT), reinterpret_cast<POINT*>(&r), 2);
    EXPECT_EQ(r.left >= 0, x >= 0) << x;
    EXPECT_EQ(r.top >= 0, y >= 0) << y;
    POINT p{INT_MAX, INT_MIN};
    EXPECT_TRUE(ClientToScreen(hwnd, &p));
    EXPECT_TRUE(ScreenToClient(hwnd, &p));
}

struct Place {
    int x, y, width, height;
};

constexpr Place kExtremes[] = {
    {INT_MAX, INT_MAX, 100, 100},
    {INT_MAX - 10, 0, 100, 50},
    {INT_MIN + 1, INT_MIN + 2, 100, 100}, // INT_MIN itself asks for the default place
    {INT_MIN + 1, INT_MIN + 1, INT_MAX, INT_MAX},
    {0, 0, INT_MAX, 1},
    {-5, -5, INT_MIN, INT_MIN},
    {1 << 30, -(1 << 30), 1 << 30, 1 << 30},
};

TEST_F(WindowLimits, ExtremeMovesAndSizesAreHeldNotWrapped) {
    const HWND parent = top(10, 10, 200, 150, WS_POPUP | WS_VISIBLE | WS_CAPTION);
    ASSERT_NE(parent, nullptr);
    for (const Place& p : kExtremes) {
        SCOPED_TRACE(testing::Message()
                     << p.x << ", " << p.y << ", " << p.width << " x " << p.height);
        // Created there, and moved there from a modest place.
        const HWND made = child(parent, p.x, p.y, p.width, p.height);
        ASSERT_NE(made, nullptr);
        expect_held(made, p.x, p.y);
        const HWND moved = child(parent, 5, 5, 20, 20);
        EXPECT_TRUE(MoveWindow(moved, p.x, p.y, p.width, p.height, TRUE));
        expect_held(moved, p.x, p.y);
        // Moved on from there without sizing, and sized without moving.
        EXPECT_TRUE(SetWindowPos(made, nullptr, -p.x / 2, p.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER));
        expect_held(made, -p.x / 2, p.y);
        EXPECT_TRUE(SetWindowPos(moved, nullptr, 0, 0, p.height, p.width, SWP_NOMOVE));
        expect_held(moved, p.x, p.y);
        // A small top-level window moved to the ends of the range.
        const HWND far = top(0, 0, 50, 40);
        ASSERT_NE(far, nullptr);
        EXPECT_TRUE(SetWindowPos(far, nullptr, p.x, p.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER));
        expect_held(far, p.x, p.y);
        desk->pump();
        DestroyWindow(far);
        DestroyWindow(made);
        DestroyWindow(moved);
    }
}

TEST_F(WindowLimits, ATopLevelWindowTooLargeForAnImageIsRefused) {
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(top(0, 0, 70000, 70000), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_MEMORY);
    EXPECT_TRUE(quendrel::win::top_level_windows().empty());

    // Sizing one beyond the cap is refused too, and the window stays as it was.
    const HWND h = top(10, 20, 300, 200);
    ASSERT_NE(h, nullptr);
    SetLastError(ERROR_SUCCESS);
    EXPECT_FALSE(SetWindowPos(h, nullptr, 0, 0, 70000, 70000, SWP_NOMOVE | SWP_NOZORDER));
    EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_MEMORY);
    RECT r{};
    GetWindowRect(h, &r);
    EXPECT_EQ(CRect(r), CRect(10, 20, 310, 220));
    EXPECT_EQ(quendrel::win::window_image(h)->width(), 300);

    // A child has no image of its own: it is made, its size held at the
    // largest extent.
    const HWND large = child(h, 0, 0, 70000, 70000);
    ASSERT_NE(large, nullptr);
    GetWindowRect(large, &r);
    EXPECT_EQ(r.right - r.left, 32767);
}

} // namespace
