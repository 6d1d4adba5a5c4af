#include "plot/plot_window.h"

#include "platform/afx/afx_whole_file.h"
#include "platform/afx/dialog/afx_menu.h"
#include "platform/res/win_resources.h"
#include "plot/held_signals.h"
#include "plot/input_reader.h"
#include "plot/plot_about_box.h"
#include "plot/plot_caption.h"
#include "plot/plot_resource.h"
#include "plot/read_pacer.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>
#include <mutex>

namespace {

// A style the framework's headers do not name.
constexpr DWORD kOverlappedWindow =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;

// Messages the reader's thread posts.
constexpr UINT kTracesChangedMessage = WM_USER + 0x100;
constexpr UINT kInputEndedMessage = WM_USER + 0x101;

constexpr UINT_PTR kCaptionTimer = 1;
constexpr UINT kCaptionMs = 1000; // counts once a second: each change redraws the frame
constexpr UINT_PTR kExitTimer = 2;
constexpr UINT kExitCheckMs = 50;
constexpr auto kNoteTime = std::chrono::seconds(3);
// The chart's step clock never ticks faster than this.
constexpr double kShortestStepMs = 10.0;
// How often the charts hear the wall-clock time of their newest step.
constexpr auto kTellTimeEvery = std::chrono::milliseconds(250);
// An input that has given all it will within this long after the start is a
// backlog, drawn again one step per line at its end.
constexpr auto kBacklogTime = std::chrono::seconds(1);

// Rows each feed holds: at 1,000 lines a second, several seconds of them.
constexpr std::size_t kFeedCapacity = 16384;
// With --listen: a network stream may bring 1,000,000 lines a second, which
// is over 16,000 rows a step; this holds about four steps of them, so a late
// step does not hold the input up.
constexpr std::size_t kNetworkFeedCapacity = 65536;

// Trace colours after those --colors gives: bright on the default navy.
constexpr COLORREF kPalette[] = {
    RGB(255, 255, 0),   RGB(0, 255, 128),   RGB(255, 96, 96), RGB(0, 224, 255),
    RGB(255, 128, 255), RGB(255, 255, 255), RGB(255, 160, 0), RGB(160, 160, 255),
};

// Control characters that Ctrl with a letter types.
constexpr UINT ControlOf(char letter) {
    return static_cast<UINT>(letter - 'A' + 1);
}

// The keys, as the window menu lists them: each item does what its key does
// (a virtual key, or the control character of a Ctrl+letter).
struct KeyCommand {
    UINT command;
    const char* text;
    UINT virtualKey;
    UINT controlChar;
};
constexpr KeyCommand kKeyCommands[] = {
    {IDM_PLOT_PAUSE, "&Pause or resume\tSpace", VK_SPACE, 0},
    {IDM_PLOT_BACK, "&Back\tLeft", VK_LEFT, 0},
    {IDM_PLOT_FORWARD, "&Forward\tRight", VK_RIGHT, 0},
    {IDM_PLOT_PAGE_BACK, "A plot width back\tPage Up", VK_PRIOR, 0},
    {IDM_PLOT_PAGE_FORWARD, "A plot width forward\tPage Down", VK_NEXT, 0},
    {IDM_PLOT_OLDEST, "&Oldest steps\tHome", VK_HOME, 0},
    {IDM_PLOT_LIVE, "&Live\tEnd", VK_END, 0},
    {IDM_PLOT_SAVE, "&Save the picture\tCtrl+S", 0, ControlOf('S')},
    {IDM_PLOT_EXPORT, "&Export the history\tCtrl+E", 0, ControlOf('E')},
    {IDM_PLOT_ZOOM_IN, "&Zoom in\t+", 0, '+'},
    {IDM_PLOT_ZOOM_OUT, "Zoom o&ut\t-", 0, '-'},
    {IDM_PLOT_ZOOM_RESET, "&Reset the zoom\t0", 0, '0'},
};

// What the mouse does, listed under the keys.
struct MouseAction {
    UINT command;
    const char* text;
};
constexpr MouseAction kMouseActions[] = {
    {IDM_PLOT_MOUSE_HOVER, "Read the values\tHover"},
    {IDM_PLOT_MOUSE_WHEEL, "Zoom around the pointer\tWheel"},
    {IDM_PLOT_MOUSE_DRAG, "Pan and pause\tDrag"},
};

// Counts a loop of the window menu (or of the keyboard move) while it runs.
class CWindowMenuOpen {
public:
    explicit CWindowMenuOpen(int& loops) : m_loops(loops) { ++m_loops; }
    ~CWindowMenuOpen() { --m_loops; }
    CWindowMenuOpen(const CWindowMenuOpen&) = delete;
    CWindowMenuOpen& operator=(const CWindowMenuOpen&) = delete;

private:
    int& m_loops;
};

// How much a zoom key changes the steps per column.
constexpr double kKeyZoomIn = 0.5;
constexpr double kKeyZoomOut = 2.0;

// "quendrel-plot-20261222-074501.png" in the current folder, not yet taken.
std::string TimestampedName(const char* extension) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::string name = std::string("./quendrel-plot-") + stamp;
    std::string path = name + extension;
    for (int n = 2; std::filesystem::exists(path); ++n) {
        path = name + "-" + std::to_string(n) + extension;
    }
    return path;
}

} // namespace

