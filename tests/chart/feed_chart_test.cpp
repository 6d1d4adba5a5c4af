// Four producer threads feed one chart while its UI thread runs: every
// sample pushed is either shown or refused and counted, and none is refused
// when the rings hold what arrives between two steps. Label "threads".
//
// The window system's message queue is not yet safe to post to from another
// thread while the UI thread reads it. So the UI loop below keeps the chart's
// step clock running while samples arrive (it moves the clock only when the
// feed holds rows, so no step finds the feed empty and re-arms its wake):
// producers then post only the first wake, and the loop lets that post land
// before it pumps.

#include "chart_fixture.h"

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

constexpr int kProducers = 4;
constexpr int kEach = 1'000'000;

struct FeedRun {
    std::uint64_t shown = 0;
    std::uint64_t refused = 0;
    std::uint64_t steps = 0;
};

} // namespace

class FeedChartTest : public ChartTest {
protected:
    FeedRun Feed(std::size_t capacity) {
        CreateReferenceChart();
        CSampleFeed feed(1, capacity, kProducers);
        m_chart->AttachFeed(&feed);
        std::atomic<int> finished{0};
        std::vector<std::thread> producers;
        for (int p = 0; p < kProducers; ++p) {
            producers.emplace_back([&, p] {
                for (int i = 0; i < kEach; ++i) {
                    feed.Push(static_cast<double>((i + p) % 17) - 8.0);
                }
                finished.fetch_add(1);
            });
        }
        while (!feed.HasRows() && finished.load() < kProducers) {
            std::this_thread::yield();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20)); // the first wake lands
        m_headless->pump();
        for (;;) {
            const bool done = finished.load() == kProducers;
            if (feed.HasRows() || done) {
                m_headless->advance(17);
            } else {
                std::this_thread::yield();
            }
            if (done && !feed.HasRows()) {
                m_headless->advance(17); // the last step, then the step clock stops
                m_headless->advance(17);
                break;
            }
        }
        for (std::thread& t : producers) {
            t.join();
        }
        m_chart->AttachFeed(nullptr);
        return {m_chart->GetSampleCount(), feed.GetRefusedCount(), m_chart->GetStepCount()};
    }
};

TEST_F(FeedChartTest, RingsLargeEnoughShowEverySample) {
    const FeedRun run = Feed(1u << 20);
    EXPECT_EQ(run.refused, 0u);
    EXPECT_EQ(run.shown, std::uint64_t{kProducers} * kEach);
    EXPECT_GT(run.steps, 0u);
}

TEST_F(FeedChartTest, SmallRingsShowOrCountEverySample) {
    const FeedRun run = Feed(1024);
    EXPECT_EQ(run.shown + run.refused, std::uint64_t{kProducers} * kEach);
}
