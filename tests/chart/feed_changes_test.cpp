// A chart's feed loses nothing across a change: a new step rate, attaching
// again, detaching, or a second chart on the same feed. Every row pushed is
// shown or refused, and what was gathered for the step being made is a step.
// The pushes come from the UI thread itself, so each case runs in the same
// order every time.

#include "chart_fixture.h"
#include "platform/core/last_error.h"

#include <functional>
#include <ostream>
#include <string>

namespace {

struct FeedChange {
    const char* name;
    // Pushes and changes; the chart is attached to `feed` at 60 steps a
    // second when it runs, and five rows were pushed and gathered.
    std::function<void(CStripChartCtrl&, CSampleFeed&)> change;
    std::uint64_t steps; // steps made by the end
};

void PrintTo(const FeedChange& change, std::ostream* out) {
    *out << change.name;
}

void PushRows(CSampleFeed& feed, int count) {
    for (int i = 0; i < count; ++i) {
        feed.Push(static_cast<double>(i % 9) - 4.0);
    }
}

const FeedChange kChanges[] = {
    // The rate's step clock ran at 60; at a rate of 0 it used to wait 10^9 ms.
    {"RateToZeroWhileTheStepClockRuns",
     [](CStripChartCtrl& chart, CSampleFeed& feed) {
         chart.SetStepRate(0.0);
         PushRows(feed, 2000);
     },
     1 + 2000},
    {"RateToAnotherWhileTheStepClockRuns",
     [](CStripChartCtrl& chart, CSampleFeed& feed) {
         chart.SetStepRate(20.0);
         PushRows(feed, 3);
     },
     2},
    {"RateFromZeroWithRowsWaiting",
     [](CStripChartCtrl& chart, CSampleFeed& feed) {
         chart.SetStepRate(0.0);
         PushRows(feed, 3);
         chart.SetStepRate(60.0);
         PushRows(feed, 3);
     },
     1 + 3 + 1},
    {"AttachedAgain",
     [](CStripChartCtrl& chart, CSampleFeed& feed) {
         chart.AttachFeed(&feed); // the same feed: nothing changes
         PushRows(feed, 3);
     },
     1},
    {"DetachedAndAttachedAgain",
     [](CStripChartCtrl& chart, CSampleFeed& feed) {
         chart.AttachFeed(nullptr);
         chart.AttachFeed(&feed);
         PushRows(feed, 3);
     },
     2},
    {"DetachedWithRowsWaiting",
     [](CStripChartCtrl& chart, CSampleFeed& feed) {
         PushRows(feed, 3); // not yet drained: part of the gathered step
         chart.AttachFeed(nullptr);
     },
     1},
};

} // namespace

class FeedChangeTest : public ChartTest, public ::testing::WithParamInterface<FeedChange> {};

TEST_P(FeedChangeTest, EveryRowIsShownOrRefused) {
    CreateReferenceChart();
    CSampleFeed feed(1, 4096);
    ASSERT_TRUE(m_chart->AttachFeed(&feed));
    PushRows(feed, 5);
    m_headless->pump(); // the wake: gathered, and the step clock runs
    ASSERT_EQ(m_chart->GetStepCount(), 0u);
    GetParam().change(*m_chart, feed);
    m_headless->pump();
    m_headless->advance(200);
    const std::uint64_t pushed = feed.GetPushedCount() + feed.GetRefusedCount();
    EXPECT_EQ(feed.GetRefusedCount(), 0u);
    EXPECT_EQ(m_chart->GetSampleCount(), pushed);
    EXPECT_EQ(feed.GetTakenCount(), pushed);
    EXPECT_EQ(m_chart->GetStepCount(), GetParam().steps);
    m_chart->AttachFeed(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Changes, FeedChangeTest, ::testing::ValuesIn(kChanges),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ChartTest, AFeedHasOneChartAndTheNextTakesOverWhenItGoes) {
    CreateReferenceChart();
    CSampleFeed feed;
    auto first = std::make_unique<CStripChartCtrl>();
    CreateChart(*first, {200, 80}, {10, 200});
    ASSERT_TRUE(first->AttachFeed(&feed));
    SetLastError(ERROR_SUCCESS);
    EXPECT_FALSE(m_chart->AttachFeed(&feed));
    EXPECT_EQ(GetLastError(), ERROR_BUSY);

    PushRows(feed, 10);
    m_headless->pump();
    m_headless->advance(100);
    EXPECT_EQ(first->GetSampleCount(), 10u);
    EXPECT_EQ(m_chart->GetSampleCount(), 0u);

    first.reset(); // its window goes, and it lets go of the feed
    ASSERT_TRUE(m_chart->AttachFeed(&feed));
    PushRows(feed, 100);
    m_headless->pump();
    m_headless->advance(100);
    EXPECT_EQ(m_chart->GetSampleCount(), 100u);
    m_chart->AttachFeed(nullptr);
}
