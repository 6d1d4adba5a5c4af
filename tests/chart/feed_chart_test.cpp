// Four producer threads feed one chart while its UI thread runs: every
// sample pushed is either shown or refused and counted, and none is refused
// when the rings hold what arrives between two steps. Label "threads".
//
// The producers' wakes are posted from their own threads. The UI loop below
// moves the headless clock (and so the chart's step timer) only while the feed
// holds rows, so the test runs at the speed of the drain rather than of a
// real clock.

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

namespace {

constexpr int kChurnEach = 200'000;

// Producers that push kChurnEach rows each in bursts, counting when they are done.
class Producers {
public:
    explicit Producers(CSampleFeed& feed) {
        for (int p = 0; p < kProducers; ++p) {
            m_threads.emplace_back([this, &feed, p] {
                for (int i = 0; i < kChurnEach; ++i) {
                    feed.Push(static_cast<double>((i + p) % 13) - 6.0);
                    // In bursts, so that the changes fall among the pushes.
                    if (i % 256 == 255) {
                        std::this_thread::sleep_for(std::chrono::microseconds(100));
                    }
                }
                m_finished.fetch_add(1);
            });
        }
    }
    ~Producers() {
        for (std::thread& t : m_threads) {
            t.join();
        }
    }
    Producers(const Producers&) = delete;
    Producers& operator=(const Producers&) = delete;

    bool Finished() const { return m_finished.load() == kProducers; }
    static constexpr std::uint64_t kTotal = std::uint64_t{kProducers} * kChurnEach;

private:
    std::atomic<int> m_finished{0};
    std::vector<std::thread> m_threads;
};

} // namespace

TEST_F(FeedChartTest, OneStepPerSampleLeavesTheLoopItsTurns) {
    // A producer as fast as it can go, for up to ten seconds: the loop must
    // come round to its clock (and so to quit, input and paints) long before.
    CreateReferenceChart();
    CSampleFeed feed(1, 1u << 16, 1);
    m_chart->SetStepRate(0.0);
    ASSERT_TRUE(m_chart->AttachFeed(&feed));
    std::atomic<bool> stop{false};
    std::atomic<bool> stopped{false};
    std::uint64_t attempts = 0;
    std::thread producer([&] {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        for (int i = 0; !stop.load(std::memory_order_relaxed); ++i) {
            feed.Push(static_cast<double>(i % 17) - 8.0);
            ++attempts;
            if ((i & 1023) == 0 && std::chrono::steady_clock::now() > end) {
                break;
            }
        }
        stopped.store(true);
    });
    while (!feed.HasRows()) {
        std::this_thread::yield();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20)); // the wake lands
    m_headless->advance(17);
    const bool returnedWhilePushing = !stopped.load();
    stop.store(true);
    producer.join();
    EXPECT_TRUE(returnedWhilePushing);

    while (feed.HasRows()) {
        m_headless->advance(10);
    }
    m_headless->advance(20);
    EXPECT_EQ(m_chart->GetSampleCount() + feed.GetRefusedCount(), attempts);
    EXPECT_EQ(m_chart->GetStepCount(), m_chart->GetSampleCount());
    // The picture caught up: it is the one drawn again from the history.
    const quendrel::gfx::Bitmap drawn = Trace();
    m_chart->Freeze(TRUE);
    m_chart->ScrollToLive();
    EXPECT_EQ(CountDifferences(Trace(), drawn), 0);
    m_chart->AttachFeed(nullptr);
}

TEST_F(FeedChartTest, AttachDetachAndRateChurnShowOrCountEverySample) {
    static constexpr double kRates[] = {30.0, 0.0, 60.0};
    CreateReferenceChart();
    CSampleFeed feed(1, 4096, kProducers);
    ASSERT_TRUE(m_chart->AttachFeed(&feed));
    {
        Producers producers(feed);
        for (int turn = 0; !producers.Finished() || feed.HasRows(); ++turn) {
            m_headless->pump(); // a wake gathers rows for the step being made
            switch (turn % 4) {
            case 0:
                m_chart->AttachFeed(nullptr);
                m_chart->AttachFeed(&feed);
                break;
            case 1:
                m_chart->SetStepRate(kRates[(turn / 4) % 3]);
                break;
            case 2:
                m_chart->AttachFeed(&feed);
                break;
            default:
                break;
            }
            m_headless->advance(17);
        }
    }
    m_chart->AttachFeed(nullptr); // what was gathered last
    EXPECT_EQ(m_chart->GetSampleCount() + feed.GetRefusedCount(), Producers::kTotal);
    EXPECT_EQ(feed.GetTakenCount(), m_chart->GetSampleCount());
}

TEST_F(FeedChartTest, TwoChartsTakingTurnsOnOneFeedShowOrCountEverySample) {
    CreateReferenceChart();
    CStripChartCtrl other;
    CreateChart(other, {200, 80}, {10, 200});
    CSampleFeed feed(1, 4096, kProducers);
    CStripChartCtrl* holder = m_chart.get();
    CStripChartCtrl* waiting = &other;
    ASSERT_TRUE(holder->AttachFeed(&feed));
    {
        Producers producers(feed);
        for (int turn = 0; !producers.Finished() || feed.HasRows(); ++turn) {
            m_headless->pump();
            EXPECT_FALSE(waiting->AttachFeed(&feed));
            if (turn % 3 == 0) {
                holder->AttachFeed(nullptr);
                std::swap(holder, waiting);
                EXPECT_TRUE(holder->AttachFeed(&feed));
            }
            m_headless->advance(17);
        }
    }
    holder->AttachFeed(nullptr);
    EXPECT_EQ(m_chart->GetSampleCount() + other.GetSampleCount() + feed.GetRefusedCount(),
              Producers::kTotal);
    other.DestroyWindow();
}
