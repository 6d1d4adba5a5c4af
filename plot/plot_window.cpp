#include "plot/plot_window.h"

#include "chart/chart_model.h"
#include "platform/afx/dialog/afx_menu.h"
#include "platform/res/win_resources.h"
#include "plot/input_reader.h"
#include "plot/plot_about_box.h"
#include "plot/plot_caption.h"
#include "plot/plot_resource.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <limits>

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

// Rows each feed holds: at 1,000 lines a second, several seconds of them.
constexpr std::size_t kFeedCapacity = 16384;
// With --listen: a network stream may bring 1,000,000 lines a second, which
// is over 16,000 rows a step; this holds about four steps of them, so a late
// step does not hold the input up.
constexpr std::size_t kNetworkFeedCapacity = 65536;
// Steps kept for looking back unless --history says otherwise.
constexpr std::size_t kDefaultHistory = 100000;

// Trace colours after those --colors gives: bright on the default navy.
constexpr COLORREF kPalette[] = {
    RGB(255, 255, 0),   RGB(0, 255, 128),   RGB(255, 96, 96), RGB(0, 224, 255),
    RGB(255, 128, 255), RGB(255, 255, 255), RGB(255, 160, 0), RGB(160, 160, 255),
};

// Control characters that Ctrl with a letter types.
constexpr UINT ControlOf(char letter) {
    return static_cast<UINT>(letter - 'A' + 1);
}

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

// Hands rows from the session to one feed.
class CPlotWindow::CFeedOutlet : public CPlotSession::COutlet {
public:
    explicit CFeedOutlet(CSampleFeed& feed) : m_feed(feed) {}
    bool Push(const double* values, int count) override { return m_feed.Push(values, count); }

private:
    CSampleFeed& m_feed;
};

