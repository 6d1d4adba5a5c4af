#include "platform/afx/afx_platform.h"
#include "platform/afx/dialog/afx_menu.h"
#include "platform/backend/headless_backend.h"
#include "platform/gfx/png_io.h"
#include "platform/win/window_system.h"
#include "plot/file_handle.h"
#include "plot/input_reader.h"
#include "plot/plot_resource.h"
#include "plot/plot_window.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using quendrel::backend::HeadlessBackend;

// A window of quendrel-plot on the headless backend, its input a file.
class PlotWindowTest : public testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/plot-window-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_dir = pattern;
        m_oldDir = fs::current_path();
        fs::current_path(m_dir); // Ctrl+S and Ctrl+E write here
    }
    void TearDown() override {
        Close();
        fs::current_path(m_oldDir);
        fs::remove_all(m_dir);
    }

    std::string WriteInput(const std::string& text) {
        const std::string path = (m_dir / "input.txt").string();
        std::ofstream(path) << text;
        return path;
    }

    void OpenPlatform() {
        m_headless = std::make_shared<HeadlessBackend>(CSize(1600, 1200));
        m_platform.emplace(0, nullptr, m_headless);
        ASSERT_TRUE(m_platform->IsReady()) << m_platform->GetError();
    }

    void Close() {
        m_window.reset();
        m_reader.reset();
        m_platform.reset();
        m_headless.reset();
    }

    // The live window, reading `options.source` on its thread, run until the
    // input has ended and the charts have taken `rows` rows each.
    void RunLive(const PlotOptions& options, std::uint64_t rows) {
        OpenPlatform();
        m_reader = std::make_unique<CInputReader>();
        std::string error;
        ASSERT_TRUE(m_reader->Open(options.source, true, error)) << error;
        m_window = std::make_unique<CPlotWindow>(options, "test", true);
        ASSERT_TRUE(m_window->CreatePlot(true));
        m_window->SetReader(m_reader.get());
        m_reader->Start(m_window->GetSession());
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        for (;;) {
            m_headless->pump();
            bool done = m_window->GetSession().HasEnded();
            for (int c = 0; c < m_window->GetChartCount(); ++c) {
                done = done && m_window->GetChart(c).GetSampleCount() >= rows;
            }
            if (done) {
                break;
            }
            ASSERT_LT(std::chrono::steady_clock::now(), deadline)
                << "the charts never took the rows";
            m_headless->advance(17);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        m_headless->pump();
    }

    // What --png draws for the same options.
    std::optional<quendrel::gfx::Bitmap> RenderPng(const PlotOptions& options) {
        OpenPlatform();
        CInputReader reader;
        std::string error;
        EXPECT_TRUE(reader.Open(options.source, false, error)) << error;
        CPlotWindow window(options, "test", false);
        EXPECT_TRUE(window.CreatePlot(false));
        reader.RunHere(window.GetSession());
        window.FlushTail();
        const std::string path = (m_dir / "png.png").string();
        EXPECT_TRUE(window.SaveChartsImage(path));
        return quendrel::gfx::read_png(path);
    }

    std::optional<quendrel::gfx::Bitmap> SaveLive() {
        const std::string path = (m_dir / "live.png").string();
        EXPECT_TRUE(m_window->SaveChartsImage(path));
        return quendrel::gfx::read_png(path);
    }

    fs::path m_dir;
    fs::path m_oldDir;
    std::shared_ptr<HeadlessBackend> m_headless;
    std::optional<CPlatform> m_platform;
    std::unique_ptr<CInputReader> m_reader;
    std::unique_ptr<CPlotWindow> m_window;
};

std::string Sines(int lines, bool header) {
    std::string text = header ? "volts,amps\n" : "";
    char line[64];
    for (int i = 0; i < lines; ++i) {
        std::snprintf(line, sizeof line, "%.4f,%.4f\n", 3 * std::sin(i / 9.0),
                      50 + 20 * std::cos(i / 23.0));
        text += line;
    }
    return text;
}

struct PictureCase {
    const char* what;
    int lines;
    bool stacked;
    bool limits;
};

void PrintTo(const PictureCase& c, std::ostream* os) {
    *os << c.what;
}

class PlotPictureCases : public PlotWindowTest, public testing::WithParamInterface<PictureCase> {};

// At one step per line, --png draws exactly what the window shows at the end
// of the same input, also when the input is longer than the rows --png draws
// (the scale following the data has settled on the newest ones by then).
TEST_P(PlotPictureCases, PngEqualsTheWindowAtTheEndOfInput) {
    const PictureCase& c = GetParam();
    PlotOptions options;
    options.source = WriteInput(Sines(c.lines, true));
    options.stepRate = 0;
    options.stacked = c.stacked;
    options.width = 400;
    options.height = 240;
    if (c.limits) {
        options.lowerLimit = -5.0;
        options.upperLimit = 80.0;
    }
    RunLive(options, static_cast<std::uint64_t>(c.lines));
    const auto live = SaveLive();
    Close();
    const auto png = RenderPng(options);
    ASSERT_TRUE(live && png);
    // --size is the chart area: the picture, stacked charts' edges and all
    // left outside it (it used to lose the charts' 6 pixels of edges).
    EXPECT_EQ(live->width(), options.width);
    EXPECT_EQ(live->height(), options.height);
    EXPECT_EQ(*live, *png);
}

