// Posting from other threads: every message arrives once, in the order each
// thread posted it, while the platform's thread runs its loop; the loop wakes
// for posts, thread messages and AfxWakeLoop without polling (the headless
// backend here waits for a wake when nothing else can happen).

#include "platform/afx/afx_platform.h"
#include "platform/backend/headless_backend.h"
#include "platform/core/last_error.h"
#include "platform/win/win_user.h"
#include "platform/win/window_system.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace {

constexpr UINT kSample = WM_USER + 1;
constexpr int kWorkers = 4;
constexpr LPARAM kPerWorker = 100'000;

// What the window received from each worker: the next sequence number
// expected, and any that came out of order or twice.
struct Received {
    std::array<LPARAM, kWorkers> next{};
    int outOfOrder = 0;
    long total = 0;
};
Received g_received;

LRESULT sink_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kSample) {
        LPARAM& next = g_received.next.at(wParam);
        if (lParam != next) {
            ++g_received.outOfOrder;
        }
        next = lParam + 1;
        ++g_received.total;
        return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

class PostFromWorkers : public ::testing::Test {
protected:
    void SetUp() override {
        auto headless = std::make_shared<quendrel::backend::HeadlessBackend>();
        headless->set_wait_for_wake(true);
        platform.emplace(0, nullptr, headless);
        if (!quendrel::win::is_class_registered("sink")) {
            quendrel::win::register_class("sink", 0, nullptr, &sink_proc);
        }
        window = CreateWindowExA(0, "sink", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                                 nullptr);
        ASSERT_NE(window, nullptr);
        g_received = {};
    }
    void TearDown() override { platform.reset(); }

    std::optional<CPlatform> platform;
    HWND window = nullptr;
};

TEST_F(PostFromWorkers, EveryMessageArrivesOnceInEachThreadsOrder) {
    std::vector<std::thread> workers;
    for (int w = 0; w < kWorkers; ++w) {
        workers.emplace_back([this, w] {
            for (LPARAM i = 0; i < kPerWorker; ++i) {
                ASSERT_TRUE(PostMessageA(window, kSample, static_cast<WPARAM>(w), i));
            }
        });
    }
    const auto exit =
        quendrel::win::run_loop([] { return g_received.total < kWorkers * kPerWorker; });
    for (auto& t : workers) {
        t.join();
    }
    EXPECT_EQ(exit, quendrel::win::LoopExit::Done);
    EXPECT_EQ(g_received.outOfOrder, 0);
    for (int w = 0; w < kWorkers; ++w) {
        EXPECT_EQ(g_received.next[w], kPerWorker) << "worker " << w;
    }
    // Nothing is left over or delivered twice.
    quendrel::win::pump_ready();
    EXPECT_EQ(g_received.total, kWorkers * kPerWorker);
}

TEST_F(PostFromWorkers, AThreadMessageReachesTheLoopAndAWrongThreadIsRefused) {
    const DWORD ui = GetCurrentThreadId();
    BOOL refused = TRUE;
    DWORD refusal = 0;
    std::thread worker([&] {
        refused = PostThreadMessageA(GetCurrentThreadId(), kSample, 0, 0);
        refusal = GetLastError();
        PostThreadMessageA(ui, WM_USER + 2, 5, 6);
    });
    MSG msg;
    ASSERT_TRUE(GetMessageA(&msg, nullptr, 0, 0));
    worker.join();
    EXPECT_EQ(msg.hwnd, nullptr);
    EXPECT_EQ(msg.message, WM_USER + 2);
    EXPECT_EQ(msg.wParam, 5u);
    EXPECT_EQ(msg.lParam, 6);
    EXPECT_FALSE(refused);
    EXPECT_EQ(refusal, ERROR_INVALID_THREAD_ID);
}

TEST_F(PostFromWorkers, AWakeRunsTheLoopsNextTurn) {
    std::atomic<bool> handedOver{false};
    std::thread worker([&] {
        handedOver = true; // data handed over by other means than a message
        AfxWakeLoop();
    });
    // Without the wake this loop would wait for ever: nothing else can come.
    const auto exit = quendrel::win::run_loop([&] { return !handedOver; });
    worker.join();
    EXPECT_EQ(exit, quendrel::win::LoopExit::Done);
}

} // namespace
