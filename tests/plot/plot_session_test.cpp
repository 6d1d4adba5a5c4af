#include "plot/plot_session.h"

#include "plot/line_splitter.h"
#include "tests/support/immediate_plot_ui.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <mutex>
#include <optional>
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
    std::size_t Push(const double* cells, std::size_t rowCount, std::size_t columnStride,
                     int count) override {
        std::lock_guard lock(m_mutex);
        if (m_refuse > 0) {
            --m_refuse;
            return 0;
        }
        // At most m_room rows a call, as a feed with that much room takes them.
        const std::size_t taken = std::min(rowCount, m_room);
        for (std::size_t r = 0; r < taken; ++r) {
            std::string row;
            for (int i = 0; i < count; ++i) {
                const double value = cells[static_cast<std::size_t>(i) * columnStride + r];
                if (i > 0) {
                    row.push_back(' ');
                }
                row.append(std::isnan(value) ? std::string("-")
                                             : std::to_string(static_cast<int>(value)));
            }
            m_rows.push_back(row);
        }
        m_changed.notify_all();
        return taken;
    }
    // Waits until the session has told of `count` traces, then makes them
    // (as the window does). The reader may already have told of more.
    bool ServeTraces(CPlotSession& session, int count) {
        while (m_made < count) {
            std::unique_lock lock(m_mutex);
            if (!m_changed.wait_for(lock, 5s, [&] { return m_traceEvents > 0; })) {
                return false;
            }
            m_traceEvents = 0;
            lock.unlock();
            m_made += static_cast<int>(session.TakeTraceChanges().size());
        }
        session.TracesReady(count, {this});
        return true;
    }
    std::vector<std::string> Rows() {
        std::lock_guard lock(m_mutex);
        return m_rows;
    }
    int m_refuse = 0;
    std::size_t m_room = std::numeric_limits<std::size_t>::max();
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
    ui.m_room = 3; // a read's rows go in over several tries
    PlotOptions options;
    options.columns = {"1"};
    CPlotSession session(options, 32, ui);
    session.TakeTraceChanges();
    session.TracesReady(1, {&ui}); // --columns made its trace at once
    for (int i = 0; i < 4; ++i) {
        session.OnLine(std::to_string(i), false, {});
    }
    session.OnReadDone();
    EXPECT_EQ(ui.Rows(), (std::vector<std::string>{"0", "1", "2", "3"}));
}

// Rows are gathered and handed on at the end of each read, in order, a
// batch no wider than its rows: a wider row (a trace that appeared) and a
// full batch each hand on what came before.
TEST(PlotSession, RowsGoOnAtTheEndOfEachReadAndWhenTheBatchIsFull) {
    CFakeUi ui;
    PlotOptions options;
    options.columns = {"1"};
    CPlotSession session(options, 32, ui);
    session.TakeTraceChanges();
    session.TracesReady(1, {&ui});
    session.OnLine("7", false, {});
    EXPECT_TRUE(ui.Rows().empty()); // until the read is done
    session.OnReadDone();
    EXPECT_EQ(ui.Rows(), (std::vector<std::string>{"7"}));
    const std::size_t many = CPlotSession::kBatchRows + 1;
    for (std::size_t i = 0; i < many; ++i) {
        session.OnLine(std::to_string(i % 10), false, {});
    }
    EXPECT_EQ(ui.Rows().size(), 1 + CPlotSession::kBatchRows);
    session.OnReadDone();
    const std::vector<std::string> rows = ui.Rows();
    ASSERT_EQ(rows.size(), 1 + many);
    for (std::size_t i = 0; i < many; ++i) {
        ASSERT_EQ(rows[1 + i], std::to_string(i % 10)) << i;
    }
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
    std::thread reader([&] {
        session.OnLine("1", false, {});
        session.OnReadDone(); // waits for the trace
    });
    std::this_thread::sleep_for(20ms);
    session.Stop();
    reader.join();
    EXPECT_TRUE(ui.Rows().empty());
}

// Rows as text, each value to the last bit and a gap as "-".
std::string RowText(const std::vector<double>& row) {
    std::string text;
    for (const double value : row) {
        char cell[32];
        std::snprintf(cell, sizeof cell, "%.17g ", value);
        text += std::isnan(value) ? std::string("- ") : std::string(cell);
    }
    return text;
}

std::vector<std::string> RowTexts(const std::vector<std::vector<double>>& rows) {
    std::vector<std::string> texts;
    for (const std::vector<double>& row : rows) {
        texts.push_back(RowText(row));
    }
    return texts;
}