INSTANTIATE_TEST_SUITE_P(Table, PlotPictureCases,
                         testing::Values(PictureCase{"short", 60, false, false},
                                         PictureCase{"longer than the png draws", 1500, false,
                                                     false},
                                         PictureCase{"stacked", 700, true, false},
                                         PictureCase{"fixed limits", 900, false, true}));

// The largest chart areas --size accepts, at its extreme shapes, fit a
// window's image with the frame and 32 stacked charts' edges around them,
// and the picture is the chart area exactly.
class PlotLargestSizeCases : public PlotWindowTest, public testing::WithParamInterface<CSize> {};

TEST_P(PlotLargestSizeCases, OpenAndDrawTheWholeChartArea) {
    std::string line;
    for (int column = 1; column <= CStripChartCtrl::kMaxTraces; ++column) {
        line += std::to_string(column) + " ";
    }
    PlotOptions options;
    options.source = WriteInput(line + "\n" + line + "\n");
    options.stacked = true;
    options.width = GetParam().cx;
    options.height = GetParam().cy;
    ASSERT_LE(std::int64_t{options.width} * options.height, plot_defaults::kMaxAreaPixels);
    const auto png = RenderPng(options);
    ASSERT_TRUE(png);
    EXPECT_EQ(png->width(), options.width);
    EXPECT_EQ(png->height(), options.height);
}

INSTANTIATE_TEST_SUITE_P(WidestAndTallest, PlotLargestSizeCases,
                         testing::Values(CSize(8000, 1875), CSize(1875, 8000)));

TEST_F(PlotWindowTest, KeysPauseLookBackSaveExportAndQuit) {
    PlotOptions options;
    options.source = WriteInput(Sines(2000, false));
    options.stepRate = 0;
    RunLive(options, 2000);
    CStripChartCtrl& chart = m_window->GetChart(0);
    using quendrel::win::kModControl;

    // Left while live pauses and looks back (it used to do nothing until
    // Space paused the chart: a live chart ignored the keys that move).
    m_headless->key_press(VK_LEFT);
    m_headless->pump();
    EXPECT_TRUE(chart.IsFrozen());
    EXPECT_NE(m_window->CaptionText().find("(paused)"), std::string::npos);
    const long long small = chart.GetScrollOffset();
    EXPECT_GT(small, 0);
    chart.SetFocus(); // keys reach the window whichever chart has the focus
    m_headless->key_press(VK_PRIOR);
    m_headless->pump();
    EXPECT_GT(chart.GetScrollOffset(), small);
    m_window->SetFocus();
    // Home shows the oldest plot width of steps, filling the plot (it used
    // to put the oldest step at the right edge, the plot empty left of it).
    m_headless->key_press(VK_HOME);
    m_headless->pump();
    const long long oldest = chart.GetScrollOffset();
    EXPECT_LT(oldest, static_cast<long long>(chart.GetHistoryCount()) - 100);
    const auto picture = SaveLive();
    ASSERT_TRUE(picture);
    const auto tracePixels = [&](int fromPercent, int toPercent) {
        int count = 0;
        for (int y = 0; y < picture->height(); ++y) {
            for (int x = picture->width() * fromPercent / 100;
                 x < picture->width() * toPercent / 100; ++x) {
                count += picture->at(x, y) == quendrel::gfx::pixel_from_colorref(RGB(255, 255, 64));
            }
        }
        return count;
    };
    EXPECT_GT(tracePixels(20, 30), 0) << "the plot's left part is empty";
    EXPECT_GT(tracePixels(90, 100), 0);
    m_headless->key_press(VK_PRIOR); // held at the oldest plot width
    m_headless->key_press(VK_LEFT);
    m_headless->pump();
    EXPECT_EQ(chart.GetScrollOffset(), oldest);
    m_headless->key_press(VK_END); // live again
    m_headless->pump();
    EXPECT_EQ(chart.GetScrollOffset(), 0);
    EXPECT_FALSE(chart.IsFrozen());
    m_headless->key_press(VK_SPACE);
    m_headless->pump();
    EXPECT_TRUE(chart.IsFrozen());

    m_headless->key_press('S', kModControl);
    m_headless->key_press('E', kModControl);
    m_headless->pump();
    std::vector<std::string> written;
    for (const auto& entry : fs::directory_iterator(m_dir)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("quendrel-plot-", 0) == 0) {
            written.push_back(entry.path().extension().string());
        }
    }
    std::sort(written.begin(), written.end());
    EXPECT_EQ(written, (std::vector<std::string>{".csv", ".png"}));
    EXPECT_NE(m_window->CaptionText().find("exported ./quendrel-plot-"), std::string::npos);

    m_headless->key_press(VK_SPACE);
    m_headless->pump();
    EXPECT_FALSE(chart.IsFrozen());

    m_headless->key_press(VK_ESCAPE);
    m_headless->pump();
    EXPECT_FALSE(::IsWindow(m_window->GetSafeHwnd()));
}

