// The chart as a window: composing its images on paint, size changes after
// creation, its window class, and the drawing objects it keeps alive.

#include "chart_fixture.h"

#include "platform/gfx/gdi.h"
#include "platform/win/window_system.h"

#include <array>
#include <cstdio>
#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

using quendrel::gfx::live_objects;
using quendrel::gfx::ObjectKind;

namespace {

// Counts allocations while armed, to show that pushing a sample allocates nothing.
std::atomic<bool> g_countAllocations{false};
std::atomic<long> g_allocations{0};

struct LiveCounts {
    std::array<int, 6> counts{};
    static LiveCounts Now() {
        LiveCounts c;
        const ObjectKind kinds[] = {ObjectKind::Pen,    ObjectKind::Brush,   ObjectKind::Font,
                                    ObjectKind::Bitmap, ObjectKind::Surface, ObjectKind::Icon};
        for (size_t i = 0; i < c.counts.size(); ++i) {
            c.counts[i] = live_objects(kinds[i]);
        }
        return c;
    }
    bool operator==(const LiveCounts&) const = default;
};

std::ostream& operator<<(std::ostream& os, const LiveCounts& c) {
    return os << "pens " << c.counts[0] << ", brushes " << c.counts[1] << ", fonts " << c.counts[2]
              << ", bitmaps " << c.counts[3] << ", surfaces " << c.counts[4] << ", icons "
              << c.counts[5];
}

} // namespace

// The sanitizers bring allocators of their own; the count is taken in the
// plain build only.
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
// Kept out of line: inlined into a caller, GCC would see free() given what
// malloc() returned through operator new and warn of a mismatch that is not
// one.
__attribute__((noinline)) void* operator new(std::size_t size) {
    if (g_countAllocations) {
        ++g_allocations;
    }
    if (void* p = std::malloc(size ? size : 1)) {
        return p;
    }
    throw std::bad_alloc();
}
__attribute__((noinline)) void operator delete(void* p) noexcept {
    std::free(p);
}
__attribute__((noinline)) void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
#endif

TEST_F(ChartTest, PaintComposesTheTraceOverTheScale) {
    const struct {
        const char* name;
        COLORREF back, scale;
    } cases[] = {
        {"black background", 0x000000, 0xFFFF00},
        {"the demonstration's colours", 0x400000, 0xFFC0C0},
        {"colours that mix", 0x000080, 0x00FF00},
    };
    for (const auto& c : cases) {
        CStripChartCtrl chart;
        CreateChart(chart, {300, 100}, {10, 10});
        chart.SetLimits(-10.0, 10.0, 1);
        chart.SetBackColor(c.back);
        chart.SetScaleColor(c.scale);
        for (double v : {1.0, 4.0, -3.0, 12.0}) {
            chart.PushSample(v);
        }
        m_headless->pump();
        const CStripChartCtrlInspector inspect(chart);
        const auto& scale = *inspect.ScaleImage();
        const auto& trace = *inspect.TraceImage();
        const quendrel::gfx::Bitmap shown = m_headless->snapshot(m_host->GetSafeHwnd());
        const CPoint origin = quendrel::win::client_origin_in_image(chart.GetSafeHwnd());
        int mismatches = 0;
        for (int y = 0; y < 100; ++y) {
            for (int x = 0; x < 300; ++x) {
                const auto expected = scale.at(x, y) | trace.at(x, y);
                mismatches += shown.at(origin.x + x, origin.y + y) != expected;
            }
        }
        EXPECT_EQ(mismatches, 0) << c.name;
        if (c.back == 0x000000 || c.name[0] == 't') {
            // Every bit of the background is set in the scale colour: the scale shows as drawn.
            EXPECT_EQ(shown.at(origin.x + 36, origin.y + 10), scale.at(36, 10)) << c.name;
        }
        chart.DestroyWindow();
    }
}

// This test used to pin the images at their first size and the plot's left
// edge back at 20 after a size change. That was a fault: a grown chart showed
// the memory of a released bitmap outside the old images, and since every new
// segment then landed outside the old trace image, nothing was ever drawn
// again. Now both images are made again at the new size, the scale is redrawn
// with the label margin for it, and the trace is drawn again from the history.
TEST_F(ChartTest, SizeChangeMakesBothImagesAgainAtTheNewSize) {
    CreateReferenceChart();
    const double samples[] = {1.0, 4.0, -3.0, 12.0, -6.0, 2.5};
    for (double v : samples) {
        m_chart->PushSample(v);
    }
    m_chart->MoveWindow(10, 10, 406, 206);
    CRect client;
    m_chart->GetClientRect(&client);
    ASSERT_EQ(client, CRect(0, 0, 400, 200));
    EXPECT_EQ(Inspect().PlotRect(), CRect(36, 10, 390, 175));
    EXPECT_EQ(Inspect().PlotWidth(), 354);
    EXPECT_EQ(Scale().width(), 400);
    EXPECT_EQ(Trace().height(), 200);

    // The same pictures as a chart made at that size and given the same samples.
    CStripChartCtrl fresh;
    CreateChart(fresh, {400, 200}, {500, 10});
    fresh.SetLimits(-10.0, 10.0, 1);
    for (double v : samples) {
        fresh.PushSample(v);
    }
    const CStripChartCtrlInspector other(fresh);
    EXPECT_EQ(CountDifferences(Scale(), *other.ScaleImage()), 0);
    EXPECT_EQ(CountDifferences(Trace(), *other.TraceImage()), 0);

    // What is shown is the two images composed, everywhere; and pushing goes on drawing.
    m_chart->PushSample(5.0);
    m_headless->pump();
    const quendrel::gfx::Bitmap shown = m_headless->snapshot(m_host->GetSafeHwnd());
    const CPoint origin = quendrel::win::client_origin_in_image(m_chart->GetSafeHwnd());
    int mismatches = 0;
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 400; ++x) {
            mismatches +=
                shown.at(origin.x + x, origin.y + y) != (Scale().at(x, y) | Trace().at(x, y));
        }
    }
    EXPECT_EQ(mismatches, 0);
    EXPECT_FALSE(InkBox(Trace(), 0xFFFFFF, CRect(384, 0, 389, 200)).IsRectEmpty())
        << "the newest segment is drawn at the new right edge";
}