// What came within the first second, for drawing again one step per row
// when that was the whole input (a backlog has no timing to keep): the
// newest rows, as many as the history holds, kept as they came. Past the
// first second it lets go of them and keeps nothing more.
class CPlotWindow::CBacklog {
public:
    CBacklog(std::chrono::steady_clock::time_point until, std::size_t capacity)
        : m_until(until), m_capacity(capacity) {}
    // The reader's thread: `rowCount` rows by column, as an outlet is given them.
    void Keep(const double* cells, std::size_t rowCount, std::size_t columnStride, int count) {
        if (!m_keeping.load(std::memory_order_relaxed)) {
            return;
        }
        const std::lock_guard lock(m_mutex);
        if (std::chrono::steady_clock::now() > m_until) {
            m_keeping.store(false, std::memory_order_relaxed);
            m_rows = {};
            return;
        }
        for (std::size_t r = 0; r < rowCount; ++r) {
            Row row(static_cast<std::size_t>(count));
            for (int i = 0; i < count; ++i) {
                row[static_cast<std::size_t>(i)] =
                    cells[static_cast<std::size_t>(i) * columnStride + r];
            }
            if (m_rows.size() < m_capacity) {
                m_rows.push_back(std::move(row));
            } else {
                m_rows[m_next] = std::move(row);
                m_next = m_next + 1 == m_capacity ? 0 : m_next + 1;
            }
        }
    }
    // The UI thread, once the input has ended: whether every row came
    // within the first second, and each row kept, oldest first.
    template <typename Each> bool ForEachRow(Each&& each) const {
        const std::lock_guard lock(m_mutex);
        if (!m_keeping.load(std::memory_order_relaxed)) {
            return false;
        }
        for (std::size_t n = 0; n < m_rows.size(); ++n) {
            const Row& row = m_rows[(m_next + n) % m_rows.size()];
            each(row.data(), static_cast<int>(row.size()));
        }
        return true;
    }
    bool IsKeeping() const { return m_keeping.load(std::memory_order_relaxed); }

private:
    using Row = std::vector<double>;
    const std::chrono::steady_clock::time_point m_until;
    const std::size_t m_capacity;
    std::atomic<bool> m_keeping{true};
    mutable std::mutex m_mutex;
    std::vector<Row> m_rows; // under m_mutex; a ring once full
    std::size_t m_next = 0;  // the oldest row once full
};

// Hands rows from the session to one feed, and to the backlog while it keeps.
class CPlotWindow::CFeedOutlet : public CPlotSession::COutlet {
public:
    CFeedOutlet(CSampleFeed& feed, CBacklog* backlog) : m_feed(feed), m_backlog(backlog) {}
    std::size_t Push(const double* cells, std::size_t rowCount, std::size_t columnStride,
                     int count) override {
        // Rows the feed has no room for yet are not refused: the session
        // pushes them again.
        const std::size_t taken = m_feed.PushRows(cells, rowCount, columnStride, count);
        if (m_backlog && taken > 0) {
            m_backlog->Keep(cells, taken, columnStride, count);
        }
        return taken;
    }

private:
    CSampleFeed& m_feed;
    CBacklog* m_backlog; // null when the charts step a line each anyway
};

// Keeps the newest rows for --png, as many as `capacity`; a row holds the
// values of the traces known when it came, the later traces are gaps in it.
class CPlotWindow::CTailOutlet : public CPlotSession::COutlet {
public:
    CTailOutlet(int width, std::size_t capacity)
        : m_width(width), m_capacity(capacity), m_cells(static_cast<std::size_t>(width) * capacity),
          m_counts(capacity, 0) {}
    std::size_t Push(const double* cells, std::size_t rowCount, std::size_t columnStride,
                     int count) override {
        const int kept = std::min(count, m_width);
        for (std::size_t r = 0; r < rowCount; ++r) {
            const std::size_t slot = m_next;
            m_next = m_next + 1 == m_capacity ? 0 : m_next + 1; // no division per row
            double* cell = &m_cells[slot * static_cast<std::size_t>(m_width)];
            for (int i = 0; i < kept; ++i) {
                cell[i] = cells[static_cast<std::size_t>(i) * columnStride + r];
            }
            m_counts[slot] = kept;
        }
        m_total += rowCount;
        return rowCount;
    }
    // Calls `row(values, count)` for each row kept, oldest first.
    template <typename Row> void ForEachRow(Row&& row) const {
        const std::uint64_t first = m_total > m_capacity ? m_total - m_capacity : 0;
        for (std::uint64_t n = first; n < m_total; ++n) {
            const std::size_t slot = static_cast<std::size_t>(n % m_capacity);
            row(&m_cells[slot * static_cast<std::size_t>(m_width)], m_counts[slot]);
        }
    }

private:
    int m_width;
    std::size_t m_capacity;
    std::vector<double> m_cells;
    std::vector<int> m_counts;
    std::size_t m_next = 0;
    std::uint64_t m_total = 0;
};

CPlotWindow::CPlotWindow(const PlotOptions& options, std::string sourceName, bool live)
    : m_options(options), m_sourceName(std::move(sourceName)), m_live(live),
      m_backlogUntil(std::chrono::steady_clock::now() + kBacklogTime),
      m_session(options, CStripChartCtrl::kMaxTraces, *this) {}

CPlotWindow::~CPlotWindow() {
    // The reader pushes into the feeds below: it goes first.
    m_session.Stop();
    if (m_reader) {
        m_reader->Stop();
    }
}

BEGIN_MESSAGE_MAP(CPlotWindow, CWnd)
ON_WM_SIZE()
ON_WM_TIMER()
ON_WM_DESTROY()
ON_WM_SYSCOMMAND()
ON_WM_ERASEBKGND()
ON_WM_KEYDOWN()
ON_WM_CHAR()
ON_MESSAGE(kTracesChangedMessage, OnTracesChangedMessage)
ON_MESSAGE(kInputEndedMessage, OnInputEndedMessage)
END_MESSAGE_MAP()