// Ctrl+E before any number came writes the header the caption counts (no
// trace, where the chart's own would name one), and a save with nowhere to
// go says why in the system's words.
TEST_F(PlotWindowTest, ExportWithNoDataAndSavesThatFail) {
    PlotOptions options;
    options.source = WriteInput("");
    RunLive(options, 0);
    EXPECT_NE(m_window->CaptionText().find("0 traces"), std::string::npos);
    m_headless->key_press('E', quendrel::win::kModControl);
    m_headless->pump();
    std::vector<fs::path> exported;
    for (const auto& entry : fs::directory_iterator(m_dir)) {
        if (entry.path().extension() == ".csv") {
            exported.push_back(entry.path());
        }
    }
    ASSERT_EQ(exported.size(), 1u);
    std::ifstream csv(exported.front());
    const std::string text((std::istreambuf_iterator<char>(csv)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "\n");

    const fs::path gone = m_dir / "gone";
    fs::create_directory(gone);
    fs::current_path(gone);
    fs::remove(gone); // the current folder is no more
    for (const char letter : {'S', 'E'}) {
        m_headless->key_press(letter, quendrel::win::kModControl);
        m_headless->pump();
        const std::string caption = m_window->CaptionText();
        EXPECT_NE(caption.find("cannot write ./quendrel-plot-"), std::string::npos) << caption;
        // The reason is the system's text for what failed: where the file
        // would go, or the file made beside it first (which one depends on
        // the file system).
        const bool saysWhy = caption.find(std::strerror(ENOENT)) != std::string::npos ||
                             caption.find(std::strerror(EPERM)) != std::string::npos;
        EXPECT_TRUE(saysWhy) << caption;
    }
    fs::current_path(m_dir);
}

// An input that gives everything it will within the first second (`cat file |`)
// is drawn again one step per line at its end: it used to stay a few steps of
// envelopes, one stroke at the right edge. One that takes longer keeps the
// steps it was drawn in, and --step-rate decides when given.
TEST_F(PlotWindowTest, ABacklogIsDrawnAgainAStepALine) {
    struct Case {
        const char* what;
        std::optional<int> stepRate;
        std::chrono::milliseconds pause; // before the last lines
        bool redrawn;
    };
    for (const Case& c :
         {Case{"all at once", std::nullopt, std::chrono::milliseconds(0), true},
          Case{"over longer than a second", std::nullopt, std::chrono::milliseconds(1300), false},
          Case{"at a rate given", 30, std::chrono::milliseconds(0), false}}) {
        SCOPED_TRACE(c.what);
        const std::string fifo = (m_dir / "fifo").string();
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
        PlotOptions options;
        options.source = fifo;
        options.stepRate = c.stepRate;
        OpenPlatform();
        m_reader = std::make_unique<CInputReader>();
        std::string error;
        ASSERT_TRUE(m_reader->Open(fifo, false, error)) << error;
        m_window = std::make_unique<CPlotWindow>(options, "test", true);
        ASSERT_TRUE(m_window->CreatePlot(true));
        m_window->SetReader(m_reader.get());
        m_reader->Start(m_window->GetSession());
        std::thread writer([&] {
            std::ofstream out(fifo);
            out << Sines(250, false) << std::flush;
            std::this_thread::sleep_for(c.pause);
            out << Sines(50, false);
        });
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!m_window->GetSession().HasEnded() || m_window->GetChart(0).GetSampleCount() < 300) {
            ASSERT_LT(std::chrono::steady_clock::now(), deadline);
            m_headless->advance(17);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        writer.join();
        m_headless->advance(17);
        const std::uint64_t steps = m_window->GetChart(0).GetStepCount();
        if (c.redrawn) {
            EXPECT_EQ(steps, 300u);
            EXPECT_EQ(m_window->GetChart(0).GetTraceCount(), 2);
        } else {
            // Not a step a line. (The steps are no longer fewer than the
            // lines: a stream stepped by the clock keeps its silences, and
            // the time after its end, as gap steps.)
            EXPECT_NE(steps, 300u);
        }
        Close();
        fs::remove(fifo);
    }
}

// The time axis and the CSV's time column read time wherever a step has a
// length, and never claim one where it has none: a file or a backlog drawn a
// step a line counts steps; --interval gives each line its seconds; a stream
// stepped by the clock has the clock's period and the wall-clock time.
TEST_F(PlotWindowTest, TimeIsShownWhereAStepHasALength) {
    struct Case {
        const char* what;
        bool file; // a regular file, as the program opens it
        bool fifo; // a stream with a pause in it, so no backlog
        std::optional<double> interval;
        CStripChartCtrl::TimeLabels labels;
        const char* header; // the CSV's first line starts so
    };
    for (const Case& c : {
             Case{"a file", true, false, std::nullopt, CStripChartCtrl::timeLabelsSpan,
                  "step,volts,"},
             Case{"a file with --interval", true, false, 0.5, CStripChartCtrl::timeLabelsRelative,
                  "step,time_s,volts,"},
             Case{"a backlog drawn again", false, false, std::nullopt,
                  CStripChartCtrl::timeLabelsSpan, "step,volts,"},
             Case{"a stream on the step clock", false, true, std::nullopt,
                  CStripChartCtrl::timeLabelsRelative, "step,time_utc,volts,"},
         }) {
        SCOPED_TRACE(c.what);
        PlotOptions options;
        options.interval = c.interval;
        std::thread writer;
        if (c.fifo) {
            options.source = (m_dir / "fifo").string();
            ASSERT_EQ(::mkfifo(options.source.c_str(), 0600), 0);
            writer = std::thread([&] {
                std::ofstream out(options.source);
                out << Sines(100, true) << std::flush;
                std::this_thread::sleep_for(std::chrono::milliseconds(1300));
                out << Sines(20, false);
            });
        } else {
            options.source = WriteInput(Sines(200, true));
        }
        options = WindowOptionsForSource(options, c.file);
        if (c.fifo) {
            // As RunLive, but the FIFO ends with its writer.
            OpenPlatform();
            m_reader = std::make_unique<CInputReader>();
            std::string error;
            ASSERT_TRUE(m_reader->Open(options.source, false, error)) << error;
            m_window = std::make_unique<CPlotWindow>(options, "test", true);
            ASSERT_TRUE(m_window->CreatePlot(true));
            m_window->SetReader(m_reader.get());
            m_reader->Start(m_window->GetSession());
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (!m_window->GetSession().HasEnded() ||
                   m_window->GetChart(0).GetSampleCount() < 120) {
                ASSERT_LT(std::chrono::steady_clock::now(), deadline);
                m_headless->advance(17);
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            writer.join();
        } else {
            RunLive(options, 200);
        }
        // A few steps of the clock, so the charts hear the time.
        for (int i = 0; i < 30; ++i) {
            m_headless->advance(17);
            m_headless->pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        CStripChartCtrl& chart = m_window->GetChart(0);
        EXPECT_EQ(chart.GetTimeLabels(), c.labels);
        const std::vector<std::string> written =
            m_window->ExportChartsHistory((m_dir / "out.csv").string());
        ASSERT_EQ(written.size(), 1u);
        std::string header;
        std::getline(std::ifstream(written.front()), header);
        EXPECT_EQ(header.rfind(c.header, 0), 0u) << header;
        Close();
        fs::remove(m_dir / "fifo");
        fs::remove(m_dir / "out.csv");
    }
}

// Stacked charts whose labels differ in width have one left edge and one plot
// width: the frame's top side starts and ends at the same columns in each.
TEST_F(PlotWindowTest, StackedChartsShareOneLeftEdge) {
    std::string input = "small,large\n";
    for (int i = 0; i < 100; ++i) {
        input += std::to_string(0.001 * (i % 7)) + "," + std::to_string(100000 + 3000 * i) + "\n";
    }
    PlotOptions options;
    options.source = WriteInput(input);
    options.stacked = true;
    options.stepRate = 0;
    RunLive(options, 100);
    ASSERT_EQ(m_window->GetChartCount(), 2);
    const auto saved = SaveLive();
    ASSERT_TRUE(saved);
    const auto frameTop = [&](int top, int bottom) {
        // The longest run of the scale colour in a row of this chart's band.
        std::pair<int, int> longest{0, 0}; // start, length
        for (int y = top; y < bottom; ++y) {
            for (int x = 0, run = 0; x < saved->width(); ++x) {
                const bool scale = quendrel::gfx::colorref_from_pixel(saved->at(x, y)) ==
                                   plot_defaults::kScaleColor;
                run = scale ? run + 1 : 0;
                if (run > longest.second) {
                    longest = {x - run + 1, run};
                }
            }
        }
        return longest;
    };
    const int half = saved->height() / 2;
    EXPECT_EQ(frameTop(0, half), frameTop(half, saved->height()));
}

// The middle of a chart's plot, on the screen.
POINT MiddleOf(CStripChartCtrl& chart) {
    CRect rect;
    chart.GetWindowRect(&rect);
    return POINT{rect.left + rect.Width() / 2, rect.top + rect.Height() / 2};
}

// Stacked charts keep one zoom and one view: the zoom keys, the wheel over
// either chart and a drag in one act on both, and a drag pauses the window.
// The window's own keys still work once a click gave a chart the focus.
TEST_F(PlotWindowTest, ZoomKeysWheelAndDragActOnEveryChart) {
    PlotOptions options;
    options.source = WriteInput(Sines(2000, true));
    options.stacked = true;
    options.stepRate = 0;
    RunLive(options, 2000);
    ASSERT_EQ(m_window->GetChartCount(), 2);
    CStripChartCtrl& top = m_window->GetChart(0);
    CStripChartCtrl& bottom = m_window->GetChart(1);
    const auto zooms = [&] { return std::vector<std::uint64_t>{top.GetZoom(), bottom.GetZoom()}; };
    using Zooms = std::vector<std::uint64_t>;

    struct KeyCase {
        const char* typed;
        std::uint64_t zoom;
    };
    for (const KeyCase& c : {KeyCase{"-", 2}, KeyCase{"-", 5}, KeyCase{"+", 2}, KeyCase{"0", 1}}) {
        m_headless->type_text(c.typed);
        m_headless->pump();
        EXPECT_EQ(zooms(), (Zooms{c.zoom, c.zoom})) << "after " << c.typed;
    }
    EXPECT_FALSE(top.IsFrozen()) << "zooming keeps a live chart live";

    // The window has the focus, not a chart: the wheel still zooms the chart
    // under the pointer, and the other with it.
    m_headless->mouse_wheel(MiddleOf(bottom), -WHEEL_DELTA); // towards the user: out
    m_headless->pump();
    EXPECT_EQ(zooms(), (Zooms{2, 2}));
    m_headless->mouse_wheel(MiddleOf(top), WHEEL_DELTA);
    m_headless->pump();
    EXPECT_EQ(zooms(), (Zooms{1, 1}));

    // A drag right looks back in time in both charts and pauses.
    const POINT from = MiddleOf(top);
    m_headless->mouse_down(from);
    m_headless->mouse_move(POINT{from.x + 120, from.y});
    m_headless->mouse_up(POINT{from.x + 120, from.y});
    m_headless->pump();
    EXPECT_TRUE(top.IsFrozen());
    EXPECT_TRUE(bottom.IsFrozen());
    EXPECT_GT(top.GetScrollOffset(), 0);
    EXPECT_EQ(bottom.GetScrollOffset(), top.GetScrollOffset());
    EXPECT_NE(m_window->CaptionText().find("(paused)"), std::string::npos);
    EXPECT_EQ(::GetFocus(), top.GetSafeHwnd()) << "the click gives the chart the focus";

    // Over a chart `-` zooms around the pointer; both charts follow.
    m_headless->type_text("-");
    m_headless->pump();
    EXPECT_EQ(zooms(), (Zooms{2, 2}));
    EXPECT_EQ(bottom.GetScrollOffset(), top.GetScrollOffset());

    // The chart with the focus hands Space and Escape to the window.
    m_headless->key_press(VK_SPACE);
    m_headless->pump();
    EXPECT_FALSE(top.IsFrozen());
    EXPECT_FALSE(bottom.IsFrozen());
    EXPECT_EQ(m_window->CaptionText().find("(paused)"), std::string::npos);
    m_headless->key_press(VK_ESCAPE);
    m_headless->pump();
    EXPECT_FALSE(::IsWindow(m_window->GetSafeHwnd()));
}

// Hovering a plot shows the readout over it; leaving the window hides it.
TEST_F(PlotWindowTest, HoverShowsTheReadoutAndLeavingHidesIt) {
    PlotOptions options;
    options.source = WriteInput(Sines(500, false));
    options.stepRate = 0;
    RunLive(options, 500);
    CStripChartCtrl& chart = m_window->GetChart(0);
    const POINT middle = MiddleOf(chart);
    m_headless->mouse_move(middle);
    m_headless->pump();
    EXPECT_TRUE(chart.IsReadoutShown());
    EXPECT_FALSE(chart.IsFrozen()) << "hovering does not pause";
    CRect frame;
    m_window->GetWindowRect(&frame);
    m_headless->mouse_move(POINT{frame.right + 20, frame.bottom + 20});
    m_headless->pump();
    EXPECT_FALSE(chart.IsReadoutShown());
}

// The window menu lists the keys, and each of its items does what its key does.
TEST_F(PlotWindowTest, TheWindowMenuListsTheKeysAndActsOnThem) {
    PlotOptions options;
    options.source = WriteInput(Sines(500, false));
    options.stepRate = 0;
    RunLive(options, 500);
    CMenu* menu = m_window->GetSystemMenu(FALSE);
    ASSERT_NE(menu, nullptr);
    std::string items;
    for (UINT i = 0; i < menu->GetMenuItemCount(); ++i) {
        CString text;
        menu->GetMenuString(i, text, MF_BYPOSITION);
        items += text.str() + "\n";
    }
    for (const char* key :
         {"\tSpace", "\tLeft", "\tRight", "\tPage Up", "\tPage Down", "\tHome", "\tEnd", "\tCtrl+S",
          "\tCtrl+E", "\t+", "\t-", "\t0", "\tHover", "\tWheel", "\tDrag"}) {
        EXPECT_NE(items.find(key), std::string::npos) << key << " in\n" << items;
    }
    CStripChartCtrl& chart = m_window->GetChart(0);
    m_window->SendMessage(WM_SYSCOMMAND, IDM_PLOT_PAGE_BACK, 0);
    EXPECT_TRUE(chart.IsFrozen());
    EXPECT_GT(chart.GetScrollOffset(), 0);
    m_window->SendMessage(WM_SYSCOMMAND, IDM_PLOT_LIVE, 0);
    EXPECT_FALSE(chart.IsFrozen());
}

// A reader that gathers a trickle until it is asked is asked by the window's
// messages (each step brings one), so its lines reach the charts every step.
TEST_F(PlotWindowTest, TheWindowsMessagesNudgeAGatheringReader) {
    const std::string fifo = (m_dir / "fifo").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    PlotOptions options;
    options.source = fifo;
    options.columns = {"1"}; // the trace exists from the start
    OpenPlatform();
    m_reader = std::make_unique<CInputReader>();
    std::string error;
    ASSERT_TRUE(m_reader->Open(fifo, true, error)) << error;
    m_window = std::make_unique<CPlotWindow>(options, "test", true);
    ASSERT_TRUE(m_window->CreatePlot(true));
    EXPECT_EQ(m_window->ReaderGatherLimit(), std::chrono::milliseconds(33)); // two steps
    m_window->SetReader(m_reader.get());
    m_reader->SetBatchInterval(std::chrono::hours(1));
    m_reader->Start(m_window->GetSession());
    const auto waitForLines = [&](std::uint64_t lines) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (m_window->GetSession().GetCounts().lines < lines) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    };
    std::ofstream writer(fifo);
    writer << "1\n" << std::flush;
    ASSERT_TRUE(waitForLines(1));
    writer << "2\n" << std::flush; // gathered until a message comes
    MSG msg{};
    msg.hwnd = m_window->GetSafeHwnd();
    msg.message = WM_NULL;
    m_window->PreTranslateMessage(&msg);
    EXPECT_TRUE(waitForLines(2));
}

// A reader faster than the charts waits while a feed is full; the rows it
// waited with all reach the charts, so none of them counts as refused.
TEST_F(PlotWindowTest, AFullFeedHoldsTheReaderUpAndRefusesNothing) {
    constexpr std::uint64_t kLines = 40000; // more than two feeds hold
    std::string text;
    for (std::uint64_t i = 0; i < kLines; ++i) {
        text += std::to_string(i % 100) + "\n";
    }
    PlotOptions options;
    options.source = WriteInput(text);
    options.columns = {"1"}; // the trace exists from the start
    OpenPlatform();
    m_reader = std::make_unique<CInputReader>();
    std::string error;
    ASSERT_TRUE(m_reader->Open(options.source, true, error)) << error;
    m_window = std::make_unique<CPlotWindow>(options, "test", true);
    ASSERT_TRUE(m_window->CreatePlot(true));
    m_window->SetReader(m_reader.get());
    m_reader->Start(m_window->GetSession());
    // The UI is busy for a while: the feed fills and the reader waits.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!m_window->GetSession().HasEnded() || m_window->GetChart(0).GetSampleCount() < kLines) {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the charts never took the rows";
        m_headless->pump();
        m_headless->advance(17);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(m_window->GetChart(0).GetSampleCount(), kLines);
    EXPECT_EQ(m_window->GetRefusedCount(), 0u);
}

class PlotQuitCases : public PlotWindowTest, public testing::WithParamInterface<int> {};

// Escape, Ctrl+Q and the close box each end the window and its loop.
TEST_P(PlotQuitCases, EndTheWindow) {
    PlotOptions options;
    options.source = WriteInput("1\n2\n");
    RunLive(options, 2);
    const HWND hwnd = m_window->GetSafeHwnd();
    switch (GetParam()) {
    case 0:
        m_headless->key_press(VK_ESCAPE);
        break;
    case 1:
        m_headless->key_press('Q', quendrel::win::kModControl);
        break;
    default:
        m_headless->desktop_close(hwnd);
        break;
    }
    m_headless->pump();
    EXPECT_FALSE(::IsWindow(hwnd));
    MSG msg{};
    EXPECT_FALSE(::GetMessage(&msg, nullptr, 0, 0)) << "WM_QUIT ends the loop";
}

INSTANTIATE_TEST_SUITE_P(EscapeCtrlQAndCloseBox, PlotQuitCases, testing::Values(0, 1, 2));

// The same while standard input is a pipe that went quiet after a line: the
// window ends at once, the reader with it, though the pipe stays open (its
// descriptor is blocking, as a shell's pipe is).
class PlotQuitQuietInputCases : public PlotWindowTest, public testing::WithParamInterface<bool> {};

TEST_P(PlotQuitQuietInputCases, EndsAtOnce) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    CFileHandle readEnd(ends[0]);
    CFileHandle writeEnd(ends[1]);
    CFileHandle savedInput(::dup(STDIN_FILENO));
    ASSERT_EQ(::dup2(readEnd.Get(), STDIN_FILENO), STDIN_FILENO);
    OpenPlatform();
    m_reader = std::make_unique<CInputReader>();
    std::string error;
    const bool opened = m_reader->Open("-", true, error);
    ::dup2(savedInput.Get(), STDIN_FILENO);
    ASSERT_TRUE(opened) << error;
    PlotOptions options;
    m_window = std::make_unique<CPlotWindow>(options, "test", true);
    ASSERT_TRUE(m_window->CreatePlot(true));
    m_window->SetReader(m_reader.get());
    m_reader->SetBatchInterval(m_window->ReaderGatherLimit());
    m_reader->Start(m_window->GetSession());
    ASSERT_EQ(::write(writeEnd.Get(), "1\n", 2), 2);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (m_window->GetSession().GetCounts().lines < 1) {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline);
        m_headless->pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The trace is made and the reader goes back to the pipe, which is quiet.
    while (m_window->GetChart(0).GetSampleCount() < 1) {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline);
        m_headless->advance(17);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const HWND hwnd = m_window->GetSafeHwnd();
    const auto start = std::chrono::steady_clock::now();
    if (GetParam()) {
        m_headless->key_press(VK_ESCAPE);
    } else {
        m_headless->desktop_close(hwnd);
    }
    m_headless->pump();
    EXPECT_FALSE(::IsWindow(hwnd));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
}

INSTANTIATE_TEST_SUITE_P(EscapeAndCloseBox, PlotQuitQuietInputCases, testing::Bool());

// The window is sized by the program (MoveWindow) or as a person does it,
// by dragging its bottom-right corner.
class PlotResizeCases : public PlotWindowTest, public testing::WithParamInterface<bool> {};

TEST_P(PlotResizeCases, ChartsFollowTheWindowsSize) {
    PlotOptions options;
    options.source = WriteInput("a b\n1 2\n3 4\n");
    options.stacked = true;
    RunLive(options, 2);
    ASSERT_EQ(m_window->GetChartCount(), 2);
    CRect frame;
    m_window->GetWindowRect(&frame);
    if (GetParam()) {
        m_headless->mouse_down(POINT{frame.right - 1, frame.bottom - 1});
        m_headless->mouse_move(POINT{frame.right + 99, frame.bottom + 59});
        m_headless->mouse_up(POINT{frame.right + 99, frame.bottom + 59});
    } else {
        m_window->MoveWindow(frame.left, frame.top, frame.Width() + 100, frame.Height() + 60);
    }
    m_headless->pump();
    CRect client;
    m_window->GetClientRect(&client);
    EXPECT_EQ(client.Width(), 746); // 640 of chart area, its edges, and the 100 dragged
    int top = 0;
    for (int c = 0; c < 2; ++c) {
        CRect rect;
        m_window->GetChart(c).GetWindowRect(&rect);
        m_window->ScreenToClient(&rect);
        EXPECT_EQ(rect, CRect(0, top, 746, (c + 1) * client.Height() / 2)) << "chart " << c;
        top = rect.bottom;
        EXPECT_EQ(m_window->GetChart(c).GetTraceName(0), CString(c == 0 ? "a" : "b"));
    }
}

INSTANTIATE_TEST_SUITE_P(ByProgramAndByBorder, PlotResizeCases, testing::Bool());

} // namespace

