// How fast a worker's PostMessage wakes the platform's loop, beside its bound:
// a bare condition-variable hand-off between the same two threads, timed
// alternately in the same run. Each round the loop's thread asks the worker
// (through a condition variable) to answer; the worker answers either with a
// PostMessage to a window, which the loop waiting for a wake receives, or by
// notifying a condition variable the same thread waits on. bound_ratio is the
// post's round trip over the bare one.

#include "platform/afx/afx_platform.h"
#include "platform/backend/headless_backend.h"
#include "platform/win/win_user.h"
#include "platform/win/window_system.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
constexpr UINT kAnswer = WM_USER + 1;

bool g_answered = false;

LRESULT answer_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kAnswer) {
        g_answered = true;
        return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// A worker that runs the answer it is given once per request.
class Answerer {
public:
    Answerer() : m_thread([this] { run(); }) {}
    ~Answerer() {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_signal.notify_one();
        m_thread.join();
    }
    Answerer(const Answerer&) = delete;
    Answerer& operator=(const Answerer&) = delete;

    void request(std::function<void()> answer) {
        {
            std::lock_guard lock(m_mutex);
            m_answer = std::move(answer);
        }
        m_signal.notify_one();
    }

private:
    void run() {
        std::unique_lock lock(m_mutex);
        while (true) {
            m_signal.wait(lock, [&] { return m_stop || m_answer; });
            if (m_stop) {
                return;
            }
            auto answer = std::move(m_answer);
            m_answer = nullptr;
            lock.unlock();
            answer();
            lock.lock();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_signal;
    std::function<void()> m_answer;
    bool m_stop = false;
    std::thread m_thread;
};

void BM_PostWakeRoundTrip(benchmark::State& state) {
    auto headless = std::make_shared<quendrel::backend::HeadlessBackend>();
    headless->set_wait_for_wake(true);
    CPlatform platform(0, nullptr, headless);
    if (!quendrel::win::is_class_registered("answer")) {
        quendrel::win::register_class("answer", 0, nullptr, &answer_proc);
    }
    const HWND window = CreateWindowExA(0, "answer", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                        nullptr, nullptr);

    std::mutex mutex;
    std::condition_variable back;
    bool answered = false;
    Answerer worker;

    auto post_round = [&] {
        g_answered = false;
        const auto t0 = Clock::now();
        worker.request([window] { PostMessageA(window, kAnswer, 0, 0); });
        quendrel::win::run_loop([] { return !g_answered; });
        return std::chrono::duration<double>(Clock::now() - t0).count();
    };
    auto bare_round = [&] {
        const auto t0 = Clock::now();
        worker.request([&] {
            {
                std::lock_guard lock(mutex);
                answered = true;
            }
            back.notify_one();
        });
        std::unique_lock lock(mutex);
        back.wait(lock, [&] { return answered; });
        answered = false;
        return std::chrono::duration<double>(Clock::now() - t0).count();
    };

    double postTotal = 0;
    double bareTotal = 0;
    bool postFirst = true;
    for (auto _ : state) {
        if (postFirst) {
            postTotal += post_round();
            bareTotal += bare_round();
        } else {
            bareTotal += bare_round();
            postTotal += post_round();
        }
        postFirst = !postFirst;
    }
    const double rounds = static_cast<double>(state.iterations());
    state.counters["post_wake_us"] = postTotal / rounds * 1e6;
    state.counters["cv_handoff_us"] = bareTotal / rounds * 1e6;
    state.counters["bound_ratio"] = bareTotal > 0 ? postTotal / bareTotal : 0;
}

BENCHMARK(BM_PostWakeRoundTrip)->UseRealTime()->MinTime(0.5);

} // namespace

BENCHMARK_MAIN();
