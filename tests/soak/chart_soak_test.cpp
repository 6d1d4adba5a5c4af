// A million samples through one chart, with a paint after every hundred and
// settings and size changes on the way: after a warm-up, the drawing objects
// alive and the process's resident memory must not grow.

#include "chart/strip_chart_ctrl.h"
#include "platform/afx/afx_platform.h"
#include "platform/backend/headless_backend.h"
#include "platform/gfx/gdi.h"
#include "platform/win/window_system.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <fstream>
#include <limits>
#include <random>
#include <string>

namespace {

#if defined(QUENDREL_SOAK_UNDER_SANITIZERS)
constexpr int kSamples = 100'000;
constexpr bool kCheckResidentMemory = false;
#else
constexpr int kSamples = 1'000'000;
constexpr bool kCheckResidentMemory = true;
#endif
constexpr int kWarmUp = 1000;
constexpr int kPaintEvery = 100;
constexpr int kSettingEvery = 100;
constexpr int kSizeEvery = 250;
constexpr long kResidentToleranceKiB = 1024;

using quendrel::gfx::ObjectKind;
constexpr std::array kKinds = {ObjectKind::Pen,    ObjectKind::Brush,   ObjectKind::Font,
                               ObjectKind::Bitmap, ObjectKind::Surface, ObjectKind::Icon};
constexpr std::array kKindNames = {"pens", "brushes", "fonts", "bitmaps", "surfaces", "icons"};

struct Resources {
    std::array<int, kKinds.size()> live{};
    long residentKiB = 0;
};

long ResidentKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::stol(line.substr(6));
        }
    }
    return -1;
}

Resources Measure() {
    Resources now;
    for (std::size_t i = 0; i < kKinds.size(); ++i) {
        now.live[i] = quendrel::gfx::live_objects(kKinds[i]);
    }
    now.residentKiB = ResidentKiB();
    return now;
}

// One settings change of a cycle short enough to run whole within the warm-up,
// so every font size, title and colour has been met before the baseline.
void ChangeSetting(CStripChartCtrl& chart, int which) {
    switch (which % 8) {
    case 0:
        chart.SetLimits(-10.0, 10.0, 1);
        break;
    case 1:
        chart.SetLimits(0.0, 100.0, 3);
        break;
    case 2:
        chart.SetVerticalTitle(which % 16 < 8 ? "Volts" : "Amperes");
        break;
    case 3:
        chart.SetHorizontalTitle(which % 16 < 8 ? "Samples" : "Ticks");
        break;
    case 4:
        chart.SetBackColor(which % 16 < 8 ? 0x400000 : 0x000000);
        break;
    case 5:
        chart.SetScaleColor(which % 16 < 8 ? 0xFFC0C0 : 0xFFFF00);
        break;
    case 6:
        chart.SetTraceColor(which % 16 < 8 ? 0xFFFFFF : 0x00FF00);
        break;
    default:
        chart.SetLimits(-10.0, 10.0, 1);
        break;
    }
}

// Sizes a cycle through: the size of creation, larger, smaller than the
// margins, and empty.
constexpr std::array<CSize, 4> kSizes = {CSize(345, 106), CSize(806, 406), CSize(30, 20),
                                         CSize(0, 0)};

TEST(ChartSoak, ObjectsAndMemoryStayFlatOverAMillionSamples) {
    auto headless = std::make_shared<quendrel::backend::HeadlessBackend>();
    CPlatform platform(0, nullptr, headless);
    {
        CWnd host;
        ASSERT_TRUE(host.CreateEx(0, AfxRegisterWndClass(0), "Host", WS_POPUP | WS_VISIBLE, 0, 0,
                                  900, 500, nullptr, nullptr));
        CStripChartCtrl chart;
        ASSERT_TRUE(chart.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 355, 116), &host, 1));
        chart.SetLimits(-10.0, 10.0, 1);
        chart.SetVerticalTitle("Volts");
        chart.SetBackColor(0x400000);
        chart.SetScaleColor(0xFFC0C0);
        chart.SetTraceColor(0xFFFFFF);

        // Mostly the demonstration's feed, with samples beyond the limits and
        // NaN now and then so the clean-ups and gaps run too.
        std::mt19937 random(20261222);
        std::uniform_int_distribution<int> draw(0, 32767);
        Resources baseline;
        for (int i = 1; i <= kSamples; ++i) {
            double sample = -5.0 + draw(random) * (10.0 / 32767.0);
            if (i % 37 == 0) {
                sample *= 3.0;
            } else if (i % 1013 == 0) {
                sample = std::numeric_limits<double>::quiet_NaN();
            } else if (i % 1019 == 0) {
                sample = 1e300;
            }
            chart.PushSample(sample);
            if (i % kSettingEvery == 0) {
                ChangeSetting(chart, i / kSettingEvery);
            }
            if (i % kSizeEvery == 0) {
                const CSize size = kSizes[static_cast<std::size_t>(i / kSizeEvery) % kSizes.size()];
                chart.MoveWindow(10, 10, size.cx, size.cy);
            }
            if (i % kPaintEvery == 0) {
                headless->pump();
            }
            if (i == kWarmUp) {
                baseline = Measure();
            }
        }
        const Resources end = Measure();

        for (std::size_t k = 0; k < kKinds.size(); ++k) {
            EXPECT_EQ(end.live[k], baseline.live[k]) << kKindNames[k];
        }
        if (kCheckResidentMemory) {
            ASSERT_GT(baseline.residentKiB, 0);
            EXPECT_LE(end.residentKiB - baseline.residentKiB, kResidentToleranceKiB)
                << "resident " << baseline.residentKiB << " KiB after the warm-up, "
                << end.residentKiB << " KiB at the end";
        }
    }
}

} // namespace