BOOL CPlotWindow::CreatePlot(bool visible) {
    const HICON icon =
        ::LoadIconA(AfxFindResourceHandle(MAKEINTRESOURCE(IDI_PLOT_ICON), RT_GROUP_ICON),
                    MAKEINTRESOURCE(IDI_PLOT_ICON));
    const LPCSTR windowClass = AfxRegisterWndClass(0, nullptr, nullptr, icon);
    CRect frame(0, 0, m_options.width, m_options.height);
    ::AdjustWindowRectEx(&frame, kOverlappedWindow, FALSE, 0);
    if (!CreateEx(0, windowClass, "quendrel-plot", kOverlappedWindow, CW_USEDEFAULT, CW_USEDEFAULT,
                  frame.Width(), frame.Height(), nullptr, nullptr)) {
        return FALSE;
    }
    if (CMenu* menu = GetSystemMenu(FALSE)) {
        menu->AppendMenu(MF_SEPARATOR, 0, nullptr);
        for (const KeyCommand& key : kKeyCommands) {
            menu->AppendMenu(MF_STRING, key.command, key.text);
        }
        menu->AppendMenu(MF_SEPARATOR, 0, nullptr);
        for (const MouseAction& action : kMouseActions) {
            menu->AppendMenu(MF_STRING | MF_GRAYED, action.command, action.text);
        }
        menu->AppendMenu(MF_SEPARATOR, 0, nullptr);
        menu->AppendMenu(MF_STRING, IDM_PLOT_ABOUT, "&About quendrel-plot...");
    }
    if (AddChart() == nullptr) {
        return FALSE;
    }
    ApplyTraceChanges(); // traces --columns picks exist from the start
    UpdateCaption();
    SetTimer(kCaptionTimer, kCaptionMs);
    if (visible) {
        ShowWindow(SW_SHOW);
        UpdateWindow();
        SetFocus();
    }
    return TRUE;
}

COLORREF CPlotWindow::ColorOf(int trace) const {
    const auto index = static_cast<std::size_t>(trace);
    if (index < m_options.traceColors.size()) {
        return m_options.traceColors[index];
    }
    return kPalette[(index - m_options.traceColors.size()) % std::size(kPalette)];
}

double CPlotWindow::LiveStepRate() const {
    // With --interval each line is a step of that length; otherwise the
    // chart steps at its own rate and shows each step's envelope: the rate
    // given, or the one that follows the source's pace.
    if (!m_live) {
        return 0.0;
    }
    if (m_options.stepRate) {
        return *m_options.stepRate;
    }
    return m_options.interval ? 0.0 : m_rateFollower.GetRate();
}

double CPlotWindow::StepSeconds(ChartSteps steps) const {
    const double rate = steps == ChartSteps::asTheyCome ? LiveStepRate() : 0.0;
    if (rate > 0.0) {
        // The step clock's own period: whole milliseconds, as the chart's
        // timer keeps it, so that the axis and the idle steps agree.
        return std::max(kShortestStepMs, std::round(1000.0 / rate)) / 1000.0;
    }
    // A step a line: a line is --interval long, or of no known length.
    return m_options.interval ? *m_options.interval : 0.0;
}

void CPlotWindow::SetUpChart(CStripChartCtrl& chart, ChartSteps steps) {
    // Every setting first, then what depends on the size: the same calls in
    // the same order for the window and for --png give the same pixels.
    chart.SetKeepTraceOnChange(TRUE);
    chart.SetHistoryLength(static_cast<std::size_t>(m_options.history));
    chart.SetBackColor(m_options.backColor);
    chart.SetScaleColor(m_options.scaleColor);
    chart.SetHorizontalTitle(m_options.title.c_str());
    chart.SetVerticalTitle(m_options.verticalTitle.c_str());
    if (m_options.lowerLimit && m_options.upperLimit) {
        chart.SetLimits(*m_options.lowerLimit, *m_options.upperLimit, m_options.decimals);
    } else {
        chart.SetLimits(0.0, 1.0, m_options.decimals);
        chart.SetScaleMode(CStripChartCtrl::scaleFollow);
    }
    // Nothing drawn that the data did not say: no rise from 0 at the start
    // or after a gap, labels that fit the values whatever their size (unless
    // --decimals fixes them), each grid row labelled, each trace's newest
    // value beside its name.
    chart.SetHonestStart(TRUE);
    chart.SetLabelMode(m_options.decimalsGiven ? CStripChartCtrl::labelFixedDecimals
                                               : CStripChartCtrl::labelAutomatic);
    chart.ShowGridLabels(TRUE);
    chart.ShowLegendValues(TRUE);
    chart.SetExportColumns(CStripChartCtrl::exportStep | CStripChartCtrl::exportTime);
    chart.SetLegendWrap(TRUE);
    chart.ShowPauseMark(TRUE);
    chart.EnableMouse(TRUE); // the readout on hover, the wheel's zoom, a drag's pan
    // Time reads relative to the newest step wherever a step's length is
    // known; a step a line without --interval keeps the count of steps.
    const double seconds = StepSeconds(steps);
    if (seconds > 0.0) {
        chart.SetStepInterval(seconds);
        chart.SetTimeLabels(CStripChartCtrl::timeLabelsRelative);
    }
    if (m_live) {
        const double rate = steps == ChartSteps::asTheyCome ? LiveStepRate() : 0.0;
        chart.SetStepRate(rate);
        // A stream stepped by the clock: a silence of the source is a gap,
        // so the plot is always the same span of time. Not for a file, which
        // is silent once read.
        if (rate > 0 && !m_options.allAtOnce) {
            chart.SetIdleSteps(TRUE);
        }
    }
}

bool CPlotWindow::KnowsWallClock() const {
    return m_live && !m_options.allAtOnce && !m_redrawn &&
           StepSeconds(ChartSteps::asTheyCome) > 0.0;
}

