// quendrel-plot's window replayed on the headless backend, for the end-to-end
// test to hold the real program's screen against: the same options and input
// make the same window and charts, and a script of mouse actions, given in
// the first chart's client coordinates, acts on them as the pointer on the
// screen does. Each `shot` writes the chart's client area as a PNG, so a
// region of a screenshot can be compared with it pixel for pixel.
//
//   plot_replay ACTION... -- PROGRAM_OPTIONS...
//
//   column K          prints "column K X Y": a point inside the column that
//                     shows the step K steps before the newest
//   hover X Y         moves the pointer there and prints what is under it:
//                     "hit FIRST LAST" (the steps), then per trace "gap",
//                     "single VALUE" or "range MIN MAX LAST"; or "miss"
//   leave             moves the pointer off the window
//   wheel X Y NOTCHES turns the wheel there (positive: away from the user)
//   drag X1 Y1 X2 Y2  drags with the left button
//   shot PATH         writes the chart's client area to PATH
//
// It prints "client W H" (the chart's client size) first. The input is read
// to its end, as the program on the screen has read it, before the actions.

#include "platform/afx/afx_platform.h"
#include "platform/backend/headless_backend.h"
#include "platform/gfx/png_io.h"
#include "platform/win/window_system.h"
#include "plot/input_reader.h"
#include "plot/plot_caption.h"
#include "plot/plot_options.h"
#include "plot/plot_window.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using quendrel::backend::HeadlessBackend;

int Fail(const std::string& why) {
    std::fprintf(stderr, "plot_replay: %s\n", why.c_str());
    return 1;
}

// The pointer's wait on the screen after each action (the test's sleeps):
// time for the legend's values, the readout and the repaint.
constexpr int kSettleMs = 300;

class CReplay {
public:
    CReplay(HeadlessBackend& headless, CPlotWindow& window)
        : m_headless(headless), m_window(window), m_chart(window.GetChart(0)) {}

    POINT OnScreen(int x, int y) const {
        CPoint point(x, y);
        m_chart.ClientToScreen(&point);
        return point;
    }

    void Settle() {
        m_headless.pump();
        m_headless.advance(kSettleMs);
        m_headless.pump();
    }

    void PrintColumn(int back) const {
        CRect client;
        m_chart.GetClientRect(&client);
        // Find the column by asking HitTest along the plot's middle row.
        for (int x = client.right - 1; x >= 0; --x) {
            CStripChartCtrl::HitTestInfo info;
            const CPoint point(x, client.Height() / 2);
            if (m_chart.HitTest(point, info) &&
                info.stepsBack >= static_cast<std::uint64_t>(back)) {
                // Two pixels in from the column's end: inside it.
                std::printf("column %d %d %d\n", back, x - 2, point.y);
                return;
            }
        }
        std::printf("column %d none\n", back);
    }

    void Hover(int x, int y) {
        m_headless.mouse_move(OnScreen(x, y));
        Settle();
        CStripChartCtrl::HitTestInfo info;
        if (!m_chart.HitTest(CPoint(x, y), info)) {
            std::printf("miss\n");
            return;
        }
        std::printf("hit %llu %llu\n", static_cast<unsigned long long>(info.firstStep),
                    static_cast<unsigned long long>(info.lastStep));
        for (int t = 0; t < info.traceCount; ++t) {
            const CStripChartCtrl::TraceReading& reading = info.traces[t];
            switch (reading.kind) {
            case CStripChartCtrl::TraceReading::gap:
                std::printf("gap\n");
                break;
            case CStripChartCtrl::TraceReading::single:
                std::printf("single %.17g\n", reading.value);
                break;
            case CStripChartCtrl::TraceReading::range:
                std::printf("range %.17g %.17g %.17g\n", reading.min, reading.max, reading.value);
                break;
            }
        }
    }

    void Leave() {
        CRect frame;
        m_window.GetWindowRect(&frame);
        m_headless.mouse_move(POINT{frame.right + 20, frame.bottom + 20});
        Settle();
    }

    void Wheel(int x, int y, int notches) {
        m_headless.mouse_wheel(OnScreen(x, y), notches * WHEEL_DELTA);
        Settle();
    }

    void Drag(int x1, int y1, int x2, int y2) {
        m_headless.mouse_move(OnScreen(x1, y1));
        m_headless.mouse_down(OnScreen(x1, y1));
        m_headless.mouse_move(OnScreen(x2, y2));
        m_headless.mouse_up(OnScreen(x2, y2));
        Settle();
    }

