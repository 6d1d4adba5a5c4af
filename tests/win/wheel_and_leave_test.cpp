// The wheel and the pointer's leaving: WM_MOUSEWHEEL to the focus window and
// up its parents, WM_MOUSELEAVE once for a window that asked with
// TrackMouseEvent, and both through the framework's message maps.

#include "win_fixture.h"

#include "platform/afx/window/afx_window.h"
#include "platform/core/last_error.h"

namespace {

class WheelAndLeave : public WinTest {
protected:
    void SetUp() override {
        WinTest::SetUp();
        // A frame at (100, 100) on the screen with a child covering part of it.
        frame = CreateWindowExA(0, logging_class(), "frame", WS_POPUP | WS_VISIBLE, 100, 100, 200,
                                150, nullptr, nullptr, nullptr, nullptr);
        child = CreateWindowExA(0, logging_class(), "", WS_CHILD | WS_VISIBLE, 10, 10, 50, 20,
                                frame, nullptr, nullptr, nullptr);
        desk->pump();
        MessageLog::entries().clear();
    }
    // The pointer to a point of a window's client area.
    void move_to(HWND hwnd, POINT client) {
        ClientToScreen(hwnd, &client);
        desk->mouse_move(client);
        desk->pump();
    }
    static BOOL track(HWND hwnd, DWORD flags = TME_LEAVE) {
        TRACKMOUSEEVENT event{sizeof(TRACKMOUSEEVENT), flags, hwnd, HOVER_DEFAULT};
        return TrackMouseEvent(&event);
    }
    static std::vector<MessageLog::Entry> of(UINT message) {
        std::vector<MessageLog::Entry> out;
        for (const auto& e : MessageLog::entries()) {
            if (e.message == message) {
                out.push_back(e);
            }
        }
        return out;
    }
    HWND frame = nullptr;
    HWND child = nullptr;
};

TEST_F(WheelAndLeave, TheWheelTurnsForTheFocusAndDefaultProcessingPassesItUp) {
    SetFocus(child);
    // The pointer is over the frame, not the child: the focus gets it anyway.
    desk->mouse_wheel(POINT{250, 200}, -2 * WHEEL_DELTA);
    desk->pump();
    const auto wheels = of(WM_MOUSEWHEEL);
    ASSERT_EQ(wheels.size(), 2u);
    EXPECT_EQ(wheels[0].hwnd, child);
    EXPECT_EQ(wheels[1].hwnd, frame); // the child's DefWindowProc handed it up
    for (const auto& e : wheels) {
        EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(e.wParam), -2 * WHEEL_DELTA);
        EXPECT_EQ(GET_KEYSTATE_WPARAM(e.wParam), 0);
        EXPECT_EQ(GET_X_LPARAM(e.lParam), 250); // on the screen
        EXPECT_EQ(GET_Y_LPARAM(e.lParam), 200);
    }

    // A button held shows in the key state; nothing under the pointer, no wheel.
    MessageLog::entries().clear();
    desk->mouse_down(POINT{250, 200});
    desk->mouse_wheel(POINT{250, 200}, WHEEL_DELTA);
    desk->mouse_wheel(POINT{900, 700}, WHEEL_DELTA);
    desk->pump();
    ASSERT_EQ(of(WM_MOUSEWHEEL).size(), 2u);
    EXPECT_EQ(GET_KEYSTATE_WPARAM(of(WM_MOUSEWHEEL)[0].wParam), MK_LBUTTON);
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(of(WM_MOUSEWHEEL)[0].wParam), WHEEL_DELTA);
}