// A chart that cannot be made: the window says which and fails, first chart
// or a later one of --stacked.
class CChartThatCannotBeMade : public CStripChartCtrl {
public:
    BOOL Create(DWORD, const RECT&, CWnd*, UINT) override { return FALSE; }
};

class CPlotWindowFailingChart : public CPlotWindow {
public:
    CPlotWindowFailingChart(const PlotOptions& options, int failing)
        : CPlotWindow(options, "test", false), m_failing(failing) {}

protected:
    std::unique_ptr<CStripChartCtrl> MakeChart() const override {
        if (++m_made == m_failing) {
            return std::make_unique<CChartThatCannotBeMade>();
        }
        return std::make_unique<CStripChartCtrl>();
    }

private:
    int m_failing;
    mutable int m_made = 0;
};

TEST_F(PlotWindowTest, AChartThatCannotBeMadeIsNamedAndFailsThePlot) {
    OpenPlatform();
    PlotOptions options;
    options.source = WriteInput("a,b,c\n1,2,3\n4,5,6\n");
    options.stepRate = 0;
    options.stacked = true;
    options.width = 400;
    options.height = 300;
    {
        testing::internal::CaptureStderr();
        CPlotWindowFailingChart window(options, 1);
        EXPECT_FALSE(window.CreatePlot(false));
        EXPECT_TRUE(window.HasFailed());
        const std::string heard = testing::internal::GetCapturedStderr();
        EXPECT_NE(heard.find("cannot make chart 1 ("), std::string::npos) << heard;
    }
    {
        CInputReader reader;
        std::string error;
        ASSERT_TRUE(reader.Open(options.source, false, error)) << error;
        testing::internal::CaptureStderr();
        CPlotWindowFailingChart window(options, 2);
        ASSERT_TRUE(window.CreatePlot(false));
        reader.RunHere(window.GetSession());
        const std::string heard = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(window.HasFailed());
        EXPECT_NE(heard.find("cannot make chart 2 ("), std::string::npos) << heard;
        EXPECT_EQ(window.GetSafeHwnd(), nullptr) << "the window closes";
        EXPECT_EQ(window.GetChartCount(), 1);
    }
}