    bool Shot(const std::string& path) const {
        const quendrel::gfx::Bitmap image = m_headless.snapshot(m_window.GetSafeHwnd());
        const CPoint origin = quendrel::win::client_origin_in_image(m_chart.GetSafeHwnd());
        CRect client;
        m_chart.GetClientRect(&client);
        quendrel::gfx::Bitmap area(client.Width(), client.Height());
        for (int y = 0; y < client.Height(); ++y) {
            for (int x = 0; x < client.Width(); ++x) {
                area.at(x, y) = image.at(origin.x + x, origin.y + y);
            }
        }
        return quendrel::gfx::write_png(area, path);
    }

private:
    HeadlessBackend& m_headless;
    CPlotWindow& m_window;
    CStripChartCtrl& m_chart;
};

// Reads the input to its end as the program does, the clock moving at a
// step's pace so that the window takes its steps as on the screen.
bool ReadToTheEnd(HeadlessBackend& headless, CPlotWindow& window) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!window.GetSession().HasEnded()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        headless.pump();
        headless.advance(17);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    for (int i = 0; i < 60; ++i) {
        headless.advance(17);
    }
    headless.pump();
    return true;
}

int Number(const std::vector<std::string>& words, std::size_t at) {
    return at < words.size() ? std::atoi(words[at].c_str()) : 0;
}

} // namespace

int main(int argc, char** argv) {
    int split = 1;
    while (split < argc && std::string(argv[split]) != "--") {
        ++split;
    }
    if (split >= argc) {
        return Fail("usage: plot_replay ACTION... -- PROGRAM_OPTIONS...");
    }
    const std::vector<std::string> actions(argv + 1, argv + split);
    // The program's options, its name first as the parser expects.
    std::vector<char*> programArgs{argv[0]};
    for (int i = split + 1; i < argc; ++i) {
        programArgs.push_back(argv[i]);
    }
    const PlotCommand command =
        ParsePlotCommand(static_cast<int>(programArgs.size()), programArgs.data());
    if (command.action != PlotCommand::Action::Run) {
        return Fail("the options do not run the program: " + command.error);
    }

    auto headless = std::make_shared<HeadlessBackend>(CSize(1600, 1200));
    CPlatform platform(argc, argv, headless);
    if (!platform.IsReady()) {
        return Fail(platform.GetError());
    }
    CInputReader reader;
    std::string error;
    if (!reader.Open(command.options.source, !command.options.exitAtEnd, error)) {
        return Fail(error);
    }
    const PlotOptions options =
        WindowOptionsForSource(command.options, reader.GetKind() == CInputReader::Kind::File);
    CPlotWindow window(options, DescribeSource(options.source), true);
    if (!window.CreatePlot(true)) {
        return Fail("cannot make the window");
    }
    window.SetReader(&reader);
    if (reader.GetKind() == CInputReader::Kind::File) {
        window.GetSession().UseLineClock();
    }
    reader.SetBatchInterval(window.ReaderGatherLimit());
    reader.Start(window.GetSession());
    if (!ReadToTheEnd(*headless, window)) {
        return Fail("the input never ended");
    }

    CReplay replay(*headless, window);
    CRect client;
    window.GetChart(0).GetClientRect(&client);
    std::printf("client %d %d\n", client.Width(), client.Height());
    for (std::size_t i = 0; i < actions.size();) {
        const std::string& action = actions[i];
        if (action == "column") {
            replay.PrintColumn(Number(actions, i + 1));
            i += 2;
        } else if (action == "hover") {
            replay.Hover(Number(actions, i + 1), Number(actions, i + 2));
            i += 3;
        } else if (action == "leave") {
            replay.Leave();
            i += 1;
        } else if (action == "wheel") {
            replay.Wheel(Number(actions, i + 1), Number(actions, i + 2), Number(actions, i + 3));
            i += 4;
        } else if (action == "drag") {
            replay.Drag(Number(actions, i + 1), Number(actions, i + 2), Number(actions, i + 3),
                        Number(actions, i + 4));
            i += 5;
        } else if (action == "shot" && i + 1 < actions.size()) {
            if (!replay.Shot(actions[i + 1])) {
                return Fail("cannot write " + actions[i + 1]);
            }
            i += 2;
        } else {
            return Fail("unknown action '" + action + "'");
        }
        std::fflush(stdout);
    }
    return 0;
}
