// The feed's rings on their own, with producers on threads of their own and a
// consumer that sleeps until the feed wakes it: nothing is lost, nothing is
// taken twice, every refusal is counted, and a wake is made only by the first
// push after the consumer re-armed it. Run under ThreadSanitizer in the tsan
// build (label "threads").

#include "chart/sample_feed.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// The consumer side of a test: wakes come in through the feed's wake
// function and are handed to the consumer thread.
struct Waker {
    std::mutex mutex;
    std::condition_variable woken;
    bool pending = false;
    std::atomic<int> wakes{0};

    static void Wake(std::uintptr_t target) {
        auto* self = reinterpret_cast<Waker*>(target);
        self->wakes.fetch_add(1);
        {
            std::lock_guard<std::mutex> lock(self->mutex);
            self->pending = true;
        }
        self->woken.notify_one();
    }
    void Attach(CSampleFeed& feed) { feed.SetWake(&Wake, reinterpret_cast<std::uintptr_t>(this)); }
    // Waits for a wake, or returns false once `done` says to stop.
    template <class Done> bool Wait(Done done) {
        std::unique_lock<std::mutex> lock(mutex);
        woken.wait_for(lock, std::chrono::milliseconds(50), [&] { return pending || done(); });
        const bool wasWoken = pending;
        pending = false;
        return wasWoken;
    }
};

struct Result {
    std::uint64_t pushed = 0;
    std::uint64_t accepted = 0;
    std::uint64_t taken = 0;
    std::uint64_t outOfOrder = 0;
};

// `producers` threads push `each` rows of (producer, sequence) into `feed`;
// the consumer drains on every wake and checks each producer's rows arrive
// in order, without repeats. With `consumerWaits` the consumer drains nothing
// until every producer has finished.
Result RunProducers(CSampleFeed& feed, int producers, int each, bool consumerWaits = false) {
    Waker waker;
    waker.Attach(feed);
    std::atomic<int> finished{0};
    std::vector<std::uint64_t> accepted(static_cast<std::size_t>(producers), 0);
    std::vector<std::thread> threads;
    for (int p = 0; p < producers; ++p) {
        // Half the producers push through the feed, half through producers of their own.
        threads.emplace_back([&, p] {
            CSampleFeed::CProducer own;
            if (p % 2 == 1) {
                own = feed.OpenProducer();
            }
            for (int i = 0; i < each; ++i) {
                const double row[] = {static_cast<double>(p), static_cast<double>(i)};
                const bool ok = p % 2 == 1 ? own.Push(row, 2) : feed.Push(row, 2);
                accepted[static_cast<std::size_t>(p)] += ok ? 1 : 0;
            }
            finished.fetch_add(1);
        });
    }
    Result result;
    std::vector<double> last(static_cast<std::size_t>(producers), -1.0);
    auto drain = [&] {
        result.taken += feed.Drain([&](const double* rows, std::size_t count) {
            for (std::size_t i = 0; i < count; ++i) {
                const auto p = static_cast<std::size_t>(rows[2 * i]);
                result.outOfOrder += rows[2 * i + 1] <= last[p];
                last[p] = rows[2 * i + 1];
            }
        });
    };
    while (consumerWaits && finished.load() != producers) {
        std::this_thread::yield();
    }
    for (;;) {
        const bool allDone = finished.load() == producers;
        waker.Wait([&] { return finished.load() == producers; });
        // Drain, then sleep only once re-arming finds nothing waiting.
        do {
            drain();
        } while (feed.ArmWake());
        if (allDone) {
            break;
        }
    }
    for (std::thread& t : threads) {
        t.join();
    }
    drain();
    for (std::uint64_t a : accepted) {
        result.accepted += a;
    }
    result.pushed = static_cast<std::uint64_t>(producers) * static_cast<std::uint64_t>(each);
    return result;
}

} // namespace