void CPlotWindow::TellChartsTheTime() {
    // The chart takes its steps on its own timer; a step it took since the
    // last look was taken about now, since this runs before every message.
    // A few times a second is enough for the export's clock column.
    if (!KnowsWallClock()) {
        return;
    }
    const auto now = std::chrono::steady_clock::now();
    if (now - m_lastTimeTold < kTellTimeEvery) {
        return;
    }
    m_lastTimeTold = now;
    const double epoch =
        std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    for (std::size_t i = 0; i < m_charts.size(); ++i) {
        CStripChartCtrl& chart = *m_charts[i];
        const std::uint64_t steps = chart.GetStepCount();
        if (i >= m_stepsTold.size()) {
            m_stepsTold.resize(i + 1, 0);
        }
        if (steps != m_stepsTold[i] && chart.GetSafeHwnd()) {
            m_stepsTold[i] = steps;
            chart.SetNewestStepTime(epoch);
        }
    }
}

std::unique_ptr<CStripChartCtrl> CPlotWindow::MakeChart() const {
    return std::make_unique<CStripChartCtrl>();
}

CStripChartCtrl* CPlotWindow::AddChart() {
    auto chart = MakeChart();
    SetUpChart(*chart, ChartSteps::asTheyCome);
    const int count = static_cast<int>(m_charts.size()) + 1;
    const CRect rect = ChartRect(count - 1, count);
    if (!chart->Create(WS_CHILD | WS_VISIBLE, rect, this, static_cast<UINT>(count))) {
        std::fprintf(stderr, "quendrel-plot: cannot make chart %d (%d x %d)\n", count, rect.Width(),
                     rect.Height());
        m_chartFailed = true;
        return nullptr;
    }
    const int width = m_options.stacked ? 1 : CStripChartCtrl::kMaxTraces;
    if (m_live) {
        const std::size_t capacity =
            m_options.listen.empty() ? kFeedCapacity : kNetworkFeedCapacity;
        m_feeds.push_back(std::make_unique<CSampleFeed>(width, capacity, 1));
        CBacklog* backlog = nullptr;
        if (StepsAtARate()) {
            m_backlogs.push_back(std::make_unique<CBacklog>(
                m_backlogUntil, static_cast<std::size_t>(m_options.history)));
            backlog = m_backlogs.back().get();
        }
        m_outlets.push_back(std::make_unique<CFeedOutlet>(*m_feeds.back(), backlog));
        chart->AttachFeed(m_feeds.back().get());
    } else {
        const auto rows = static_cast<std::size_t>(
            kTailPlotWidths * std::max(1, CStripChartCtrl::StepsAcross(m_options.width)));
        auto tail = std::make_unique<CTailOutlet>(width, rows);
        m_tails.push_back(tail.get());
        m_outlets.push_back(std::move(tail));
    }
    if (m_options.stacked && !m_charts.empty()) {
        // One title under the stack: the chart that was last gives it up.
        m_charts.back()->SetHorizontalTitle("");
    }
    m_charts.push_back(std::move(chart));
    FitClientToChartArea();
    LayoutCharts();
    ShareLabelMargin();
    return m_charts.back().get();
}