TEST_F(ChartTest, ChartsShareOneWindowClass) {
    CStripChartCtrl first;
    CStripChartCtrl second;
    CreateChart(first, {100, 60}, {0, 0});
    CreateChart(second, {120, 80}, {200, 0});
    char a[64] = {};
    char b[64] = {};
    ASSERT_GT(GetClassNameA(first.GetSafeHwnd(), a, sizeof a), 0);
    ASSERT_GT(GetClassNameA(second.GetSafeHwnd(), b, sizeof b), 0);
    EXPECT_STREQ(a, b);
}

TEST_F(ChartTest, ChangingAColourTwiceKeepsOnePenOrBrush) {
    CreateReferenceChart();
    const LiveCounts before = LiveCounts::Now();
    m_chart->SetTraceColor(0x00FF00);
    m_chart->SetTraceColor(0x0000FF);
    m_chart->SetBackColor(0x400000);
    m_chart->SetBackColor(0x000040);
    EXPECT_EQ(LiveCounts::Now(), before);
}

TEST_F(ChartTest, DestroyedChartsLeaveNoDrawingObjectAlive) {
    const LiveCounts before = LiveCounts::Now();
    {
        CStripChartCtrl chart;
        CreateChart(chart, {300, 100});
        chart.SetLimits(-1.0, 1.0, 2);
        chart.PushSample(0.5);
        m_headless->pump();
    }
    EXPECT_EQ(LiveCounts::Now(), before);
    {
        // Created, then its window destroyed with its parent before the object goes.
        auto host = std::make_unique<CWnd>();
        ASSERT_TRUE(host->CreateEx(0, AfxRegisterWndClass(0), "Other host", WS_POPUP, 0, 0, 400,
                                   300, nullptr, nullptr));
        CStripChartCtrl chart;
        ASSERT_TRUE(chart.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 100), host.get(), 0));
        host->DestroyWindow();
        EXPECT_EQ(chart.GetSafeHwnd(), nullptr);
    }
    EXPECT_EQ(LiveCounts::Now(), before);
}

TEST_F(ChartTest, ChartsWithTracesAndALegendLeaveNoDrawingObjectAlive) {
    const LiveCounts before = LiveCounts::Now();
    {
        CStripChartCtrl chart;
        CreateChart(chart, {300, 100});
        chart.AddTrace(0x00FF00, "Second");
        chart.SetTraceColor(1, 0x0000FF);
        chart.ShowLegend(TRUE);
        chart.SetKeepTraceOnChange(TRUE);
        const double row[] = {1.0, -1.0};
        chart.PushSamples(row, 2);
        chart.MoveWindow(0, 0, 206, 86);
        const std::string path = ::testing::TempDir() + "objects_alive.png";
        ASSERT_TRUE(chart.SaveImage(path.c_str()));
        std::remove(path.c_str());
        m_headless->pump();
    }
    EXPECT_EQ(LiveCounts::Now(), before);
}

TEST_F(ChartTest, FailedCreateDestroysCleanly) {
    const LiveCounts before = LiveCounts::Now();
    {
        CStripChartCtrl chart;
        CWnd noWindow; // a parent that has no window: a child cannot be made
        EXPECT_FALSE(chart.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 50), &noWindow, 0));
        EXPECT_EQ(chart.GetSafeHwnd(), nullptr);
        EXPECT_EQ(CStripChartCtrlInspector(chart).ScaleImage(), nullptr);
        chart.PushSample(1.0);
        chart.SetLimits(0.0, 1.0, 1);
    }
    EXPECT_EQ(LiveCounts::Now(), before);
}

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
TEST_F(ChartTest, PushingAllocatesNothing) {
    CreateReferenceChart();
    m_chart->PushSample(1.0); // warm up whatever the first push looks up
    g_allocations = 0;
    g_countAllocations = true;
    for (int i = 0; i < 1000; ++i) {
        m_chart->PushSample((i % 40) - 20.0);
    }
    g_countAllocations = false;
    EXPECT_EQ(g_allocations.load(), 0);
}

TEST_F(ChartTest, PushingAllocatesNothingWithTracesAndALongHistory) {
    CreateReferenceChart();
    m_chart->AddTrace(0x00FF00, "Second");
    m_chart->AddTrace(0x0000FF, "Third");
    m_chart->SetHistoryLength(10'000'000);
    const double warmUp[] = {1.0, 2.0, 3.0};
    m_chart->PushSamples(warmUp, 3);
    g_allocations = 0;
    g_countAllocations = true;
    for (int i = 0; i < 1000; ++i) {
        const double row[] = {(i % 40) - 20.0, (i % 7) * 0.5, -3.0};
        m_chart->PushSamples(row, 3);
        m_chart->PushSample(i * 0.01);
    }
    g_countAllocations = false;
    EXPECT_EQ(g_allocations.load(), 0);
    EXPECT_EQ(m_chart->GetHistoryCount(), 2001u);
}
#endif