TEST(SampleFeed, FourProducersLoseNothingWhenTheRingsHoldEverything) {
    constexpr int kEach = 200'000;
    CSampleFeed feed(2, 1 << 18, 4);
    const Result r = RunProducers(feed, 4, kEach);
    EXPECT_EQ(r.accepted, r.pushed);
    EXPECT_EQ(feed.GetRefusedCount(), 0u);
    EXPECT_EQ(r.taken, r.pushed);
    EXPECT_EQ(feed.GetTakenCount(), r.pushed);
    EXPECT_EQ(feed.GetPushedCount(), r.pushed);
    EXPECT_EQ(r.outOfOrder, 0u);
}

TEST(SampleFeed, SmallRingsRefuseAndCountWhatTheyCannotHold) {
    constexpr int kEach = 200'000;
    {
        // Drained while the producers run: whatever is refused is counted.
        CSampleFeed feed(2, 64, 4);
        const Result r = RunProducers(feed, 4, kEach);
        EXPECT_EQ(r.taken, r.accepted);
        EXPECT_EQ(r.taken + feed.GetRefusedCount(), r.pushed);
        EXPECT_EQ(r.outOfOrder, 0u);
    }
    {
        // Drained only afterwards: each ring took exactly what it holds.
        CSampleFeed feed(2, 64, 4);
        const Result r = RunProducers(feed, 4, kEach, true);
        EXPECT_EQ(r.taken, 4u * 64u);
        EXPECT_EQ(feed.GetRefusedCount(), r.pushed - 4u * 64u);
    }
}

TEST(SampleFeed, WakesOnceUntilRearmed) {
    CSampleFeed feed;
    Waker waker;
    waker.Attach(feed);
    for (int i = 0; i < 100; ++i) {
        feed.Push(1.0);
    }
    EXPECT_EQ(waker.wakes.load(), 1);
    EXPECT_TRUE(feed.ArmWake()) << "rows are waiting: the consumer must drain, not sleep";
    feed.Push(2.0);
    EXPECT_EQ(waker.wakes.load(), 2);
    EXPECT_EQ(feed.Drain([](const double*, std::size_t) {}), 101u);
    EXPECT_FALSE(feed.ArmWake());
    feed.SetWake(nullptr, 0);
    feed.Push(3.0); // spends the wake with no call
    EXPECT_EQ(waker.wakes.load(), 2);
}

TEST(SampleFeed, ProducersOfTheirOwnTakeARingEachAndGiveItBack) {
    CSampleFeed feed(1, 4, 2);
    CSampleFeed::CProducer first = feed.OpenProducer();
    CSampleFeed::CProducer second = feed.OpenProducer();
    CSampleFeed::CProducer third = feed.OpenProducer();
    EXPECT_TRUE(first.IsOpen());
    EXPECT_TRUE(second.IsOpen());
    EXPECT_FALSE(third.IsOpen()) << "two rings, both taken";
    EXPECT_FALSE(third.Push(1.0));
    EXPECT_FALSE(feed.Push(1.0)) << "nor is there one for this thread";
    for (int i = 0; i < 6; ++i) {
        first.Push(static_cast<double>(i)); // the last two find the ring full
    }
    EXPECT_EQ(feed.GetRefusedCount(), 4u);
    // Given back, a ring goes on where its producer stopped.
    first = CSampleFeed::CProducer();
    CSampleFeed::CProducer again = feed.OpenProducer();
    ASSERT_TRUE(again.IsOpen());
    EXPECT_FALSE(again.Push(9.0)) << "the four rows are still waiting";
    std::vector<double> rows;
    feed.Drain([&](const double* r, std::size_t n) { rows.insert(rows.end(), r, r + n); });
    EXPECT_EQ(rows, (std::vector<double>{0, 1, 2, 3}));
    EXPECT_TRUE(again.Push(9.0));
    const double wide[] = {1.0, 2.0};
    EXPECT_FALSE(again.Push(wide, 2)) << "wider than the feed";
}