void CPlotWindow::FitClientToChartArea() {
    // The charts' sunken edges are theirs: the window grows by them, so that
    // what the charts show (and a saved picture holds) is the size asked for.
    // A window the user has sized keeps its size.
    CStripChartCtrl& chart = *m_charts.front();
    CRect client;
    GetClientRect(&client);
    if (!chart.GetSafeHwnd() || (m_askedClient.cx > 0 && client.Size() != m_askedClient)) {
        return;
    }
    CRect outer;
    chart.GetWindowRect(&outer);
    CRect inner;
    chart.GetClientRect(&inner);
    const int count = static_cast<int>(m_charts.size());
    const CSize wanted(m_options.width + outer.Width() - inner.Width(),
                       m_options.height + (outer.Height() - inner.Height()) * count);
    if (client.Size() != wanted) {
        CRect frame(CPoint(0, 0), wanted);
        ::AdjustWindowRectEx(&frame, kOverlappedWindow, FALSE, 0);
        SetWindowPos(nullptr, 0, 0, frame.Width(), frame.Height(),
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        GetClientRect(&client);
    }
    m_askedClient = client.Size();
}

CRect CPlotWindow::ChartRect(int index, int count) const {
    CRect client(0, 0, m_options.width, m_options.height);
    if (m_hWnd) {
        GetClientRect(&client);
    }
    const int top = client.Height() * index / count;
    const int bottom = client.Height() * (index + 1) / count;
    return CRect(0, top, client.Width(), bottom);
}

void CPlotWindow::LayoutCharts() {
    const int count = static_cast<int>(m_charts.size());
    for (int i = 0; i < count; ++i) {
        CStripChartCtrl& chart = *m_charts[static_cast<std::size_t>(i)];
        if (!chart.GetSafeHwnd()) {
            continue;
        }
        CRect now;
        chart.GetWindowRect(&now);
        ScreenToClient(&now);
        const CRect wanted = ChartRect(i, count);
        if (now != wanted) {
            chart.MoveWindow(&wanted);
        }
    }
}

void CPlotWindow::ApplyTraceChanges() {
    if (m_chartFailed) {
        return;
    }
    for (const CPlotSession::TraceChange& change : m_session.TakeTraceChanges()) {
        const CString name = change.name.c_str();
        if (!change.added) {
            const int chart = m_options.stacked ? change.shown : 0;
            const int trace = m_options.stacked ? 0 : change.shown;
            if (chart < GetChartCount()) {
                m_charts[static_cast<std::size_t>(chart)]->SetTraceName(trace, name);
            }
            continue;
        }
        if (m_options.stacked) {
            // The first chart waits for the first trace; each other gets its own.
            CStripChartCtrl* chart = change.shown == 0 ? m_charts.front().get() : AddChart();
            if (chart == nullptr) {
                Quit();
                return;
            }
            chart->SetTraceName(0, name);
            chart->SetTraceColor(0, ColorOf(change.shown));
            chart->ShowLegend(TRUE);
        } else if (change.shown == 0) {
            CStripChartCtrl& chart = *m_charts.front();
            chart.SetTraceName(0, name);
            chart.SetTraceColor(0, ColorOf(0));
            chart.ShowLegend(TRUE);
        } else {
            m_charts.front()->AddTrace(ColorOf(change.shown), name);
        }
        m_traceCount = change.shown + 1;
    }
    std::vector<CPlotSession::COutlet*> outlets;
    for (const auto& outlet : m_outlets) {
        outlets.push_back(outlet.get());
    }
    m_session.TracesReady(m_traceCount, std::move(outlets));
}

void CPlotWindow::FlushTail() {
    for (std::size_t i = 0; i < m_tails.size() && i < m_charts.size(); ++i) {
        CStripChartCtrl& chart = *m_charts[i];
        m_tails[i]->ForEachRow(
            [&](const double* values, int count) { chart.PushSamples(values, count); });
    }
    ShareLabelMargin();
}

void CPlotWindow::ShareLabelMargin() {
    // Stacked charts keep one left edge and one plot width, so that their
    // columns of time line up: each gets the widest margin any of them needs.
    if (!m_options.stacked || m_charts.size() < 2) {
        return;
    }
    int widest = 0;
    for (const auto& chart : m_charts) {
        widest = std::max(widest, chart->GetLabelMarginNeeded());
    }
    for (const auto& chart : m_charts) {
        chart->SetLabelMargin(widest); // nothing happens where it is already so
    }
}

// --- Events from the reader's thread ---------------------------------------------

void CPlotWindow::OnTracesChanged() {
    if (m_live && m_hWnd) {
        ::PostMessage(m_hWnd, kTracesChangedMessage, 0, 0);
    } else if (!m_live && m_hWnd) {
        // --png reads on this very thread: make the traces now.
        ApplyTraceChanges();
    }
}

void CPlotWindow::OnInputEnded() {
    if (m_live && m_hWnd) {
        ::PostMessage(m_hWnd, kInputEndedMessage, 0, 0);
    }
}

LRESULT CPlotWindow::OnTracesChangedMessage(WPARAM, LPARAM) {
    ApplyTraceChanges();
    UpdateCaption();
    return 0;
}

LRESULT CPlotWindow::OnInputEndedMessage(WPARAM, LPARAM) {
    if (m_endSeen) {
        return 0;
    }
    m_endSeen = true;
    RedrawBacklog();
    const std::string why = m_session.GetEndReason();
    if (!why.empty()) {
        std::fprintf(stderr, "quendrel-plot: %s: %s\n", m_options.source.c_str(), why.c_str());
    }
    if (m_options.exitAtEnd) {
        // Quit once the charts have taken every row.
        SetTimer(kExitTimer, kExitCheckMs);
    }
    UpdateCaption();
    return 0;
}

// --- Size, timers, menu ----------------------------------------------------------

void CPlotWindow::OnSize(UINT /*nType*/, int /*cx*/, int /*cy*/) {
    LayoutCharts();
}

BOOL CPlotWindow::OnEraseBkgnd(CDC* /*pDC*/) {
    // The charts cover the whole client area.
    return TRUE;
}

bool CPlotWindow::StepsAtARate() const {
    return m_live && !m_options.stepRate && !m_options.interval;
}

void CPlotWindow::RedrawBacklog() {
    // Every line came within the first second: the charts, which drew them
    // as a few steps, are made afresh and given one step per line.
    if (m_backlogs.empty() || m_backlogs.size() != m_charts.size()) {
        return;
    }
    for (const auto& backlog : m_backlogs) {
        if (!backlog->IsKeeping()) {
            return;
        }
    }
    for (std::size_t i = 0; i < m_charts.size(); ++i) {
        CStripChartCtrl& old = *m_charts[i];
        auto fresh = std::make_unique<CStripChartCtrl>();
        // A backlog has no timing: a step a line, with no clock to read.
        SetUpChart(*fresh, ChartSteps::aLineEach);
        if (i + 1 < m_charts.size()) {
            fresh->SetHorizontalTitle(""); // the title is under the last chart alone
        }
        CRect rect;
        old.GetWindowRect(&rect);
        ScreenToClient(&rect);
        if (!fresh->Create(WS_CHILD | WS_VISIBLE, rect, this,
                           static_cast<UINT>(old.GetDlgCtrlID()))) {
            return;
        }
        for (int trace = 0; trace < old.GetTraceCount(); ++trace) {
            if (trace == 0) {
                fresh->SetTraceName(0, old.GetTraceName(0));
                fresh->SetTraceColor(0, old.GetTraceColor(0));
            } else {
                fresh->AddTrace(old.GetTraceColor(trace), old.GetTraceName(trace));
            }
        }
        fresh->ShowLegend(m_traceCount > 0 ? TRUE : FALSE);
        m_backlogs[i]->ForEachRow(
            [&](const double* values, int count) { fresh->PushSamples(values, count); });
        fresh->SetZoom(old.GetZoom());
        if (m_pointerChart == &old) {
            m_pointerChart = nullptr;
        }
        if (m_paused) {
            fresh->Freeze(TRUE);
        }
        old.DestroyWindow(); // and lets go of its feed, which the reader has left
        m_charts[i] = std::move(fresh);
    }
    m_stepsTold.clear();
    m_backlogs.clear();
    m_redrawn = true;
    ShareLabelMargin();
}

std::uint64_t CPlotWindow::GetRefusedCount() const {
    std::uint64_t refused = 0;
    for (const auto& feed : m_feeds) {
        refused += feed->GetRefusedCount();
    }
    return refused;
}

std::uint64_t CPlotWindow::GetPushedCount() const {
    std::uint64_t pushed = 0;
    for (const auto& feed : m_feeds) {
        pushed += feed->GetPushedCount();
    }
    return pushed;
}

bool CPlotWindow::FeedsDrained() const {
    if (m_redrawn) {
        return true; // every row was drawn again from the backlog
    }
    for (const auto& feed : m_feeds) {
        if (feed->GetTakenCount() != feed->GetPushedCount()) {
            return false;
        }
    }
    return true;
}

void CPlotWindow::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent == kCaptionTimer) {
        UpdateCaption();
    } else if (nIDEvent == kExitTimer) {
        // Two checks in a row with nothing left, so the step that took the
        // last rows has been drawn.
        m_drainedChecks = FeedsDrained() ? m_drainedChecks + 1 : 0;
        if (m_drainedChecks >= 2) {
            Quit();
        }
    }
}