TEST_F(WheelAndLeave, ALeaveComesOnceAndOnlyToAWindowThatAsked) {
    struct Case {
        const char* name;
        bool ask;
        POINT toScreen; // where the pointer goes from inside the child
        int leaves;
    };
    const Case cases[] = {
        {"not asked: never", false, POINT{250, 200}, 0},
        {"onto the frame around it", true, POINT{250, 200}, 1},
        {"off every window", true, POINT{900, 700}, 1},
        {"within the child: still inside", true, POINT{115, 115}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        move_to(child, POINT{5, 5});
        if (c.ask) {
            ASSERT_TRUE(track(child));
        }
        MessageLog::entries().clear();
        desk->mouse_move(c.toScreen);
        desk->pump();
        EXPECT_EQ(MessageLog::count(WM_MOUSELEAVE, child), c.leaves);
        if (c.ask && c.leaves == 0) {
            track(child, TME_LEAVE | TME_CANCEL); // still tracked: end it here
        }
        // Tracking ended: going back and out again is silent.
        move_to(child, POINT{6, 6});
        desk->mouse_move(POINT{250, 200});
        desk->pump();
        EXPECT_EQ(MessageLog::count(WM_MOUSELEAVE, child), c.leaves);
        EXPECT_EQ(MessageLog::count(WM_MOUSELEAVE, frame), 0);
    }
}

TEST_F(WheelAndLeave, CancelQueryAndAskingWhileElsewhere) {
    move_to(child, POINT{5, 5});
    ASSERT_TRUE(track(child));
    TRACKMOUSEEVENT query{sizeof(TRACKMOUSEEVENT), TME_QUERY, nullptr, 0};
    ASSERT_TRUE(TrackMouseEvent(&query));
    EXPECT_EQ(query.dwFlags, TME_LEAVE);
    EXPECT_EQ(query.hwndTrack, child);

    ASSERT_TRUE(track(child, TME_LEAVE | TME_CANCEL));
    query = TRACKMOUSEEVENT{sizeof(TRACKMOUSEEVENT), TME_QUERY, nullptr, 0};
    ASSERT_TRUE(TrackMouseEvent(&query));
    EXPECT_EQ(query.hwndTrack, nullptr);
    MessageLog::entries().clear();
    desk->mouse_move(POINT{250, 200});
    desk->pump();
    EXPECT_EQ(MessageLog::count(WM_MOUSELEAVE), 0);

    // The pointer is over the frame already: the child hears at once.
    ASSERT_TRUE(track(child));
    desk->pump();
    EXPECT_EQ(MessageLog::count(WM_MOUSELEAVE, child), 1);

    // What is not supported is refused, not half done.
    SetLastError(ERROR_SUCCESS);
    EXPECT_FALSE(track(frame, TME_HOVER | TME_LEAVE));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_FLAGS);
    EXPECT_FALSE(track(reinterpret_cast<HWND>(0x1234)));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
}

// A window that handles the wheel itself (its parent does not hear of it)
// and hears when the pointer leaves.
class CWheelWnd : public CWnd {
public:
    UINT flags = 0;
    short delta = 0;
    CPoint at;
    int wheels = 0;
    int leaves = 0;

protected:
    afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) {
        flags = nFlags;
        delta = zDelta;
        at = pt;
        ++wheels;
        return TRUE;
    }
    afx_msg void OnMouseLeave() { ++leaves; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CWheelWnd, CWnd)
ON_WM_MOUSEWHEEL()
ON_WM_MOUSELEAVE()
END_MESSAGE_MAP()

TEST_F(WheelAndLeave, TheFrameworkMapsBothMessages) {
    CWheelWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, AfxRegisterWndClass(0), "", WS_CHILD | WS_VISIBLE, 100, 50, 60, 40,
                             frame, nullptr));
    wnd.SetFocus();
    desk->mouse_wheel(POINT{210, 160}, -WHEEL_DELTA / 4);
    desk->pump();
    EXPECT_EQ(wnd.wheels, 1);
    EXPECT_EQ(wnd.delta, -WHEEL_DELTA / 4);
    EXPECT_EQ(wnd.flags, 0u);
    EXPECT_EQ(wnd.at, CPoint(210, 160));
    EXPECT_EQ(MessageLog::count(WM_MOUSEWHEEL, frame), 0); // handled: not passed up

    move_to(wnd.GetSafeHwnd(), POINT{5, 5});
    TRACKMOUSEEVENT event{sizeof(TRACKMOUSEEVENT), TME_LEAVE, wnd.GetSafeHwnd(), 0};
    ASSERT_TRUE(TrackMouseEvent(&event));
    desk->mouse_move(POINT{120, 120});
    desk->pump();
    EXPECT_EQ(wnd.leaves, 1);
}

} // namespace