TEST(SampleFeed, RefusesBadRowsAndThreadsBeyondItsRings) {
    CSampleFeed feed(2, 8, 1);
    const double row[] = {1.0, 2.0, 3.0};
    EXPECT_FALSE(feed.Push(row, 3)) << "wider than the feed";
    EXPECT_FALSE(feed.Push(row, 0));
    EXPECT_FALSE(feed.Push(nullptr, 1));
    EXPECT_TRUE(feed.Push(row, 1));
    // The one ring is this thread's now; another thread gets none.
    bool otherAccepted = true;
    std::thread other([&] { otherAccepted = feed.Push(1.0); });
    other.join();
    EXPECT_FALSE(otherAccepted);
    // Capacity rounds up to a power of two; a full ring refuses.
    CSampleFeed small(1, 5, 1);
    EXPECT_EQ(small.GetCapacity(), 8u);
    int accepted = 0;
    for (int i = 0; i < 10; ++i) {
        accepted += small.Push(static_cast<double>(i)) ? 1 : 0;
    }
    EXPECT_EQ(accepted, 8);
    EXPECT_EQ(small.GetRefusedCount(), 2u);
    EXPECT_EQ(feed.GetRefusedCount(), 4u);

    // A short row leaves the rest NaN; rows come out in the order pushed.
    std::vector<double> seen;
    feed.Drain([&](const double* rows, std::size_t count) { seen.assign(rows, rows + 2 * count); });
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], 1.0);
    EXPECT_TRUE(std::isnan(seen[1]));
    std::vector<double> order;
    small.Drain([&](const double* rows, std::size_t count) {
        order.insert(order.end(), rows, rows + count);
    });
    EXPECT_EQ(order, (std::vector<double>{0, 1, 2, 3, 4, 5, 6, 7}));
}

TEST(SampleFeed, ShortRowsReadAsGapsBeyondTheirValuesWhateverTheSlotHeldBefore) {
    // Two slots: the third row lands where the wide first one was.
    CSampleFeed feed(4, 2, 1);
    struct Run {
        std::vector<double> cells; // row by row, four values each
        int given = 0;
    };
    const auto drain = [&] {
        Run run;
        feed.Drain(
            [&](const double* cells, std::size_t count, std::size_t columnStride, int given) {
                for (std::size_t r = 0; r < count; ++r) {
                    for (std::size_t i = 0; i < 4; ++i) {
                        run.cells.push_back(cells[i * columnStride + r]);
                    }
                }
                run.given = given;
            });
        return run;
    };
    const auto isGap = [](double v) { return std::isnan(v); };

    const double one[] = {5.0};
    ASSERT_TRUE(feed.Push(one, 1));
    Run run = drain();
    ASSERT_EQ(run.cells.size(), 4u);
    EXPECT_EQ(run.cells[0], 5.0);
    EXPECT_TRUE(std::all_of(run.cells.begin() + 1, run.cells.end(), isGap)) << "never written";
    EXPECT_EQ(run.given, 1);

    const double three[] = {1.0, 2.0, 3.0};
    ASSERT_TRUE(feed.Push(three, 3));
    EXPECT_EQ(drain().given, 3);
    ASSERT_TRUE(feed.Push(7.0));
    ASSERT_TRUE(feed.Push(8.0));
    run = drain();
    ASSERT_EQ(run.cells.size(), 8u);
    EXPECT_EQ(run.cells[0], 7.0);
    EXPECT_EQ(run.cells[4], 8.0);
    EXPECT_TRUE(std::all_of(run.cells.begin() + 1, run.cells.begin() + 4, isGap));
    EXPECT_TRUE(std::all_of(run.cells.begin() + 5, run.cells.end(), isGap))
        << "the wide row's values are not read again";
    EXPECT_EQ(run.given, 3) << "as wide as the widest row pushed";

    // A sink that takes rows whole sees the same rows, after a wider one
    // from another ring too.
    CSampleFeed twoRings(4, 4, 2);
    CSampleFeed::CProducer wide = twoRings.OpenProducer();
    CSampleFeed::CProducer narrow = twoRings.OpenProducer();
    ASSERT_TRUE(wide.Push(three, 3));
    ASSERT_TRUE(narrow.Push(9.0));
    ASSERT_TRUE(narrow.Push(10.0));
    std::vector<double> plain;
    twoRings.Drain([&](const double* rows, std::size_t count) {
        plain.insert(plain.end(), rows, rows + 4 * count);
    });
    ASSERT_EQ(plain.size(), 12u);
    EXPECT_EQ(std::vector<double>(plain.begin(), plain.begin() + 3),
              (std::vector<double>{1.0, 2.0, 3.0}));
    EXPECT_EQ(plain[4], 9.0);
    EXPECT_EQ(plain[8], 10.0);
    for (const std::size_t i : {3u, 5u, 6u, 7u, 9u, 10u, 11u}) {
        EXPECT_TRUE(isGap(plain[i])) << "value " << i;
    }
}