// The session takes most lines straight into its batch, past CPlotRows'
// rows, many at a time: whatever the lines, and wherever the reads end, what
// reaches the charts, and the counts, must be what CPlotRows alone makes of
// them line by line.
TEST(PlotSession, RowsTakenStraightIntoTheBatchAreTheRowsOfTheLines) {
    struct Case {
        const char* name;
        std::vector<std::string> columns;
        std::vector<std::string> rateOf;
        std::optional<double> interval;
        int maxTraces;
        std::string text;
    };
    std::string longRun;
    for (int i = 0; i < 1300; ++i) {
        longRun += i == 700 ? "b=1.5" : std::to_string(i) + " " + std::to_string(-i) + ".25";
        longRun += i % 5 == 0 ? "\r\n" : "\n";
    }
    constexpr std::size_t kMaxLine = 24; // longer lines are cut
    const std::vector<Case> cases = {
        {"a header, then a column more, then one fewer",
         {},
         {},
         {},
         32,
         "time cpu\n1 2\n  3\t4.5 \n5 6 7\n8 9 10\n11 12\n13 14 15\n16 17 18"},
        {"columns picked and ordered, one hidden",
         {"3", "1"},
         {},
         {},
         32,
         "1 2 3\n4 5 6\n7 8\n9 10 11\n"},
        {"named lines gathered between plain ones",
         {},
         {},
         {},
         32,
         "1 2\na=3\n4 5\nb=6 a=7\na=8\n9 10\n11 12\n"},
        {"a rate", {}, {"2"}, 1.0, 32, "1 10\n2 15\n3 25\n"},
        {"cut lines, words, units, commas and blanks",
         {},
         {},
         {},
         32,
         "1 2\n3                         4\n5 x\n\n6 7\n12ms 3\n-0.5 1e3\n1,2\n"
         "1.25 7\n8 9 10\n11 12\n"},
        {"more columns than the charts hold", {}, {}, {}, 2, "1 2 3\n4 5 6\n7 8\n"},
        {"the same column picked twice", {"1", "1"}, {}, {}, 32, "1 2\n3 4\n"},
        {"rows over several batches with a named line among them", {}, {}, {}, 32, longRun},
    };
    for (const Case& c : cases) {
        for (const std::size_t readSize : {std::size_t{7}, std::size_t{1} << 20}) {
            SCOPED_TRACE(std::string(c.name) + ", reads of " + std::to_string(readSize));
            CQuietTraceListener listener;
            CPlotRows rows(c.columns, c.rateOf, c.interval, c.maxTraces, listener);
            std::vector<std::string> expected;
            const auto keep = [&](int closed) {
                for (int k = 0; k < closed; ++k) {
                    expected.push_back(RowText(rows.Row(k)));
                }
            };
            const auto takeLine = [&](std::string_view line, bool cut) {
                keep(rows.TakeLine(line, cut, {}));
            };
            CLineSplitter lineByLine(kMaxLine);
            lineByLine.Feed(c.text, takeLine);
            lineByLine.Finish(takeLine);
            keep(rows.FinishInput());

            PlotOptions options;
            options.columns = c.columns;
            options.rateOf = c.rateOf;
            options.interval = c.interval;
            CImmediatePlotUi ui;
            CPlotSession session(options, c.maxTraces, ui);
            ui.m_session = &session;
            ui.OnTracesChanged(); // the traces --columns made at once
            const auto sessionLine = [&](std::string_view line, bool cut) {
                session.OnLine(line, cut, {});
            };
            const auto sessionLines = [&](std::string_view text) {
                return session.OnLines(text, kMaxLine, {});
            };
            CLineSplitter reads(kMaxLine);
            for (std::size_t at = 0; at < c.text.size(); at += readSize) {
                reads.Feed(std::string_view(c.text).substr(at, readSize), sessionLines,
                           sessionLine);
                session.OnReadDone();
            }
            reads.Finish(sessionLine);
            session.OnEnd("");

            EXPECT_EQ(RowTexts(ui.m_rows), expected);
            const PlotCaptionState counts = session.GetCounts();
            EXPECT_EQ(counts.lines, rows.GetLineCount());
            EXPECT_EQ(counts.skipped, rows.GetSkippedCount());
            EXPECT_EQ(counts.cut, rows.GetCutCount());
            EXPECT_EQ(counts.traces, rows.GetTraceCount());
        }
    }
}

} // namespace