// Keeps the newest rows for --png, as many as `capacity`; a row holds the
// values of the traces known when it came, the later traces are gaps in it.
class CPlotWindow::CTailOutlet : public CPlotSession::COutlet {
public:
    CTailOutlet(int width, std::size_t capacity)
        : m_width(width), m_capacity(capacity), m_cells(static_cast<std::size_t>(width) * capacity),
          m_counts(capacity, 0) {}
    bool Push(const double* values, int count) override {
        const std::size_t slot = m_next;
        m_next = m_next + 1 == m_capacity ? 0 : m_next + 1; // no division per row
        const int kept = std::min(count, m_width);
        double* cell = &m_cells[slot * static_cast<std::size_t>(m_width)];
        for (int i = 0; i < kept; ++i) {
            cell[i] = values[i]; // a few values: no call to memmove
        }
        m_counts[slot] = kept;
        ++m_total;
        return true;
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

void CPlotWindow::SetUpChart(CStripChartCtrl& chart) {
    // Every setting first, then what depends on the size: the same calls in
    // the same order for the window and for --png give the same pixels.
    chart.SetKeepTraceOnChange(TRUE);
    chart.SetHistoryLength(m_options.history ? static_cast<std::size_t>(*m_options.history)
                                             : kDefaultHistory);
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
    if (m_options.interval) {
        chart.SetStepInterval(*m_options.interval);
    }
    if (m_live) {
        // With --interval each line is a step of that length; otherwise the
        // chart steps at its own rate and shows each step's envelope.
        const int rate = m_options.stepRate ? *m_options.stepRate : (m_options.interval ? 0 : -1);
        chart.SetStepRate(rate < 0 ? -1.0 : static_cast<double>(rate));
    }
}

std::unique_ptr<CStripChartCtrl> CPlotWindow::MakeChart() const {
    return std::make_unique<CStripChartCtrl>();
}

CStripChartCtrl* CPlotWindow::AddChart() {
    auto chart = MakeChart();
    SetUpChart(*chart);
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
        m_outlets.push_back(std::make_unique<CFeedOutlet>(*m_feeds.back()));
        chart->AttachFeed(m_feeds.back().get());
    } else {
        const auto rows = static_cast<std::size_t>(
            kTailPlotWidths * std::max(1, chart_model::StepsAcross(m_options.width)));
        auto tail = std::make_unique<CTailOutlet>(width, rows);
        m_tails.push_back(tail.get());
        m_outlets.push_back(std::move(tail));
    }
    m_charts.push_back(std::move(chart));
    LayoutCharts();
    return m_charts.back().get();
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

bool CPlotWindow::FeedsDrained() const {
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

BOOL CPlotWindow::PreTranslateMessage(MSG* pMsg) {
    NudgeReaderOncePerStep();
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
    return std::max(1, chart_model::StepsAcross(client.Width()));
}

void CPlotWindow::HandleKey(UINT vk) {
    const long long page = std::max(1, VisibleSteps() - 2);
    const long long small = std::max(1, VisibleSteps() / 8);
    constexpr long long kFar = std::numeric_limits<long long>::max() / 4;
    switch (vk) {
    case VK_SPACE:
        TogglePause();
        break;
    case VK_ESCAPE:
        Quit();
        break;
    case VK_LEFT:
        ScrollAll(small);
        break;
    case VK_RIGHT:
        ScrollAll(-small);
        break;
    case VK_PRIOR:
    case VK_UP:
        ScrollAll(page);
        break;
    case VK_NEXT:
    case VK_DOWN:
        ScrollAll(-page);
        break;
    case VK_HOME:
        ScrollAll(kFar);
        break;
    case VK_END:
        ScrollAll(-kFar);
        break;
    default:
        break;
    }
}

void CPlotWindow::HandleControlChar(UINT ch) {
    if (ch == ControlOf('S')) {
        SaveNow();
    } else if (ch == ControlOf('E')) {
        ExportNow();
    } else if (ch == ControlOf('Q')) {
        Quit();
    }
}

void CPlotWindow::TogglePause() {
    m_paused = !m_paused;
    for (const auto& chart : m_charts) {
        if (m_paused) {
            chart->Freeze(TRUE);
        } else {
            chart->ScrollToLive();
        }
    }
    UpdateCaption();
}

void CPlotWindow::ScrollAll(long long steps) {
    if (!m_paused) {
        return;
    }
    for (const auto& chart : m_charts) {
        chart->ScrollHistory(steps);
    }
}

// --- Keeping what is shown ------------------------------------------------------------

bool CPlotWindow::SaveChartsImage(const std::string& path) const {
    // Stacked charts go into one picture, one under the other.
    std::vector<const CStripChartCtrl*> charts;
    for (const auto& chart : m_charts) {
        charts.push_back(chart.get());
    }
    return CStripChartCtrl::SaveStackedImage(path.c_str(), charts.data(),
                                             static_cast<int>(charts.size())) != FALSE;
}

std::vector<std::string> CPlotWindow::ExportChartsHistory(const std::string& path) const {
    std::vector<std::string> written;
    if (m_charts.size() == 1) {
        if (m_charts.front()->ExportHistory(path.c_str())) {
            written.push_back(path);
        }
        return written;
    }
    const std::filesystem::path base(path);
    for (std::size_t i = 0; i < m_charts.size(); ++i) {
        std::filesystem::path one = base;
        one.replace_extension();
        const std::string name =
            one.string() + "-" + std::to_string(i + 1) + base.extension().string();
        if (m_charts[i]->ExportHistory(name.c_str())) {
            written.push_back(name);
        }
    }
    return written;
}

void CPlotWindow::SaveNow() {
    const std::string path = TimestampedName(".png");
    if (SaveChartsImage(path)) {
        std::fprintf(stderr, "quendrel-plot: saved %s\n", path.c_str());
        ShowNote("saved " + path);
    } else {
        std::fprintf(stderr, "quendrel-plot: cannot write %s\n", path.c_str());
        ShowNote("cannot write " + path);
    }
}

void CPlotWindow::ExportNow() {
    const std::string path = TimestampedName(".csv");
    const std::vector<std::string> written = ExportChartsHistory(path);
    if (written.empty()) {
        std::fprintf(stderr, "quendrel-plot: cannot write %s\n", path.c_str());
        ShowNote("cannot write " + path);
        return;
    }
    for (const std::string& one : written) {
        std::fprintf(stderr, "quendrel-plot: exported %s\n", one.c_str());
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
