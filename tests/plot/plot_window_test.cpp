#include "platform/afx/afx_platform.h"
#include "platform/backend/headless_backend.h"
#include "platform/gfx/png_io.h"
#include "platform/win/window_system.h"
#include "plot/input_reader.h"
#include "plot/plot_window.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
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
    EXPECT_EQ(live->width(), 394);
    EXPECT_EQ(*live, *png);
}

INSTANTIATE_TEST_SUITE_P(Table, PlotPictureCases,
                         testing::Values(PictureCase{"short", 60, false, false},
                                         PictureCase{"longer than the png draws", 1500, false,
                                                     false},
                                         PictureCase{"stacked", 700, true, false},
                                         PictureCase{"fixed limits", 900, false, true}));

TEST_F(PlotWindowTest, KeysPauseLookBackSaveExportAndQuit) {
    PlotOptions options;
    options.source = WriteInput(Sines(2000, false));
    options.stepRate = 0;
    RunLive(options, 2000);
    CStripChartCtrl& chart = m_window->GetChart(0);
    using quendrel::win::kModControl;

    m_headless->key_press(VK_LEFT); // not paused: nothing moves
    m_headless->pump();
    EXPECT_EQ(chart.GetScrollOffset(), 0);

    chart.SetFocus(); // keys reach the window whichever chart has the focus
    m_headless->key_press(VK_SPACE);
    m_headless->pump();
    EXPECT_TRUE(chart.IsFrozen());
    m_window->SetFocus();
    EXPECT_NE(m_window->CaptionText().find("(paused)"), std::string::npos);
    m_headless->key_press(VK_LEFT);
    m_headless->pump();
    const long long small = chart.GetScrollOffset();
    EXPECT_GT(small, 0);
    m_headless->key_press(VK_PRIOR);
    m_headless->pump();
    EXPECT_GT(chart.GetScrollOffset(), small);
    const long long page = chart.GetScrollOffset();
    m_headless->key_press(VK_HOME);
    m_headless->pump();
    const long long oldest = chart.GetScrollOffset();
    EXPECT_GT(oldest, page);
    m_headless->key_press(VK_PRIOR); // held at the oldest step
    m_headless->pump();
    EXPECT_EQ(chart.GetScrollOffset(), oldest);
    m_headless->key_press(VK_END);
    m_headless->pump();
    EXPECT_EQ(chart.GetScrollOffset(), 0);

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
    EXPECT_EQ(client.Width(), 740);
    int top = 0;
    for (int c = 0; c < 2; ++c) {
        CRect rect;
        m_window->GetChart(c).GetWindowRect(&rect);
        m_window->ScreenToClient(&rect);
        EXPECT_EQ(rect, CRect(0, top, 740, (c + 1) * client.Height() / 2)) << "chart " << c;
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
