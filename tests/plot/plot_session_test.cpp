#include "plot/plot_session.h"

#include <gtest/gtest.h>

#include <cmath>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Plays the UI: hears the session's events and collects what reaches the outlet.
class CFakeUi : public CPlotSession::CEvents, public CPlotSession::COutlet {
public:
    void OnTracesChanged() override {
        std::lock_guard lock(m_mutex);
        ++m_traceEvents;
        m_changed.notify_all();
    }
    void OnInputEnded() override {
        std::lock_guard lock(m_mutex);
        m_ended = true;
        m_changed.notify_all();
    }
    bool Push(const double* values, int count) override {
        std::lock_guard lock(m_mutex);
        if (m_refuse > 0) {
            --m_refuse;
            return false;
        }
        std::string row;
        for (int i = 0; i < count; ++i) {
            if (i > 0) {
                row.push_back(' ');
            }
            row.append(std::isnan(values[i]) ? std::string("-")
                                             : std::to_string(static_cast<int>(values[i])));
        }
        m_rows.push_back(row);
        m_changed.notify_all();
        return true;
    }
    // Waits for a trace event, then makes the traces (as the window does).
    bool ServeTraces(CPlotSession& session, int count) {
        std::unique_lock lock(m_mutex);
        if (!m_changed.wait_for(lock, 5s, [&] { return m_traceEvents > 0; })) {
            return false;
        }
        m_traceEvents = 0;
        lock.unlock();
        m_made += static_cast<int>(session.TakeTraceChanges().size());
        session.TracesReady(count, {this});
        return true;
    }
    std::vector<std::string> Rows() {
        std::lock_guard lock(m_mutex);
        return m_rows;
    }
    int m_refuse = 0;
    int m_made = 0;

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_traceEvents = 0;
    bool m_ended = false;
    std::vector<std::string> m_rows;
};

TEST(PlotSession, ARowWithANewTraceWaitsUntilTheUiHasMadeIt) {
    CFakeUi ui;
    PlotOptions options;
    CPlotSession session(options, 32, ui);
    std::thread reader([&] {
        session.OnLine("1 2", false, {});
        session.OnLine("3 4 5", false, {});
        session.OnEnd("");
    });
    ASSERT_TRUE(ui.ServeTraces(session, 2));
    // Until the third trace is made, only the first row is through.
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(ui.Rows(), (std::vector<std::string>{"1 2"}));
    ASSERT_TRUE(ui.ServeTraces(session, 3));
    reader.join();
    EXPECT_EQ(ui.Rows(), (std::vector<std::string>{"1 2", "3 4 5"}));
    EXPECT_EQ(ui.m_made, 3);
    EXPECT_TRUE(session.HasEnded());
    EXPECT_EQ(session.GetCounts().lines, 2u);
}

TEST(PlotSession, AFullOutletSlowsTheReaderAndLosesNothing) {
    CFakeUi ui;
    ui.m_refuse = 5;
    PlotOptions options;
    options.columns = {"1"};
    CPlotSession session(options, 32, ui);
    session.TakeTraceChanges();
    session.TracesReady(1, {&ui}); // --columns made its trace at once
    for (int i = 0; i < 4; ++i) {
        session.OnLine(std::to_string(i), false, {});
    }
    EXPECT_EQ(ui.Rows(), (std::vector<std::string>{"0", "1", "2", "3"}));
}

TEST(PlotSession, StackedChartsGetAnOutletEach) {
    CFakeUi first;
    CFakeUi second;
    PlotOptions options;
    options.columns = {"a", "b"};
    CPlotSession session(options, 32, first);
    EXPECT_EQ(session.TakeTraceChanges().size(), 2u);
    session.TracesReady(2, {&first, &second});
    session.OnLine("a=1 b=2", false, {});
    session.OnLine("b=3", false, {});
    session.OnEnd(""); // closes the row "b=3" began, which lacks a
    EXPECT_EQ(first.Rows(), (std::vector<std::string>{"1", "-"}));
    EXPECT_EQ(second.Rows(), (std::vector<std::string>{"2", "3"}));
}

TEST(PlotSession, StopLetsAWaitingReaderGo) {
    CFakeUi ui;
    PlotOptions options;
    CPlotSession session(options, 32, ui);
    std::thread reader([&] { session.OnLine("1", false, {}); });
    std::this_thread::sleep_for(20ms);
    session.Stop();
    reader.join();
    EXPECT_TRUE(ui.Rows().empty());
}

} // namespace