void CPlotWindow::OnSysCommand(UINT nID, LPARAM /*lParam*/) {
    if ((nID & 0xFFF0) == IDM_PLOT_ABOUT) {
        CPlotAboutBox about(this);
        about.DoModal();
        return;
    }
    for (const KeyCommand& key : kKeyCommands) {
        if ((nID & 0xFFF0) == key.command) {
            if (key.virtualKey != 0) {
                HandleKey(key.virtualKey);
            } else {
                HandleControlChar(key.controlChar);
            }
            return;
        }
    }
    // The window menu and the keyboard move run their loops in here.
    const CWindowMenuOpen open(m_windowMenuLoops);
    Default();
}

void CPlotWindow::OnDestroy() {
    KillTimer(kCaptionTimer);
    KillTimer(kExitTimer);
    m_session.Stop();
    if (m_reader) {
        m_reader->Stop();
    }
    ::PostQuitMessage(m_chartFailed ? 1 : 0);
    Default();
}

void CPlotWindow::Quit() {
    DestroyWindow();
}

// --- Keys ----------------------------------------------------------------------------

void CPlotWindow::OnKeyDown(UINT nChar, UINT /*nRepCnt*/, UINT /*nFlags*/) {
    HandleKey(nChar);
}

void CPlotWindow::OnChar(UINT nChar, UINT /*nRepCnt*/, UINT /*nFlags*/) {
    HandleControlChar(nChar);
}

std::chrono::duration<double, std::milli> CPlotWindow::StepPeriod() const {
    const double rate = m_charts.empty() ? 0.0 : m_charts.front()->GetStepRate();
    return std::chrono::duration<double, std::milli>(rate > 0.0 ? 1000.0 / rate : 0.0);
}

std::chrono::milliseconds CPlotWindow::ReaderGatherLimit() const {
    const auto period = StepPeriod();
    if (period.count() <= 0.0) {
        return std::chrono::milliseconds(15); // a display's frame, near enough
    }
    return std::max(std::chrono::milliseconds(1),
                    std::chrono::duration_cast<std::chrono::milliseconds>(2 * period));
}

void CPlotWindow::NudgeReaderOncePerStep() {
    // Every step wakes this thread anyway (the charts' step timers): asking
    // the reader for its lines then spares it a timer of its own. Half a
    // step apart at least, so that a late timer and the early one after it
    // both still ask.
    const auto period = StepPeriod();
    if (m_reader == nullptr || period.count() <= 0.0) {
        return;
    }
    const auto now = std::chrono::steady_clock::now();
    if (now - m_lastNudge >= period / 2) {
        m_lastNudge = now;
        m_reader->Nudge();
    }
}

// --- A step rate that follows the source ------------------------------------------

bool CPlotWindow::FollowsTheSourcesPace() const {
    // A backlog drawn again steps a line each; a file has no pace.
    return StepsAtARate() && !m_options.allAtOnce && !m_redrawn && !m_feeds.empty();
}

void CPlotWindow::FollowTheSourcesPace() {
    // Not while paused: a change starts the history afresh, which would end
    // the look back. The pace is taken up again on resuming.
    if (!FollowsTheSourcesPace() || m_paused) {
        return;
    }
    // Every row goes to every feed: the first counts the lines. The clock is
    // the message loop's, the one the charts' step timers keep (kept in 64
    // bits across its wrap).
    const DWORD tick = ::GetTickCount();
    if (m_paceLastTick) {
        m_paceTicks += static_cast<DWORD>(tick - *m_paceLastTick);
    }
    m_paceLastTick = tick;
    const std::optional<double> rate =
        m_rateFollower.Observe(m_feeds.front()->GetPushedCount(), m_paceTicks);
    if (rate) {
        ApplyFollowedStepRate(*rate);
    }
}

void CPlotWindow::ApplyFollowedStepRate(double rate) {
    // A step's time is the step interval times its distance from the newest
    // step, so steps taken at the old rate would read the wrong times: the
    // history starts afresh at the new rate (the step column goes on
    // counting). It happens once, within the first lines (at most two
    // seconds of them), and never later.
    const double seconds = StepSeconds(ChartSteps::asTheyCome);
    for (const auto& chart : m_charts) {
        chart->SetStepRate(rate);
        chart->SetStepInterval(seconds);
        chart->ClearHistory();
    }
    m_stepsTold.clear();
    m_lastTimeTold = {};
    ShareLabelMargin();
}

