// A worker feeds an embedded chart at 10 kHz while a plain poll() loop hosts
// it, taking each frame's pixels and damage as a host would. Run under
// ThreadSanitizer (label "threads"): the worker touches only the feed, the
// loop only the platform.

#include "chart/sample_feed.h"
#include "chart/strip_chart_ctrl.h"
#include "platform/afx/afx_embedded.h"
#include "platform/afx/afx_platform.h"
#include "platform/core/last_error.h"

#include <gtest/gtest.h>

#include <poll.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <utility>

TEST(EmbeddedFeed, AWorkerAtTenKilohertzAndAPollLoopShareOnlyTheFeed) {
    constexpr int kSamples = 8000; // 0.8 s at 10 kHz, ten every millisecond
    CPlatform platform(0, nullptr, AfxCreateEmbeddedBackend());
    ASSERT_TRUE(platform.IsReady());
    CEmbeddedSurface surface;
    ASSERT_TRUE(surface.Create(400, 160));
    CStripChartCtrl chart;
    chart.Create(WS_CHILD | WS_VISIBLE, surface.GetPaneRect(), &surface, AFX_IDW_PANE_FIRST);
    chart.AddTrace(RGB(255, 160, 0), "Second");
    CSampleFeed feed(2);
    chart.AttachFeed(&feed);
    AfxPumpReady();

    std::atomic<bool> done{false};
    std::thread worker([&] {
        CSampleFeed::CProducer producer = feed.OpenProducer();
        auto next = std::chrono::steady_clock::now();
        for (int i = 0; i < kSamples; i += 10) {
            for (int j = i; j < i + 10; ++j) {
                const double row[] = {static_cast<double>(j % 20) - 10.0, 0.5 * (j % 7)};
                producer.Push(row, 2);
            }
            next += std::chrono::milliseconds(1);
            std::this_thread::sleep_until(next);
        }
        done.store(true);
        AfxWakeLoop();
    });

    int frames = 0;
    std::uint64_t checksum = 0;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (chart.GetSampleCount() < static_cast<std::uint64_t>(kSamples) &&
           std::chrono::steady_clock::now() < giveUp) {
        pollfd fd{AfxGetWakeDescriptor(), POLLIN, 0};
        poll(&fd, 1, AfxGetNextTimerDelay());
        AfxPumpReady();
        if (surface.IsFrameReady()) {
            const CRect damage = surface.TakeDamage();
            CEmbeddedFrame frame;
            ASSERT_TRUE(surface.GetFrame(frame));
            // Read what a host would upload.
            for (int y = damage.top; y < damage.bottom; ++y) {
                checksum += frame.pPixels[y * (frame.nStride / 4) + damage.left];
            }
            ++frames;
        }
    }
    worker.join();
    EXPECT_TRUE(done.load());
    EXPECT_EQ(chart.GetSampleCount(), static_cast<std::uint64_t>(kSamples));
    EXPECT_EQ(feed.GetRefusedCount(), 0u);
    EXPECT_GT(frames, 10) << checksum;
    chart.AttachFeed(nullptr);
}

// The loop's calls belong to the platform's thread like every other: from a
// worker they stop the program naming the call when the checks are built in,
// and otherwise fail with ERROR_INVALID_THREAD_ID.
TEST(EmbeddedFeed, TheLoopsCallsAreForThePlatformsThreadOnly) {
    CPlatform platform(0, nullptr, AfxCreateEmbeddedBackend());
    const struct {
        const char* name;
        int (*call)();
    } calls[] = {{"AfxPumpReady", AfxPumpReady},
                 {"AfxGetWakeDescriptor", AfxGetWakeDescriptor},
                 {"AfxGetNextTimerDelay", AfxGetNextTimerDelay}};
    for (const auto& c : calls) {
        auto onWorker = [&] {
            int result = 0;
            DWORD error = 0;
            std::thread worker([&] {
                SetLastError(ERROR_SUCCESS);
                result = c.call();
                error = GetLastError();
            });
            worker.join();
            return std::make_pair(result, error);
        };
#if defined(QUENDREL_CHECKS)
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        EXPECT_DEATH(onWorker(), std::string(c.name) + " called from thread");
#else
        const auto [result, error] = onWorker();
        EXPECT_EQ(result, -1) << c.name;
        EXPECT_EQ(error, ERROR_INVALID_THREAD_ID) << c.name;
#endif
    }
    EXPECT_NE(AfxGetWakeDescriptor(), -1); // and on its own thread they work
}
