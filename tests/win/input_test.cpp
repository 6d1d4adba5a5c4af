// Desktop input becoming messages: mouse routing, frames, disabled windows,
// keyboard focus, filters, the window menu and the desktop's own actions.

#include "win_fixture.h"

namespace {

// Plays mouse, keyboard and desktop actions into the simulated desktop and checks what the windows
// make of them. Each test queues input through desk, pumps, and then reads the shared MessageLog,
// which windows of the logging class fill, or the resulting window state. The Input fixture has a
// captioned dialog with a child button, for routing, focus, filters and the window menu. The
// Sizing fixture has a window with a sizing border, for hit testing, border drags and the maximise
// box. Both clear the log after pumping the creation messages, so counts start from zero.
class Input : public WinTest {
protected:
    void SetUp() override {
        WinTest::SetUp();
        // The log is static and outlives a test, so entries left by an earlier one must go before
        // new windows write to it.
        MessageLog::entries().clear();
        // Covers 100, 100 to 300, 250 on the screen; the literal points in the tests below are
        // worked out from this.
        dialog = CreateWindowExA(0, logging_class(), "Dialog",
                                 WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
                                 100, 100, 200, 150, nullptr, nullptr, nullptr, nullptr);
        button = CreateWindowExA(0, logging_class(), "", WS_CHILD | WS_VISIBLE, 10, 10, 50, 20,
                                 dialog, reinterpret_cast<HMENU>(UINT_PTR{1}), nullptr, nullptr);
        desk->pump();
        MessageLog::entries().clear();
    }
    HWND dialog = nullptr;
    HWND button = nullptr;
};

TEST_F(Input, ClicksReachTheWindowUnderTheCursorInClientCoordinates) {
    desk->click_client(button, POINT{5, 6});
    desk->pump();
    // Asserted first, since the loop below would pass without checking anything if no such message
    // had been logged.
    ASSERT_EQ(MessageLog::count(WM_LBUTTONDOWN, button), 1);
    for (const auto& e : MessageLog::entries()) {
        if (e.message == WM_LBUTTONDOWN) {
            EXPECT_EQ(GET_X_LPARAM(e.lParam), 5);
            EXPECT_EQ(GET_Y_LPARAM(e.lParam), 6);
            EXPECT_EQ(e.wParam & MK_LBUTTON, MK_LBUTTON);
        }
    }
    EXPECT_EQ(MessageLog::count(WM_LBUTTONUP, button), 1);
    // A click on a child belongs to the child alone and is not repeated to its parent.
    EXPECT_EQ(MessageLog::count(WM_LBUTTONDOWN, dialog), 0);
}

TEST_F(Input, CaptureTakesTheMouseWherEverItIs) {
    SetCapture(button);
    // Inside the dialog but well clear of the button, so without the capture the dialog would get
    // this move.
    desk->mouse_move(POINT{250, 200});
    desk->pump();
    EXPECT_EQ(MessageLog::count(WM_MOUSEMOVE, button), 1);
    ReleaseCapture();
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(Input, DisabledWindowsIgnoreInputAndBeep) {
    EnableWindow(button, FALSE);
    EXPECT_FALSE(IsWindowEnabled(button));
    desk->click_client(button, POINT{5, 5});
    // The focus is given while the dialog is still enabled, so that the key then finds a disabled
    // window holding it.
    SetFocus(dialog);
    EnableWindow(dialog, FALSE);
    desk->key_press('A');
    desk->pump();
    // Counted over all windows: the click is dropped, not handed on to the enabled parent.
    EXPECT_EQ(MessageLog::count(WM_LBUTTONDOWN), 0);
    EXPECT_EQ(MessageLog::count(WM_KEYDOWN), 0);
    // One beep for the click on the disabled button and one for the key sent to the disabled
    // dialog.
    EXPECT_EQ(desk->beep_count(), 2);
}

TEST_F(Input, KeysGoToTheFocusAndFiltersSeeThemFirst) {
    SetFocus(button);
    EXPECT_EQ(GetFocus(), button);
    desk->key_press(VK_RETURN);
    // UTF-8 input: the two bytes C3 A9 are one character and arrive as a single WM_CHAR carrying
    // 0xE9.
    desk->type_text("h\xC3\xA9");
    desk->pump();
    // Still one after the typed text, which therefore arrives as characters without key messages
    // of its own.
    EXPECT_EQ(MessageLog::count(WM_KEYDOWN, button), 1);
    EXPECT_EQ(MessageLog::count(WM_KEYUP, button), 1);
    std::vector<WPARAM> chars;
    for (const auto& e : MessageLog::entries()) {
        if (e.message == WM_CHAR) {
            chars.push_back(e.wParam);
        }
    }
    EXPECT_EQ(chars, (std::vector<WPARAM>{'\r', 'h', 0xE9}));

    std::vector<UINT> filtered;
    // A filter that returns true swallows the message. It notes every message before deciding, so
    // the test can tell a Tab that was filtered out from one that never came.
    const int id = quendrel::win::add_message_filter([&](MSG& msg) {
        filtered.push_back(msg.message);
        return msg.message == WM_KEYDOWN && msg.wParam == VK_TAB;
    });
    MessageLog::entries().clear();
    desk->key_down(VK_TAB);
    desk->pump();
    // The filter refers to the local vector, so it must be gone before that vector is.
    quendrel::win::remove_message_filter(id);
    EXPECT_EQ(MessageLog::count(WM_KEYDOWN), 0);
    EXPECT_NE(std::find(filtered.begin(), filtered.end(), WM_KEYDOWN), filtered.end());
}

TEST_F(Input, AltCombinationsAreSystemKeys) {
    SetFocus(button);
    HWND menuFor = nullptr;
    bool byKeyboard = false;
    // The hook receives the request for the window menu, so the test learns which window it is for
    // and whether the keyboard asked.
    quendrel::win::set_window_menu_hook([&](HWND h, POINT, bool keyboard) {
        menuFor = h;
        byKeyboard = keyboard;
    });
    desk->key_press(VK_SPACE, quendrel::win::kModAlt);
    desk->pump();
    EXPECT_EQ(MessageLog::count(WM_SYSKEYDOWN, button), 1);
    EXPECT_EQ(MessageLog::count(WM_SYSCHAR, button), 1);
    // The keys go to the focused button, but the menu belongs to the top-level window around it.
    EXPECT_EQ(menuFor, dialog);
    EXPECT_TRUE(byKeyboard);

    desk->key_press(VK_F4, quendrel::win::kModAlt);
    desk->pump();
    EXPECT_FALSE(IsWindow(dialog));
}

TEST_F(Input, TheCaptionCloseBoxAndIconDoWhatTheyShow) {
    HWND menuFor = nullptr;
    quendrel::win::set_window_menu_hook([&](HWND h, POINT, bool) { menuFor = h; });
    desk->click(POINT{100 + 8, 100 + 10}); // the icon's place
    desk->pump();
    EXPECT_EQ(menuFor, dialog);
    // The close box: x is 100 + 200 - 13 = 287, thirteen pixels in from the dialog's right edge at
    // 300.
    desk->click(POINT{100 + 200 - 3 - 2 - 8, 100 + 12});
    desk->pump();
    EXPECT_EQ(MessageLog::count(WM_SYSCOMMAND, dialog), 2); // the menu, then close
    EXPECT_EQ(MessageLog::count(WM_CLOSE, dialog), 1);
    EXPECT_FALSE(IsWindow(dialog));
}

TEST_F(Input, DraggingTheCaptionMovesTheWindow) {
    desk->mouse_down(POINT{150, 110});
    desk->mouse_move(POINT{170, 140});
    desk->mouse_up(POINT{170, 140});
    desk->pump();
    RECT r;
    GetWindowRect(dialog, &r);
    // The pointer travels 20 right and 30 down, and the window follows with its 200 x 150 size
    // unchanged: 100 + 20 = 120 and 100 + 30 = 130.
    EXPECT_EQ(CRect(r), CRect(120, 130, 320, 280));
    EXPECT_EQ(MessageLog::count(WM_MOVE, dialog), 1);
    // The desktop carries out the drag itself, so the window hears of the move but not of the
    // press on its caption.
    EXPECT_EQ(MessageLog::count(WM_NCLBUTTONDOWN), 0);
}

TEST_F(Input, TheDesktopMinimisesRestoresAndClosesWindows) {
    desk->desktop_minimize(dialog);
    desk->pump();
    EXPECT_TRUE(IsIconic(dialog));
    bool sawMinimized = false;
    for (const auto& e : MessageLog::entries()) {
        sawMinimized |= e.message == WM_SIZE && e.wParam == SIZE_MINIMIZED;
    }
    EXPECT_TRUE(sawMinimized);
    desk->desktop_restore(dialog);
    desk->pump();
    EXPECT_FALSE(IsIconic(dialog));
    desk->desktop_close(dialog);
    desk->pump();
    EXPECT_FALSE(IsWindow(dialog));
}

TEST_F(Input, AClickOnAWindowDisabledByAnOwnedOneBringsThatForward) {
    const HWND modal = CreateWindowExA(0, logging_class(), "", WS_POPUP | WS_VISIBLE, 500, 500, 50,
                                       50, dialog, nullptr, nullptr, nullptr);
    EnableWindow(dialog, FALSE);
    // Makes the disabled dialog the active window, so that finding its owned window active
    // afterwards must be the click's doing.
    SetActiveWindow(dialog);
    desk->click(POINT{150, 200});
    desk->pump();
    EXPECT_EQ(GetActiveWindow(), modal);
    EXPECT_EQ(desk->beep_count(), 1);
}

} // namespace

namespace {

// GetKeyState of `vk` sampled as each message of kind `message` is handled.
class KeySampler {
public:
    KeySampler(UINT message, int vk) {
        // The filter runs before the message reaches its window and returns false, so sampling
        // does not disturb delivery.
        m_id = quendrel::win::add_message_filter([this, message, vk](MSG& msg) {
            if (msg.message == message) {
                // GetKeyState follows the messages taken from the queue while GetAsyncKeyState
                // gives the state at the moment of the call, so the two can differ while input is
                // still queued.
                sync.push_back(GetKeyState(vk));
                async.push_back(GetAsyncKeyState(vk));
            }
            return false;
        });
    }
    ~KeySampler() { quendrel::win::remove_message_filter(m_id); }
    // The registered filter holds this object's address and its id is removed once, so a copy
    // would sample into the wrong object and remove the filter twice.
    KeySampler(const KeySampler&) = delete;
    KeySampler& operator=(const KeySampler&) = delete;
    std::vector<SHORT> sync;
    std::vector<SHORT> async;

private:
    int m_id = 0;
};

// The high bit of a key state means the key is down; as a signed SHORT the value is -32768, hence
// the cast.
constexpr SHORT k_down = static_cast<SHORT>(0x8000);

// A window with a sizing border: the desktop sizes it when the border is
// dragged, by the edge or corner taken hold of, and it hears WM_SIZE.
class Sizing : public WinTest {
protected:
    void SetUp() override {
        WinTest::SetUp();
        window = CreateWindowExA(0, logging_class(), "Sizable",
                                 WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME,
                                 100, 100, 200, 150, nullptr, nullptr, nullptr, nullptr);
        desk->pump();
        MessageLog::entries().clear();
    }
    CRect rect() const {
        RECT r;
        GetWindowRect(window, &r);
        return CRect(r);
    }
    void drag(POINT from, POINT to) {
        // All three events are queued before the one pump, so the press, move and release are
        // handled together.
        desk->mouse_down(from);
        desk->mouse_move(to);
        desk->mouse_up(to);
        desk->pump();
    }
    HWND window = nullptr;
};

TEST_F(Sizing, TheBorderSaysWhichWayItSizes) {
    // A corner reaches some way along its edges: 1, 140 is ten pixels above the bottom and still
    // sizes both ways, as does 190, 149, ten pixels short of the right.
    const struct {
        POINT at; // in window coordinates of the 200 x 150 window
        LRESULT hit;
    } cases[] = {
        {{0, 75}, HTLEFT},        {{199, 75}, HTRIGHT},        {{100, 0}, HTTOP},
        {{100, 149}, HTBOTTOM},   {{0, 0}, HTTOPLEFT},         {{199, 0}, HTTOPRIGHT},
        {{1, 140}, HTBOTTOMLEFT}, {{190, 149}, HTBOTTOMRIGHT}, {{100, 10}, HTCAPTION},
        {{100, 80}, HTCLIENT},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(quendrel::win::frame_hit_test(window, c.at), c.hit) << c.at.x << ", " << c.at.y;
    }
}

TEST_F(Sizing, DraggingTheBorderSizesTheWindowByTheEdgesItHolds) {
    // Asking for the insets keeps the expected client sizes free of assumptions about how thick
    // the frame is.
    const auto in =
        quendrel::win::frame_insets(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME, 0);
    // Taken hold of at its last pixel and moved by 40 and 30, the corner goes from 300, 250 to
    // 340, 280 while the top left stays.
    drag(POINT{299, 249}, POINT{339, 279}); // the bottom-right corner
    EXPECT_EQ(rect(), CRect(100, 100, 340, 280));
    RECT client;
    GetClientRect(window, &client);
    EXPECT_EQ(CRect(client), CRect(0, 0, 240 - in.left - in.right, 180 - in.top - in.bottom));
    bool sawSize = false;
    for (const auto& e : MessageLog::entries()) {
        // WM_SIZE carries the client width in the low word and the height in the high word; the
        // client rectangle starts at 0, so its right and bottom are those numbers.
        sawSize |= e.message == WM_SIZE && e.hwnd == window && LOWORD(e.lParam) == client.right &&
                   HIWORD(e.lParam) == client.bottom;
    }
    EXPECT_TRUE(sawSize);

    drag(POINT{100, 190}, POINT{70, 190}); // the left edge: the right one stays
    EXPECT_EQ(rect(), CRect(70, 100, 340, 280));

    // Dragged past the opposite edge, it keeps its frame and a pixel of client.
    drag(POINT{339, 190}, POINT{0, 190});
    // The move of -339 would put the right edge at 340 - 339 = 1, left of the left edge at 70, so
    // the width stops at its minimum.
    EXPECT_EQ(rect().Width(), in.left + in.right + 1);
    EXPECT_EQ(rect().left, 70);
}

TEST_F(Sizing, MaximiseCoversTheScreenAndRestoreBringsTheWindowBack) {
    // Without a maximise box the command does nothing.
    SendMessageA(window, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    EXPECT_EQ(rect(), CRect(100, 100, 300, 250));
    // Adds the one bit to the style the window already has; the same command now takes effect.
    SetWindowLongPtrA(window, GWL_STYLE, GetWindowLongPtrA(window, GWL_STYLE) | WS_MAXIMIZEBOX);

    SendMessageA(window, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    desk->pump();
    EXPECT_TRUE(IsZoomed(window));
    EXPECT_EQ(rect(), CRect(CPoint(0, 0), desk->screen_size()));
    // A maximised window offers no border to size it by.
    EXPECT_EQ(quendrel::win::frame_hit_test(window, POINT{0, 75}), HTBORDER);

    SendMessageA(window, WM_SYSCOMMAND, SC_RESTORE, 0);
    desk->pump();
    EXPECT_FALSE(IsZoomed(window));
    EXPECT_EQ(rect(), CRect(100, 100, 300, 250));
}

// The caption's maximise box: one click maximises, one on the box it has
// become restores; a press let go elsewhere does nothing.
TEST_F(Sizing, TheMaximiseBoxMaximisesAndRestores) {
    using quendrel::win::frame_hit_test;
    // Where the box lies in a window this wide (window coordinates): left of
    // the close box; and a pixel that only the maximise glyph, a window
    // taller than the restore glyph's two, covers.
    const auto box = [](int width) { return CRect(width - 40, 6, width - 24, 20); };
    // Reads the window's position at each call, so the same helper works after maximising has
    // moved the origin to 0, 0.
    const auto screenPoint = [&](int x, int y) { return POINT{rect().left + x, rect().top + y}; };
    // Taken from the fixture's first window; its replacement is created with the same place and
    // size, so this also serves for the comparison at the end.
    const CRect restored = rect();
    EXPECT_EQ(frame_hit_test(window, box(200).CenterPoint()), HTCAPTION); // no box yet
    DestroyWindow(window);
    // Stored in the fixture's member, because rect() and the helpers built on it read the window
    // from there.
    window = CreateWindowExA(0, logging_class(), "Sizable",
                             WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME |
                                 WS_MAXIMIZEBOX,
                             100, 100, 200, 150, nullptr, nullptr, nullptr, nullptr);
    desk->pump();
    EXPECT_EQ(frame_hit_test(window, box(200).CenterPoint()), HTMAXBUTTON);
    EXPECT_EQ(frame_hit_test(window, POINT{box(200).left - 1, 12}), HTCAPTION);
    // Window point 171, 15 for a width of 200, black only while the maximise glyph is shown.
    EXPECT_EQ(pixel(window, box(200).left + 11, box(200).top + 9), 0x000000u); // maximise glyph

    desk->mouse_down(screenPoint(box(200).CenterPoint().x, 12));
    desk->mouse_up(screenPoint(100, 12)); // let go on the caption
    desk->pump();
    EXPECT_FALSE(IsZoomed(window));

    desk->click(screenPoint(box(200).CenterPoint().x, 12));
    desk->pump();
    ASSERT_TRUE(IsZoomed(window));
    EXPECT_EQ(rect(), CRect(CPoint(0, 0), desk->screen_size()));
    // The box keeps its distance from the right edge, so it has to be located again from the new
    // width: on a screen 1024 wide it starts at 984.
    const int wide = rect().Width();
    EXPECT_EQ(pixel(window, box(wide).left + 11, box(wide).top + 9), 0xC0C0C0u); // restore glyph

    desk->click(screenPoint(box(wide).CenterPoint().x, 12));
    desk->pump();
    EXPECT_FALSE(IsZoomed(window));
    EXPECT_EQ(rect(), restored);
    EXPECT_EQ(pixel(window, box(200).left + 11, box(200).top + 9), 0x000000u);
}

TEST_F(Sizing, AWindowWithoutASizingBorderIsNotSized) {
    DestroyWindow(window);
    window = CreateWindowExA(0, logging_class(), "Fixed",
                             WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 100,
                             100, 200, 150, nullptr, nullptr, nullptr, nullptr);
    desk->pump();
    // The same drag that enlarges the sizable window to 340, 280 above, so the missing border
    // style alone accounts for the unchanged rectangle.
    drag(POINT{299, 249}, POINT{339, 279});
    EXPECT_EQ(rect(), CRect(100, 100, 300, 250));
}

} // namespace
