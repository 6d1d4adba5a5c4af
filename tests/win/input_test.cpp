// Desktop input becoming messages: mouse routing, frames, disabled windows,
// keyboard focus, filters, the window menu and the desktop's own actions.

#include "win_fixture.h"

namespace {

class Input : public WinTest {
protected:
    void SetUp() override {
        WinTest::SetUp();
        MessageLog::entries().clear();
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
    ASSERT_EQ(MessageLog::count(WM_LBUTTONDOWN, button), 1);
    for (const auto& e : MessageLog::entries()) {
        if (e.message == WM_LBUTTONDOWN) {
            EXPECT_EQ(GET_X_LPARAM(e.lParam), 5);
            EXPECT_EQ(GET_Y_LPARAM(e.lParam), 6);
            EXPECT_EQ(e.wParam & MK_LBUTTON, MK_LBUTTON);
        }
    }
    EXPECT_EQ(MessageLog::count(WM_LBUTTONUP, button), 1);
    EXPECT_EQ(MessageLog::count(WM_LBUTTONDOWN, dialog), 0);
}

TEST_F(Input, CaptureTakesTheMouseWherEverItIs) {
    SetCapture(button);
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
    SetFocus(dialog);
    EnableWindow(dialog, FALSE);
    desk->key_press('A');
    desk->pump();
    EXPECT_EQ(MessageLog::count(WM_LBUTTONDOWN), 0);
    EXPECT_EQ(MessageLog::count(WM_KEYDOWN), 0);
    EXPECT_EQ(desk->beep_count(), 2);
}

TEST_F(Input, KeysGoToTheFocusAndFiltersSeeThemFirst) {
    SetFocus(button);
    EXPECT_EQ(GetFocus(), button);
    desk->key_press(VK_RETURN);
    desk->type_text("h\xC3\xA9");
    desk->pump();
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
    const int id = quendrel::win::add_message_filter([&](MSG& msg) {
        filtered.push_back(msg.message);
        return msg.message == WM_KEYDOWN && msg.wParam == VK_TAB;
    });
    MessageLog::entries().clear();
    desk->key_down(VK_TAB);
    desk->pump();
    quendrel::win::remove_message_filter(id);
    EXPECT_EQ(MessageLog::count(WM_KEYDOWN), 0);
    EXPECT_NE(std::find(filtered.begin(), filtered.end(), WM_KEYDOWN), filtered.end());
}

TEST_F(Input, AltCombinationsAreSystemKeys) {
    SetFocus(button);
    HWND menuFor = nullptr;
    bool byKeyboard = false;
    quendrel::win::set_window_menu_hook([&](HWND h, POINT, bool keyboard) {
        menuFor = h;
        byKeyboard = keyboard;
    });
    desk->key_press(VK_SPACE, quendrel::win::kModAlt);
    desk->pump();
    EXPECT_EQ(MessageLog::count(WM_SYSKEYDOWN, button), 1);
    EXPECT_EQ(MessageLog::count(WM_SYSCHAR, button), 1);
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
    EXPECT_EQ(CRect(r), CRect(120, 130, 320, 280));
    EXPECT_EQ(MessageLog::count(WM_MOVE, dialog), 1);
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
        m_id = quendrel::win::add_message_filter([this, message, vk](MSG& msg) {
            if (msg.message == message) {
                sync.push_back(GetKeyState(vk));
                async.push_back(GetAsyncKeyState(vk));
            }
            return false;
        });
    }
    ~KeySampler() { quendrel::win::remove_message_filter(m_id); }
    KeySampler(const KeySampler&) = delete;
    KeySampler& operator=(const KeySampler&) = delete;
    std::vector<SHORT> sync;
    std::vector<SHORT> async;

private:
    int m_id = 0;
};

constexpr SHORT k_down = static_cast<SHORT>(0x8000);

} // namespace

TEST_F(Input, KeyStateIsAsOfTheMessageBeingHandled) {
    SetFocus(button);
    KeySampler sampler(WM_KEYDOWN, VK_SHIFT);
    // All three events arrive before the first message is handled.
    desk->key_down(VK_SHIFT, quendrel::win::kModShift);
    desk->key_down('A', quendrel::win::kModShift);
    desk->key_up(VK_SHIFT, 0);
    desk->pump();
    EXPECT_EQ(sampler.sync, (std::vector<SHORT>{k_down, k_down}));
    EXPECT_EQ(sampler.async, (std::vector<SHORT>{0, 0}));
    EXPECT_EQ(GetKeyState(VK_SHIFT), 0);
    EXPECT_EQ(GetKeyState('A'), k_down);
    EXPECT_EQ(GetAsyncKeyState('A'), k_down);
}

TEST_F(Input, AReleaseNoWindowGetsStillReleasesTheKey) {
    SetFocus(button);
    desk->key_down(VK_SHIFT, quendrel::win::kModShift);
    desk->pump();
    ASSERT_EQ(GetKeyState(VK_SHIFT), k_down);
    EnableWindow(dialog, FALSE);
    desk->key_up(VK_SHIFT, 0);
    desk->pump();
    EXPECT_EQ(MessageLog::count(WM_KEYUP), 0);
    EXPECT_EQ(GetKeyState(VK_SHIFT), 0);
    EXPECT_EQ(GetAsyncKeyState(VK_SHIFT), 0);

    // A key event also reports the modifiers held at its moment: a Control
    // release lost on the way is corrected by the next key.
    EnableWindow(dialog, TRUE);
    desk->key_down(VK_CONTROL, quendrel::win::kModControl);
    desk->key_press('B', 0);
    desk->pump();
    EXPECT_EQ(GetKeyState(VK_CONTROL), 0);
}

TEST_F(Input, LockKeysToggleAndShowItInTheLowBit) {
    SetFocus(button);
    for (const UINT vk : {VK_CAPITAL, VK_NUMLOCK, VK_SCROLL}) {
        SCOPED_TRACE(vk);
        EXPECT_EQ(GetKeyState(static_cast<int>(vk)), 0);
        desk->key_down(vk);
        desk->pump();
        EXPECT_EQ(GetKeyState(static_cast<int>(vk)), static_cast<SHORT>(k_down | 1));
        desk->key_up(vk);
        desk->pump();
        EXPECT_EQ(GetKeyState(static_cast<int>(vk)), 1);
        EXPECT_EQ(GetAsyncKeyState(static_cast<int>(vk)), 0); // the toggle is not async state
        desk->key_press(vk);
        desk->pump();
        EXPECT_EQ(GetKeyState(static_cast<int>(vk)), 0);
    }
    EXPECT_EQ(GetKeyState(-1), 0);
    EXPECT_EQ(GetKeyState(256), 0);
}

TEST_F(Input, MouseButtonsHaveKeyStates) {
    struct Case {
        int button;
        UINT vk;
        UINT downMessage;
    };
    for (const Case c : {Case{0, VK_LBUTTON, WM_LBUTTONDOWN}, Case{1, VK_RBUTTON, WM_RBUTTONDOWN},
                         Case{2, VK_MBUTTON, 0x0207u}}) {
        SCOPED_TRACE(c.vk);
        KeySampler sampler(c.downMessage, static_cast<int>(c.vk));
        desk->click_client(button, POINT{5, 5}, c.button);
        desk->pump();
        // The click's release had arrived, not yet been handled.
        EXPECT_EQ(sampler.sync, (std::vector<SHORT>{k_down}));
        EXPECT_EQ(sampler.async, (std::vector<SHORT>{0}));
        EXPECT_EQ(GetKeyState(static_cast<int>(c.vk)), 0);
    }
}