BOOL CPlotWindow::PreTranslateMessage(MSG* pMsg) {
    FollowTheSourcesPace();
    NudgeReaderOncePerStep();
    TellChartsTheTime();
    ShareLabelMargin(); // a scale that follows the data may have changed its labels
    // While the window menu is open it has the keyboard and the mouse,
    // whichever window has the focus.
    if (m_windowMenuLoops > 0) {
        return FALSE;
    }
    if (pMsg->hwnd == m_hWnd && pMsg->message == WM_NCRBUTTONUP) {
        // A right click on the caption opens the window menu without a command.
        const CWindowMenuOpen open(m_windowMenuLoops);
        ::DispatchMessage(pMsg);
        return TRUE;
    }
    if (RouteMouse(*pMsg)) {
        return TRUE;
    }
    // A chart that has the focus hands the window's keys on. Keys for the
    // window itself go through its message map, after the window menu and
    // dialogs have had their turn.
    if (!::IsChild(m_hWnd, pMsg->hwnd)) {
        return FALSE;
    }
    if (pMsg->message == WM_KEYDOWN) {
        HandleKey(static_cast<UINT>(pMsg->wParam));
        return TRUE;
    }
    if (pMsg->message == WM_CHAR) {
        HandleControlChar(static_cast<UINT>(pMsg->wParam));
        return TRUE;
    }
    return FALSE;
}

int CPlotWindow::VisibleSteps() const {
    CRect client;
    m_charts.front()->GetClientRect(&client);
    return std::max(1, CStripChartCtrl::StepsAcross(client.Width()));
}

void CPlotWindow::HandleKey(UINT vk) {
    const long long page = std::max(1, VisibleSteps() - 2);
    const long long small = std::max(1, VisibleSteps() / 8);
    switch (vk) {
    case VK_SPACE:
        TogglePause();
        break;
    case VK_ESCAPE:
        Quit();
        break;
    case VK_LEFT:
        LookBack(small);
        break;
    case VK_RIGHT:
        LookBack(-small);
        break;
    case VK_PRIOR:
    case VK_UP:
        LookBack(page);
        break;
    case VK_NEXT:
    case VK_DOWN:
        LookBack(-page);
        break;
    case VK_HOME:
        LookBack(std::numeric_limits<long long>::max());
        break;
    case VK_END:
        GoLive();
        break;
    default:
        break;
    }
}

void CPlotWindow::HandleControlChar(UINT ch) {
    if (HandleZoomChar(ch)) {
        return;
    }
    if (ch == ControlOf('S')) {
        SaveNow();
    } else if (ch == ControlOf('E')) {
        ExportNow();
    } else if (ch == ControlOf('Q')) {
        Quit();
    }
}

void CPlotWindow::TogglePause() {
    if (m_paused) {
        GoLive();
    } else {
        Pause();
    }
}

void CPlotWindow::Pause() {
    if (m_paused) {
        return;
    }
    m_paused = true;
    for (const auto& chart : m_charts) {
        chart->Freeze(TRUE);
    }
    UpdateCaption();
}

void CPlotWindow::GoLive() {
    if (!m_paused) {
        return;
    }
    m_paused = false;
    for (const auto& chart : m_charts) {
        chart->ScrollToLive();
    }
    UpdateCaption();
}

void CPlotWindow::LookBack(long long steps) {
    // Looking through the history pauses a live chart. The view goes no
    // further back than the oldest plot width of steps, which fills the plot.
    Pause();
    for (const auto& chart : m_charts) {
        const long long stored = static_cast<long long>(chart->GetHistoryCount());
        const long long oldest = std::max(0LL, stored - VisibleSteps());
        const long long now = chart->GetScrollOffset();
        const long long wanted =
            steps > 0 ? now + std::min(steps, oldest - std::min(now, oldest)) : now + steps;
        const long long target = std::clamp(wanted, 0LL, std::max(now, oldest));
        if (target != now) {
            chart->ScrollHistory(target - now);
        }
    }
}

// --- Mouse and zoom ----------------------------------------------------------------

CStripChartCtrl* CPlotWindow::ChartOf(HWND hwnd) const {
    for (const auto& chart : m_charts) {
        if (chart->GetSafeHwnd() == hwnd) {
            return chart.get();
        }
    }
    return nullptr;
}

CStripChartCtrl* CPlotWindow::ChartAtScreen(CPoint screen) const {
    for (const auto& chart : m_charts) {
        CRect rect;
        chart->GetWindowRect(&rect);
        if (chart->GetSafeHwnd() && rect.PtInRect(screen)) {
            return chart.get();
        }
    }
    return nullptr;
}

bool CPlotWindow::RouteMouse(const MSG& msg) {
    if (msg.hwnd != m_hWnd && !::IsChild(m_hWnd, msg.hwnd)) {
        return false;
    }
    switch (msg.message) {
    case WM_MOUSEWHEEL: {
        // The wheel turns for the window with the focus, which may be this
        // one or another chart: it zooms the chart under the pointer.
        CStripChartCtrl* chart =
            ChartAtScreen(CPoint(GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)));
        if (chart == nullptr) {
            return false;
        }
        chart->SendMessage(WM_MOUSEWHEEL, msg.wParam, msg.lParam);
        FollowChart(*chart);
        return true;
    }
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_MOUSELEAVE: {
        CStripChartCtrl* chart = ChartOf(msg.hwnd);
        if (chart == nullptr) {
            return false;
        }
        // Where the pointer is, for the zoom keys.
        if (msg.message == WM_MOUSELEAVE) {
            m_pointerChart = nullptr;
        } else {
            m_pointerChart = chart;
            m_pointerAt = CPoint(GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam));
        }
        // The chart pans and freezes itself on a drag: the others follow it
        // at once, and the window counts as paused. A mere hover changes no
        // view, and leaves the charts as the keys put them.
        ::DispatchMessage(&msg);
        if (msg.message != WM_MOUSEMOVE || (msg.wParam & MK_LBUTTON) != 0) {
            FollowChart(*chart);
        }
        return true;
    }
    default:
        return false;
    }
}