// Without --step-rate a stream's step rate follows the pace of its lines, on
// the loop's clock: a slow source is drawn as a line, not as dots a plot
// apart. A silence changes nothing, and a rate given is kept.
TEST_F(PlotWindowTest, TheStepRateFollowsTheSourcesPace) {
    struct Case {
        const char* what;
        int linesPerSecond;
        std::optional<int> stepRate;
        double rate; // after 10 s
    };
    for (const Case& c : {Case{"a line a second", 1, std::nullopt, 1.0},
                          Case{"five lines a second", 5, std::nullopt, 5.0},
                          Case{"a thousand lines a second", 1000, std::nullopt, 60.0},
                          Case{"a rate given", 1, 30, 30.0}}) {
        SCOPED_TRACE(c.what);
        const std::string fifo = (m_dir / "fifo").string();
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
        PlotOptions options;
        options.source = fifo;
        options.columns = {"1"}; // the trace exists from the start
        options.stepRate = c.stepRate;
        OpenPlatform();
        m_reader = std::make_unique<CInputReader>();
        std::string error;
        ASSERT_TRUE(m_reader->Open(fifo, true, error)) << error;
        m_window = std::make_unique<CPlotWindow>(options, "test", true);
        ASSERT_TRUE(m_window->CreatePlot(true));
        m_window->SetReader(m_reader.get());
        m_reader->Start(m_window->GetSession());
        std::ofstream writer(fifo);
        std::uint64_t written = 0;
        // Lines at the case's pace for `seconds` of the loop's clock (none
        // for a silence), each taken by the chart before the clock moves on.
        const auto run = [&](double seconds, bool silent) {
            const int ticks = static_cast<int>(seconds * 1000.0 / 10.0);
            double due = 0.0;
            for (int tick = 0; tick < ticks; ++tick, due -= 10.0) {
                for (; !silent && due <= 0.0; due += 1000.0 / c.linesPerSecond) {
                    writer << (written % 7) << "\n";
                    ++written;
                }
                writer << std::flush;
                const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
                // The caption counts a line when it is read, the feed takes
                // its row at the end of the read: wait for both.
                while (m_window->GetSession().GetCounts().lines < written ||
                       m_window->GetPushedCount() < written) {
                    ASSERT_LT(std::chrono::steady_clock::now(), deadline);
                    m_reader->Nudge();
                    std::this_thread::sleep_for(std::chrono::microseconds(200));
                }
                m_headless->advance(10);
            }
        };
        CStripChartCtrl& first = m_window->GetChart(0);
        EXPECT_EQ(first.GetStepRate(), c.stepRate ? *c.stepRate : 60.0);
        run(10.0, false);
        EXPECT_DOUBLE_EQ(m_window->GetChart(0).GetStepRate(), c.rate);
        run(30.0, true);
        run(5.0, false);
        CStripChartCtrl& chart = m_window->GetChart(0);
        EXPECT_DOUBLE_EQ(chart.GetStepRate(), c.rate);
        // The history holds steps of the rate in force: the newest 5 s of
        // lines (a step each at the followed rate) and the silence before.
        if (c.linesPerSecond <= 5) {
            EXPECT_NEAR(static_cast<double>(chart.GetHistoryCount()), 45.0 * c.rate,
                        3.0 * c.rate + 2.0);
        }
        writer.close();
        Close();
        fs::remove(fifo);
    }
}
