// Timers on the virtual clock, and message loops nested inside handlers.

#include "win_fixture.h"

namespace {

// Fixture with one window that starts hidden, so no paints mix with the timers. Time is virtual
// and moves when a test calls advance() or skip(), or turns on auto-advance.
class Timers : public WinTest {
protected:
    void SetUp() override {
        WinTest::SetUp();
        MessageLog::entries().clear();
        hwnd = CreateWindowExA(0, logging_class(), "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                               nullptr, nullptr);
    }
    // Timer identifiers in order of arrival, taken from the wParam of the logged WM_TIMER
    // messages.
    std::vector<WPARAM> ticks() const {
        std::vector<WPARAM> ids;
        for (const auto& e : MessageLog::entries()) {
            if (e.message == WM_TIMER) {
                ids.push_back(e.wParam);
            }
        }
        return ids;
    }
    HWND hwnd = nullptr;
};

TEST_F(Timers, TickAtTheirIntervalWithTheirIdentifierUntilKilled) {
    EXPECT_EQ(SetTimer(hwnd, 1, 100, nullptr), 1u);
    EXPECT_EQ(SetTimer(hwnd, 2, 250, nullptr), 2u);
    desk->advance(99);
    EXPECT_TRUE(ticks().empty());
    desk->advance(1);
    EXPECT_EQ(ticks(), std::vector<WPARAM>{1});
    // The clock now stands at 1000 ms: timer 1 has fired at 100, 200 and so on, ten times, and
    // timer 2 at 250, 500, 750 and 1000.
    desk->advance(900);
    const auto all = ticks();
    EXPECT_EQ(std::count(all.begin(), all.end(), 1u), 10);
    EXPECT_EQ(std::count(all.begin(), all.end(), 2u), 4);
    EXPECT_TRUE(KillTimer(hwnd, 1));
    // A timer already killed is no longer found, so the second call reports failure.
    EXPECT_FALSE(KillTimer(hwnd, 1));
    MessageLog::entries().clear();
    desk->advance(1000);
    EXPECT_EQ(ticks(), (std::vector<WPARAM>{2, 2, 2, 2}));
}

TEST_F(Timers, ALateTimerTicksOnceAndReschedulesFromThen) {
    SetTimer(hwnd, 5, 100, nullptr);
    // Busy for 350 ms between two fetches: three intervals pass unserved.
    desk->skip(350);
    desk->pump();
    EXPECT_EQ(ticks().size(), 1u);
    // The late tick came at 350, so the next is due at 450, not 400: nothing at 449, one at 450.
    desk->advance(99);
    EXPECT_EQ(ticks().size(), 1u);
    desk->advance(1);
    EXPECT_EQ(ticks().size(), 2u);
}

TEST_F(Timers, TimersWaitForPaintsAndMessages) {
    SetTimer(hwnd, 1, 10, nullptr);
    ShowWindow(hwnd, SW_SHOW);
    // Makes the timer due without fetching, so that timer, paint and posted message are all
    // waiting when pump() starts; the message was queued last but comes first.
    desk->skip(10);
    PostMessageA(hwnd, WM_USER, 0, 0);
    desk->pump();
    std::vector<UINT> order;
    for (UINT m : MessageLog::sequence(hwnd)) {
        if (m == WM_USER || m == WM_PAINT || m == WM_TIMER) {
            order.push_back(m);
        }
    }
    EXPECT_EQ(order, (std::vector<UINT>{WM_USER, WM_PAINT, WM_TIMER}));
}

TEST_F(Timers, DestroyingAWindowEndsItsTimers) {
    SetTimer(hwnd, 1, 10, nullptr);
    DestroyWindow(hwnd);
    MessageLog::entries().clear();
    // Ten intervals pass without a tick, though KillTimer was never called.
    desk->advance(100);
    EXPECT_TRUE(ticks().empty());
}

TEST_F(Timers, ANestedLoopKeepsTimersFlowing) {
    SetTimer(hwnd, 1, 100, nullptr);
    bool running = true;
    // Runs inside run_loop when it has nothing to fetch. Each call moves the clock by one interval
    // until five ticks are logged, then clears the flag the loop tests.
    desk->on_idle([&] {
        if (ticks().size() >= 5) {
            running = false;
        } else {
            desk->advance(100);
        }
    });
    const auto exit = quendrel::win::run_loop([&] { return running; });
    EXPECT_EQ(exit, quendrel::win::LoopExit::Done);
    EXPECT_EQ(ticks().size(), 5u);
    EXPECT_EQ(desk->now_ms(), 500u);
}

TEST_F(Timers, ALoopWithNothingToWaitForStalls) {
    // With no message, timer or idle work to come, the loop returns instead of hanging.
    EXPECT_EQ(quendrel::win::run_loop([] { return true; }), quendrel::win::LoopExit::Stalled);
    SetTimer(hwnd, 1, 100, nullptr);
    // Now the loop itself moves the clock on to the next due timer, so three ticks take it to 300
    // ms.
    desk->set_auto_advance(true);
    int seen = 0;
    quendrel::win::run_loop([&] {
        seen = static_cast<int>(ticks().size());
        return seen < 3;
    });
    EXPECT_EQ(seen, 3);
    EXPECT_EQ(desk->now_ms(), 300u);
}

TEST_F(Timers, QuitEndsEveryLoopAndStaysPendingForOuterOnes) {
    PostQuitMessage(3);
    // run_loop reports the quit without consuming it, so the second call sees it too.
    EXPECT_EQ(quendrel::win::run_loop([] { return true; }), quendrel::win::LoopExit::Quit);
    EXPECT_EQ(quendrel::win::run_loop([] { return true; }), quendrel::win::LoopExit::Quit);
    MSG msg;
    // GetMessageA does consume it: it returns FALSE, hands over the exit code in wParam and leaves
    // no quit pending.
    EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), FALSE);
    EXPECT_EQ(msg.wParam, 3u);
    EXPECT_FALSE(quendrel::win::quit_requested());
}

} // namespace
