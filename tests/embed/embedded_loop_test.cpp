// The host's loop: the wake descriptor is readable exactly while the platform
// has work (a post from another thread, a feed's wake, a timer due, input
// handed in), and one pump after it wakes runs that work.

#include "chart/sample_feed.h"
#include "chart/strip_chart_ctrl.h"
#include "platform/afx/afx_embedded.h"
#include "platform/afx/afx_platform.h"

#include <gtest/gtest.h>

#include <poll.h>

#include <chrono>
#include <optional>
#include <thread>

namespace {

constexpr UINT kWorkMessage = WM_USER + 7;

bool Readable(int timeoutMs) {
    pollfd fd{AfxGetWakeDescriptor(), POLLIN, 0};
    return poll(&fd, 1, timeoutMs) == 1 && (fd.revents & POLLIN) != 0;
}

class CCountingSurface : public CEmbeddedSurface {
public:
    int m_work = 0;
    int m_timers = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == kWorkMessage) {
            ++m_work;
        } else if (message == WM_TIMER) {
            ++m_timers;
        }
        return CEmbeddedSurface::WindowProc(message, wParam, lParam);
    }
};

class EmbeddedLoopTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_platform.emplace(0, nullptr, AfxCreateEmbeddedBackend());
        ASSERT_TRUE(m_surface.Create(300, 120));
        AfxPumpReady();
        ASSERT_FALSE(Readable(0)) << "a pumped platform with nothing to do wakes nobody";
    }
    void TearDown() override {
        m_chart.DestroyWindow();
        m_surface.DestroyWindow();
        m_platform.reset();
    }
    std::optional<CPlatform> m_platform;
    CCountingSurface m_surface;
    CStripChartCtrl m_chart;
};

} // namespace

TEST_F(EmbeddedLoopTest, APostFromAnotherThreadWakesAHostAsleepOnTheDescriptor) {
    const HWND surface = m_surface.GetSafeHwnd();
    std::thread poster([surface] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        PostMessage(surface, kWorkMessage, 0, 0);
    });
    // The host sleeps without a timeout; one pump after it wakes runs the post.
    EXPECT_TRUE(Readable(-1));
    poster.join();
    AfxPumpReady();
    EXPECT_EQ(m_surface.m_work, 1);
    EXPECT_FALSE(Readable(0));
}

TEST_F(EmbeddedLoopTest, AFeedsWakeMakesTheDescriptorReadable) {
    CSampleFeed feed(1);
    m_chart.Create(WS_CHILD | WS_VISIBLE, m_surface.GetPaneRect(), &m_surface, AFX_IDW_PANE_FIRST);
    m_chart.SetStepRate(0); // a step per sample: no step clock in the way
    m_chart.AttachFeed(&feed);
    AfxPumpReady();
    ASSERT_FALSE(Readable(0));
    std::thread producer([&feed] { feed.Push(1.5); });
    producer.join();
    EXPECT_TRUE(Readable(1000));
    AfxPumpReady();
    EXPECT_EQ(m_chart.GetSampleCount(), 1u);
    EXPECT_TRUE(m_surface.IsFrameReady());
    m_chart.AttachFeed(nullptr);
}

TEST_F(EmbeddedLoopTest, ATimerDueMakesTheDescriptorReadableAndNotBefore) {
    m_surface.SetTimer(1, 40, nullptr);
    AfxPumpReady(); // sets the descriptor's timer
    const int delay = AfxGetNextTimerDelay();
    EXPECT_GT(delay, 0);
    EXPECT_LE(delay, 40);
    EXPECT_FALSE(Readable(0));
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(Readable(5000));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(delay - 1));
    // Woken at most a millisecond early by rounding: the pump that follows
    // the wake, or the one after it, runs the timer.
    for (int pumps = 0; pumps < 2 && m_surface.m_timers == 0; ++pumps) {
        AfxPumpReady();
        if (m_surface.m_timers == 0) {
            ASSERT_TRUE(Readable(100));
        }
    }
    EXPECT_EQ(m_surface.m_timers, 1);
    m_surface.KillTimer(1);
    AfxPumpReady();
    EXPECT_EQ(AfxGetNextTimerDelay(), -1);
    EXPECT_FALSE(Readable(80)) << "a killed timer still wakes the host";
}

TEST_F(EmbeddedLoopTest, InputHandedInMakesTheDescriptorReadable) {
    m_surface.SendMouseMove(10, 10);
    EXPECT_TRUE(Readable(0));
    AfxPumpReady();
    EXPECT_FALSE(Readable(0));
}
