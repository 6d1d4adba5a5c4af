/*
 * Sets up a chart on a headless platform and lets tests examine its images pixel by pixel. SetUp
 * makes the backend, the platform, a visible host window and a chart object, which has no window
 * until CreateChart gives it one. The inspector reads the two images from the chart's state, and
 * the free functions search or compare them.
 */
#include "chart_fixture.h"

#include "platform/gfx/gdi.h"
#include "platform/win/window_system.h"

using quendrel::gfx::Bitmap;

// Null while the chart has no images. The pointer does not own the bitmap, and a size change makes
// the images anew, so fetch it again after one.
const Bitmap* CStripChartCtrlInspector::ScaleImage() const {
    return quendrel::gfx::bitmap_of(m_chart.m_state->m_scaleImage.GetSafeHdc()).get();
}

const Bitmap* CStripChartCtrlInspector::TraceImage() const {
    return quendrel::gfx::bitmap_of(m_chart.m_state->m_traceImage.GetSafeHdc()).get();
}

COLORREF ColorAt(const Bitmap& image, int x, int y) {
    return quendrel::gfx::colorref_from_pixel(image.at(x, y));
}

std::vector<CPoint> PixelsOf(const Bitmap& image, COLORREF color, CRect area) {
    CRect clipped;
    clipped.IntersectRect(area, CRect(0, 0, image.width(), image.height()));
    std::vector<CPoint> found;
    for (int y = clipped.top; y < clipped.bottom; ++y) {
        for (int x = clipped.left; x < clipped.right; ++x) {
            if (ColorAt(image, x, y) == color) {
                found.emplace_back(x, y);
            }
        }
    }
    return found;
}

int CountDifferences(const Bitmap& a, const Bitmap& b) {
    // Different sizes count as the larger area: 300 x 100 against 400 x 200 gives 80000, and no
    // pixel is read outside the smaller image.
    if (a.width() != b.width() || a.height() != b.height()) {
        return std::max(a.width() * a.height(), b.width() * b.height());
    }
    int differences = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            differences += a.at(x, y) != b.at(x, y);
        }
    }
    return differences;
}

CRect InkBox(const Bitmap& image, COLORREF color, CRect area) {
    CRect box;
    bool any = false;
    for (const CPoint& p : PixelsOf(image, color, area)) {
        if (!any) {
            // Right and bottom are exclusive: a lone pixel at (5, 7) gives (5, 7, 6, 8). Starting
            // from the first pixel keeps the empty box's origin out of the result.
            box = CRect(p.x, p.y, p.x + 1, p.y + 1);
            any = true;
        } else {
            box.left = std::min<int>(box.left, p.x);
            box.top = std::min<int>(box.top, p.y);
            box.right = std::max<int>(box.right, p.x + 1);
            box.bottom = std::max<int>(box.bottom, p.y + 1);
        }
    }
    return box;
}

void ChartTest::SetUp() {
    m_headless = std::make_shared<quendrel::backend::HeadlessBackend>();
    m_platform.emplace(0, nullptr, m_headless);
    m_host = std::make_unique<CWnd>();
    ASSERT_TRUE(m_host->CreateEx(0, AfxRegisterWndClass(0), "Host", WS_POPUP | WS_VISIBLE, 0, 0,
                                 2000, 1200, nullptr, nullptr));
    m_chart = std::make_unique<CStripChartCtrl>();
}

void ChartTest::TearDown() {
    // The order matters: the chart goes before its parent window, and both before the platform
    // they were created on.
    m_chart.reset();
    m_host.reset();
    m_platform.reset();
}

void ChartTest::CreateChart(CStripChartCtrl& chart, CSize client, CPoint at) {
    // The two sunken edges take three pixels on each side.
    const CRect rect(at.x, at.y, at.x + client.cx + 6, at.y + client.cy + 6);
    ASSERT_TRUE(chart.Create(WS_CHILD | WS_VISIBLE, rect, m_host.get(), 0));
    CRect got;
    chart.GetClientRect(&got);
    ASSERT_EQ(got, CRect(0, 0, client.cx, client.cy));
}

void ChartTest::CreateReferenceChart() {
    CreateChart(*m_chart, {300, 100});
    m_chart->SetLimits(-10.0, 10.0, 1);
}
