// Drives one chart on the headless backend with a sequence of operations
// decoded from the input: settings with arbitrary limits, decimals, titles and
// colours, size changes, pushes of arbitrary doubles (NaN, infinities, huge and
// denormal values included) and paints. Whatever the input, nothing may fault,
// leak or trip a sanitizer.

#include "chart/strip_chart_ctrl.h"
#include "platform/afx/afx_platform.h"
#include "platform/backend/headless_backend.h"
#include "platform/win/window_system.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>

namespace {

// The host is smaller than the largest chart, so charts clipped by their
// parent are exercised too, and each input composes a modest image.
constexpr int kHostWidth = 640;
constexpr int kHostHeight = 480;
constexpr int kMaxWidth = 2000;
constexpr int kMaxHeight = 1200;
constexpr int kSmallWidth = 400;
constexpr int kSmallHeight = 200;
// The label precision stops at 64 digits in the chart itself; the bound here
// only keeps the decoded values within a sensible range for the margin.
constexpr int kMaxDecimals = 100000;
constexpr std::size_t kMaxTitle = 64;
// Enough steps for long sequences, few enough that a large chart stays fast.
constexpr int kMaxSteps = 512;
constexpr int kMaxBurst = 64;

enum class Op : std::uint8_t {
    Limits,
    HorizontalTitle,
    VerticalTitle,
    BackColor,
    ScaleColor,
    TraceColor,
    Move,
    Push,
    Burst,
    Paint,
    kMaxValue = Paint,
};

// Values that sit on the edges of double arithmetic, picked often so the
// fuzzer need not discover their bit patterns.
constexpr double kSpecial[] = {
    0.0,
    -0.0,
    1.0,
    -1.0,
    10.0,
    -10.0,
    1e300,
    -1e300,
    1e308,
    -1e308,
    std::numeric_limits<double>::max(),
    std::numeric_limits<double>::lowest(),
    std::numeric_limits<double>::min(),
    std::numeric_limits<double>::denorm_min(),
    -std::numeric_limits<double>::denorm_min(),
    std::numeric_limits<double>::infinity(),
    -std::numeric_limits<double>::infinity(),
    std::numeric_limits<double>::quiet_NaN(),
    -std::numeric_limits<double>::quiet_NaN(),
    2147483647.0,
    -2147483648.0,
    4.5e15,
};

double consume_double(FuzzedDataProvider& input) {
    constexpr std::size_t count = sizeof(kSpecial) / sizeof(kSpecial[0]);
    const auto pick = input.ConsumeIntegralInRange<std::size_t>(0, 2 * count);
    if (pick < count) {
        return kSpecial[pick];
    }
    if (pick == count) {
        return input.ConsumeFloatingPoint<double>();
    }
    return std::bit_cast<double>(input.ConsumeIntegral<std::uint64_t>());
}

// Most sizes are small, so that an execution stays quick under the
// sanitizers; one in four spans the whole range.
CSize consume_size(FuzzedDataProvider& input) {
    const bool large = input.ConsumeIntegralInRange(0, 3) == 0;
    const int width = input.ConsumeIntegralInRange(0, large ? kMaxWidth : kSmallWidth);
    const int height = input.ConsumeIntegralInRange(0, large ? kMaxHeight : kSmallHeight);
    return CSize(width, height);
}

CString consume_title(FuzzedDataProvider& input) {
    return CString(input.ConsumeRandomLengthString(kMaxTitle));
}

void run_step(FuzzedDataProvider& input, CStripChartCtrl& chart,
              quendrel::backend::HeadlessBackend& headless) {
    switch (input.ConsumeEnum<Op>()) {
    case Op::Limits: {
        const double lower = consume_double(input);
        const double upper = consume_double(input);
        chart.SetLimits(lower, upper, input.ConsumeIntegralInRange(-kMaxDecimals, kMaxDecimals));
        break;
    }
    case Op::HorizontalTitle:
        chart.SetHorizontalTitle(consume_title(input));
        break;
    case Op::VerticalTitle:
        chart.SetVerticalTitle(consume_title(input));
        break;
    case Op::BackColor:
        chart.SetBackColor(input.ConsumeIntegral<COLORREF>());
        break;
    case Op::ScaleColor:
        chart.SetScaleColor(input.ConsumeIntegral<COLORREF>());
        break;
    case Op::TraceColor:
        chart.SetTraceColor(input.ConsumeIntegral<COLORREF>());
        break;
    case Op::Move: {
        const int x = input.ConsumeIntegralInRange(0, 100);
        const int y = input.ConsumeIntegralInRange(0, 100);
        const CSize size = consume_size(input);
        chart.MoveWindow(x, y, size.cx, size.cy, input.ConsumeBool());
        break;
    }
    case Op::Push:
        chart.PushSample(consume_double(input));
        break;
    case Op::Burst: {
        // Enough pushes in a row to carry a segment across the plot.
        const int count = input.ConsumeIntegralInRange(1, kMaxBurst);
        const double sample = consume_double(input);
        for (int i = 0; i < count; ++i) {
            chart.PushSample(sample);
        }
        break;
    }
    case Op::Paint:
        headless.pump();
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // One platform for the whole run; each input's windows die with its host.
    static const auto headless =
        std::make_shared<quendrel::backend::HeadlessBackend>(CSize(4096, 2160));
    static CPlatform platform(0, nullptr, headless);
    FuzzedDataProvider input(data, size);
    {
        CWnd host;
        host.CreateEx(0, AfxRegisterWndClass(0), "Host", WS_POPUP | WS_VISIBLE, 0, 0, kHostWidth,
                      kHostHeight, nullptr, nullptr);
        CStripChartCtrl chart;
        const CSize initial = consume_size(input);
        const CRect rect(10, 10, 10 + initial.cx, 10 + initial.cy);
        if (chart.Create(WS_CHILD | WS_VISIBLE, rect, &host, 1)) {
            for (int step = 0; step < kMaxSteps && input.remaining_bytes() > 0; ++step) {
                run_step(input, chart, *headless);
            }
            headless->pump();
        }
    }
    return 0;
}