void CPlotWindow::FollowChart(const CStripChartCtrl& leader) {
    // Stacked charts keep one zoom, so that their columns stand for the same
    // steps, and one view where their histories allow it.
    if (leader.IsFrozen() && !m_paused) {
        m_paused = true; // a drag paused it
        UpdateCaption();
    }
    for (const auto& chart : m_charts) {
        if (chart.get() == &leader || !chart->GetSafeHwnd()) {
            continue;
        }
        if (chart->GetZoom() != leader.GetZoom()) {
            chart->SetZoom(leader.GetZoom());
        }
        if (leader.IsFrozen()) {
            if (!chart->IsFrozen()) {
                chart->Freeze(TRUE);
            }
            const long long by = leader.GetScrollOffset() - chart->GetScrollOffset();
            if (by != 0) {
                chart->ScrollHistory(by);
            }
        }
    }
}

void CPlotWindow::ZoomCharts(double factor) {
    // Around the pointer when it is over a chart, else around the right
    // edge (a point outside the plot).
    CStripChartCtrl* leader = m_pointerChart;
    CPoint point(-1, -1);
    if (leader != nullptr && ChartOf(leader->GetSafeHwnd()) == leader) {
        point = m_pointerAt;
    } else {
        leader = m_charts.front().get();
    }
    leader->ZoomAt(point, factor);
    FollowChart(*leader);
}

bool CPlotWindow::HandleZoomChar(UINT ch) {
    switch (ch) {
    case '+':
        ZoomCharts(kKeyZoomIn);
        return true;
    case '-':
        ZoomCharts(kKeyZoomOut);
        return true;
    case '0':
        for (const auto& chart : m_charts) {
            chart->SetZoom(1);
        }
        return true;
    default:
        return false;
    }
}

// --- Keeping what is shown ------------------------------------------------------------

namespace {

// Why writing `path` failed, in the system's words: the writers keep the
// reason of a failed file, and errno tells of anything that failed before.
std::string WriteFailure(const std::string& path, int error, const char* otherwise) {
    if (const CString reason = AfxGetLastFileError(); !reason.IsEmpty()) {
        return reason.str();
    }
    return path + ": " + (error != 0 ? std::string(std::strerror(error)) : std::string(otherwise));
}

// A CSV of no traces: the empty header a chart with no data has, written
// whole or not at all.
bool WriteEmptyExport(const std::string& path) {
    CWholeFile file(path.c_str());
    return file.Write("\n", 1) && file.Commit();
}

} // namespace

bool CPlotWindow::SaveChartsImage(const std::string& path, std::string* why) {
    // The legends' values are those of the newest steps, not of the last
    // of their few redraws a second.
    for (const auto& chart : m_charts) {
        chart->UpdateLegendValues();
    }
    // A signal that ends the program waits until the file is whole.
    const CHeldSignals held;
    // Stacked charts go into one picture, one under the other.
    std::vector<const CStripChartCtrl*> charts;
    for (const auto& chart : m_charts) {
        charts.push_back(chart.get());
    }
    errno = 0;
    if (CStripChartCtrl::SaveStackedImage(path.c_str(), charts.data(),
                                          static_cast<int>(charts.size()))) {
        return true;
    }
    if (why) {
        *why = WriteFailure(path, errno, "the picture could not be made");
    }
    return false;
}

std::vector<std::string> CPlotWindow::ExportChartsHistory(const std::string& path,
                                                          std::string* why) const {
    const CHeldSignals held;
    std::vector<std::string> written;
    const auto exportOne = [&](const CStripChartCtrl& chart, const std::string& name) {
        errno = 0;
        // With no trace yet the chart's own header would name a trace the
        // caption does not count.
        const bool done =
            m_traceCount == 0 ? WriteEmptyExport(name) : chart.ExportHistory(name.c_str()) != FALSE;
        if (done) {
            written.push_back(name);
        } else if (why && why->empty()) {
            *why = WriteFailure(name, errno, "the history could not be written");
        }
        return done;
    };
    if (m_charts.size() == 1) {
        exportOne(*m_charts.front(), path);
        return written;
    }
    const std::filesystem::path base(path);
    for (std::size_t i = 0; i < m_charts.size(); ++i) {
        std::filesystem::path one = base;
        one.replace_extension();
        exportOne(*m_charts[i],
                  one.string() + "-" + std::to_string(i + 1) + base.extension().string());
    }
    return written;
}

void CPlotWindow::SaveNow() {
    const std::string path = TimestampedName(".png");
    std::string why;
    if (SaveChartsImage(path, &why)) {
        std::fprintf(stderr, "quendrel-plot: saved %s\n", path.c_str());
        ShowNote("saved " + path);
    } else {
        std::fprintf(stderr, "quendrel-plot: cannot write %s\n", why.c_str());
        ShowNote("cannot write " + why);
    }
}

void CPlotWindow::ExportNow() {
    const std::string path = TimestampedName(".csv");
    std::string why;
    const std::vector<std::string> written = ExportChartsHistory(path, &why);
    for (const std::string& one : written) {
        std::fprintf(stderr, "quendrel-plot: exported %s\n", one.c_str());
    }
    if (!why.empty()) {
        std::fprintf(stderr, "quendrel-plot: cannot write %s\n", why.c_str());
        ShowNote("cannot write " + why);
        return;
    }
    ShowNote("exported " + written.front());
}

// --- Caption ---------------------------------------------------------------------

void CPlotWindow::ShowNote(const std::string& note) {
    m_note = note;
    m_noteUntil = std::chrono::steady_clock::now() + kNoteTime;
    UpdateCaption();
}

std::string CPlotWindow::CaptionText() const {
    PlotCaptionState state = m_session.GetCounts();
    state.paused = m_paused;
    state.ended = m_endSeen;
    if (!m_note.empty() && std::chrono::steady_clock::now() < m_noteUntil) {
        state.note = m_note;
    }
    return FormatCaption(m_sourceName, state);
}

void CPlotWindow::UpdateCaption() {
    if (!m_hWnd) {
        return;
    }
    std::string caption = CaptionText();
    if (caption != m_caption) {
        m_caption = std::move(caption);
        SetWindowText(m_caption.c_str());
    }
}