// Rows pushed by column go in as far as the ring has room, across its end,
// with gaps where a narrower batch follows a wider row; what does not fit is
// the caller's to push again, not refused. Only a bad batch is refused.
TEST(SampleFeed, RowsPushedByColumnTakeWhatFitsAndRefuseOnlyBadBatches) {
    CSampleFeed feed(3, 4, 1);
    // Two columns of five rows, stride 8: value i of row r at i * 8 + r.
    std::vector<double> cells(16, -1.0);
    for (std::size_t r = 0; r < 5; ++r) {
        cells[r] = static_cast<double>(r);
        cells[8 + r] = static_cast<double>(10 + r);
    }
    const double wide[] = {7.0, 8.0, 9.0};
    ASSERT_TRUE(feed.Push(wide, 3));
    EXPECT_EQ(feed.PushRows(cells.data(), 5, 8, 2), 3u) << "room for three";
    EXPECT_EQ(feed.PushRows(cells.data() + 3, 2, 8, 2), 0u) << "full";
    EXPECT_EQ(feed.GetRefusedCount(), 0u);
    EXPECT_EQ(feed.GetPushedCount(), 4u);

    std::vector<std::vector<double>> rows;
    const auto drain = [&] {
        feed.Drain([&](const double* at, std::size_t count, std::size_t stride, int given) {
            for (std::size_t r = 0; r < count; ++r) {
                std::vector<double> row;
                for (std::size_t i = 0; i < 3; ++i) {
                    row.push_back(i < static_cast<std::size_t>(given) ? at[i * stride + r]
                                                                      : std::nan(""));
                }
                rows.push_back(row);
            }
        });
    };
    drain();
    // The last two rows wrap round to the ring's start, over the wide row.
    EXPECT_EQ(feed.PushRows(cells.data() + 3, 2, 8, 2), 2u);
    drain();
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[0], (std::vector<double>{7.0, 8.0, 9.0}));
    for (std::size_t r = 0; r < 5; ++r) {
        EXPECT_EQ(rows[1 + r][0], static_cast<double>(r)) << r;
        EXPECT_EQ(rows[1 + r][1], static_cast<double>(10 + r)) << r;
        EXPECT_TRUE(std::isnan(rows[1 + r][2])) << "the wide row's value is gone, row " << r;
    }

    struct Bad {
        const double* cells;
        std::size_t rowCount;
        std::size_t stride;
        int count;
    };
    for (const Bad& bad : {Bad{cells.data(), 2, 8, 4}, Bad{cells.data(), 2, 8, 0},
                           Bad{nullptr, 2, 8, 1}, Bad{cells.data(), 9, 8, 2}}) {
        const std::uint64_t before = feed.GetRefusedCount();
        EXPECT_EQ(feed.PushRows(bad.cells, bad.rowCount, bad.stride, bad.count), 0u);
        EXPECT_EQ(feed.GetRefusedCount() - before, bad.rowCount);
    }
}
