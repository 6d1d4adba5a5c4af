// A chart on an embedded surface against the same chart in a window of the
// headless backend: the same pixels after the same pushes, resizes and keys;
// the damage the host takes covers every pixel that changed; input handed in
// reaches the windows as their messages.

#include "chart/strip_chart_ctrl.h"
#include "platform/afx/afx_embedded.h"
#include "platform/afx/afx_platform.h"
#include "platform/backend/headless_backend.h"
#include "platform/gfx/bitmap.h"
#include "platform/win/window_system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using quendrel::gfx::Bitmap;

namespace {

// Space pauses and resumes the chart, as the host programs do.
LRESULT FreezeOnSpace(CStripChartCtrl* chart, UINT message, WPARAM wParam) {
    if (message == WM_KEYDOWN && wParam == VK_SPACE && chart != nullptr) {
        chart->Freeze(!chart->IsFrozen());
    }
    return 0;
}

// The headless reference: a frameless top-level window whose chart fills it.
class CReferenceHost : public CWnd {
public:
    CStripChartCtrl* m_pChart = nullptr;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_SIZE && m_pChart != nullptr && m_pChart->GetSafeHwnd() != nullptr) {
            m_pChart->MoveWindow(0, 0, LOWORD(lParam), HIWORD(lParam));
        }
        FreezeOnSpace(m_pChart, message, wParam);
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// A surface that keeps the messages it hears.
class CRecordingSurface : public CEmbeddedSurface {
public:
    CStripChartCtrl* m_pChart = nullptr;
    std::vector<MSG> m_heard;
    bool m_tracking = false;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        MSG msg{};
        msg.message = message;
        msg.wParam = wParam;
        msg.lParam = lParam;
        m_heard.push_back(msg);
        if (message == WM_MOUSELEAVE) {
            m_tracking = false;
        }
        if (message == WM_MOUSEMOVE && !m_tracking) {
            // As a window that shows something on hover: it asks to hear the
            // leave once each time the pointer comes in.
            m_tracking = true;
            TRACKMOUSEEVENT track{};
            track.cbSize = sizeof(track);
            track.dwFlags = TME_LEAVE;
            track.hwndTrack = m_hWnd;
            ::TrackMouseEvent(&track);
        }
        FreezeOnSpace(m_pChart, message, wParam);
        return CEmbeddedSurface::WindowProc(message, wParam, lParam);
    }
};

// What a scenario does to a chart, whichever window holds it.
class Host {
public:
    virtual ~Host() = default;
    virtual CWnd* Create(CSize size) = 0;
    virtual void Resize(CSize size) = 0;
    virtual void PressSpace() = 0;
    virtual void Pump() = 0;
    virtual Bitmap Image() = 0;
    CStripChartCtrl m_chart;
};

class HeadlessHost final : public Host {
public:
    HeadlessHost()
        : m_backend(std::make_shared<quendrel::backend::HeadlessBackend>()),
          m_platform(0, nullptr, m_backend) {}
    ~HeadlessHost() override { m_window.DestroyWindow(); }
    CWnd* Create(CSize size) override {
        m_window.m_pChart = &m_chart;
        m_window.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE, 0, 0, size.cx,
                          size.cy, nullptr, nullptr);
        ::SetFocus(m_window.GetSafeHwnd());
        return &m_window;
    }
    void Resize(CSize size) override {
        m_window.SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER);
    }
    void PressSpace() override { m_backend->key_press(VK_SPACE); }
    void Pump() override { m_backend->pump(); }
    Bitmap Image() override { return m_backend->snapshot(m_window.GetSafeHwnd()); }

private:
    std::shared_ptr<quendrel::backend::HeadlessBackend> m_backend;
    CPlatform m_platform;
    CReferenceHost m_window;
};

class EmbeddedHost final : public Host {
public:
    EmbeddedHost() : m_platform(0, nullptr, AfxCreateEmbeddedBackend()) {}
    CWnd* Create(CSize size) override {
        m_surface.m_pChart = &m_chart;
        EXPECT_TRUE(m_surface.Create(size.cx, size.cy));
        m_surface.SendFocus(TRUE);
        return &m_surface;
    }
    void Resize(CSize size) override { m_surface.Resize(size.cx, size.cy); }
    void PressSpace() override {
        m_surface.SendKey(VK_SPACE, TRUE);
        m_surface.SendKey(VK_SPACE, FALSE);
    }
    void Pump() override { AfxPumpReady(); }
    Bitmap Image() override {
        CEmbeddedFrame frame;
        EXPECT_TRUE(m_surface.GetFrame(frame));
        Bitmap image(frame.nWidth, frame.nHeight);
        for (int y = 0; y < frame.nHeight; ++y) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(
                reinterpret_cast<const char*>(frame.pPixels) + std::ptrdiff_t{y} * frame.nStride);
            std::copy(row, row + frame.nWidth, image.row(y));
        }
        return image;
    }
    CRecordingSurface m_surface;

private:
    CPlatform m_platform;
};

void PushSteps(CStripChartCtrl& chart, int from, int count) {
    for (int i = from; i < from + count; ++i) {
        const double values[] = {6.0 * std::sin(i * 0.11), 3.0 * std::cos(i * 0.07) - 2.0};
        chart.PushSamples(values, 2);
    }
}

bool Inside(const CRect& inner, const CRect& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

// The pictures a run of pushes, resizes and keys leaves, one per stage.
std::vector<Bitmap> RunScenario(Host& host) {
    std::vector<Bitmap> shots;
    CWnd* parent = host.Create(CSize(360, 160));
    CStripChartCtrl& chart = host.m_chart;
    chart.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 360, 160), parent, AFX_IDW_PANE_FIRST);
    chart.SetLimits(-8.0, 8.0, 1);
    chart.AddTrace(RGB(255, 160, 0), "Slow");
    chart.ShowLegend(TRUE);
    host.Pump();
    shots.push_back(host.Image());
    PushSteps(chart, 0, 120);
    host.Pump();
    shots.push_back(host.Image());
    host.Resize(CSize(420, 200));
    host.Pump();
    shots.push_back(host.Image());
    PushSteps(chart, 120, 40);
    host.PressSpace(); // frozen: the picture stays while steps go on
    host.Pump();
    PushSteps(chart, 160, 30);
    host.Pump();
    shots.push_back(host.Image());
    host.PressSpace(); // live again, with the steps made while frozen
    host.Pump();
    shots.push_back(host.Image());
    host.Resize(CSize(200, 120));
    host.Pump();
    shots.push_back(host.Image());
    return shots;
}

} // namespace

TEST(EmbeddedSurface, GivesTheHeadlessWindowsPixelsAfterPushesResizesAndKeys) {
    std::vector<Bitmap> reference;
    {
        HeadlessHost host;
        reference = RunScenario(host);
    }
    // Twice: a host may end its platform and make another.
    for (int run = 0; run < 2; ++run) {
        EmbeddedHost host;
        const std::vector<Bitmap> embedded = RunScenario(host);
        ASSERT_EQ(embedded.size(), reference.size());
        for (std::size_t i = 0; i < reference.size(); ++i) {
            EXPECT_EQ(embedded[i].width(), reference[i].width()) << "stage " << i;
            EXPECT_EQ(embedded[i].height(), reference[i].height()) << "stage " << i;
            EXPECT_TRUE(embedded[i] == reference[i]) << "stage " << i << ", run " << run;
        }
        EXPECT_FALSE(embedded[4] == embedded[3]) << "Space did not pause and resume the chart";
    }
}

TEST(EmbeddedSurface, DamageCoversEveryChangedPixelAndAStepStaysInThePlot) {
    EmbeddedHost host;
    CWnd* parent = host.Create(CSize(400, 180));
    CStripChartCtrl& chart = host.m_chart;
    // A frame of its own around the chart, which no step may touch.
    chart.Create(WS_CHILD | WS_VISIBLE, CRect(20, 20, 380, 160), parent, 1);
    chart.AddTrace(RGB(255, 160, 0), "Slow");
    host.Pump();
    EXPECT_TRUE(host.m_surface.IsFrameReady());
    EXPECT_EQ(host.m_surface.TakeDamage(), CRect(0, 0, 400, 180)); // the first frame: all of it
    EXPECT_FALSE(host.m_surface.IsFrameReady());

    Bitmap before = host.Image();
    CRect chartRect;
    chart.GetWindowRect(&chartRect);
    for (int i = 0; i < 60; ++i) {
        PushSteps(chart, i, 1);
        host.Pump();
        ASSERT_TRUE(host.m_surface.IsFrameReady()) << "step " << i;
        const CRect damage = host.m_surface.TakeDamage();
        const Bitmap after = host.Image();
        int changed = 0;
        for (int y = 0; y < after.height(); ++y) {
            for (int x = 0; x < after.width(); ++x) {
                if (after.at(x, y) != before.at(x, y)) {
                    ++changed;
                    ASSERT_TRUE(damage.PtInRect(CPoint(x, y)))
                        << "step " << i << ": (" << x << ", " << y
                        << ") changed outside the damage";
                }
            }
        }
        EXPECT_GT(changed, 0);
        EXPECT_TRUE(Inside(damage, chartRect)) << "step " << i;
        before = after;
    }
    // Nothing pushed, nothing to take.
    host.Pump();
    EXPECT_FALSE(host.m_surface.IsFrameReady());
    EXPECT_TRUE(host.m_surface.TakeDamage().IsRectEmpty());
}

TEST(EmbeddedSurface, FrameCallbackRunsInsideThePumpOncePerPresent) {
    EmbeddedHost host;
    CWnd* parent = host.Create(CSize(300, 120));
    int frames = 0;
    host.m_surface.SetFrameCallback([&] { ++frames; });
    host.m_chart.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 120), parent, AFX_IDW_PANE_FIRST);
    EXPECT_EQ(frames, 0); // nothing is shown outside a pump
    host.Pump();
    EXPECT_EQ(frames, 1);
    host.Pump();
    EXPECT_EQ(frames, 1);
    PushSteps(host.m_chart, 0, 1);
    host.Pump();
    EXPECT_EQ(frames, 2);
}

TEST(EmbeddedSurface, InputHandedInArrivesAsTheWindowsMessages) {
    EmbeddedHost host;
    host.Create(CSize(200, 100));
    CRecordingSurface& surface = host.m_surface;
    host.Pump();
    struct Case {
        const char* what;
        std::function<void()> send;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };
    const Case cases[] = {
        {"move", [&] { surface.SendMouseMove(30, 40); }, WM_MOUSEMOVE, 0, MAKELPARAM(30, 40)},
        {"left down with shift",
         [&] { surface.SendMouseButton(31, 41, MK_LBUTTON, TRUE, MOD_SHIFT); }, WM_LBUTTONDOWN,
         MK_LBUTTON | MK_SHIFT, MAKELPARAM(31, 41)},
        {"left up", [&] { surface.SendMouseButton(31, 41, MK_LBUTTON, FALSE); }, WM_LBUTTONUP, 0,
         MAKELPARAM(31, 41)},
        {"right down", [&] { surface.SendMouseButton(5, 6, MK_RBUTTON, TRUE); }, WM_RBUTTONDOWN,
         MK_RBUTTON, MAKELPARAM(5, 6)},
        {"wheel towards the user, control held",
         [&] { surface.SendMouseWheel(50, 60, -120, MOD_CONTROL); }, 0x020A,
         MAKEWPARAM(MK_CONTROL, static_cast<WORD>(-120)), MAKELPARAM(50, 60)},
        {"leave", [&] { surface.SendMouseLeave(); }, 0x02A3, 0, 0},
        {"key F4 down", [&] { surface.SendKey(VK_F4, TRUE); }, WM_KEYDOWN, VK_F4, -1},
        {"key F4 up", [&] { surface.SendKey(VK_F4, FALSE); }, WM_KEYUP, VK_F4, -1},
        {"text beyond ASCII", [&] { surface.SendText("\xE2\x82\xAC"); }, WM_CHAR, 0x20AC, -1},
        {"focus out", [&] { surface.SendFocus(FALSE); }, WM_KILLFOCUS, 0, -1},
    };
    for (const Case& c : cases) {
        surface.m_heard.clear();
        c.send();
        AfxPumpReady();
        const auto it = std::find_if(surface.m_heard.begin(), surface.m_heard.end(),
                                     [&](const MSG& m) { return m.message == c.message; });
        ASSERT_NE(it, surface.m_heard.end()) << c.what;
        // Mouse buttons' key flags depend on what the desktop holds; those
        // given are checked.
        EXPECT_EQ(it->wParam & c.wParam, c.wParam) << c.what;
        if (c.lParam != -1) {
            EXPECT_EQ(it->lParam, c.lParam) << c.what;
        }
    }
    // Keys with a modifier: the platform's key state sees it held.
    surface.m_heard.clear();
    surface.SendFocus(TRUE);
    surface.SendKey(VK_CONTROL, TRUE, MOD_CONTROL);
    surface.SendKey('S', TRUE, MOD_CONTROL);
    AfxPumpReady();
    EXPECT_NE(std::find_if(surface.m_heard.begin(), surface.m_heard.end(),
                           [](const MSG& m) { return m.message == WM_KEYDOWN && m.wParam == 'S'; }),
              surface.m_heard.end());
}

TEST(EmbeddedSurface, TheLoopCallsRefuseAnotherBackend) {
    HeadlessHost host;
    EXPECT_EQ(AfxGetWakeDescriptor(), -1);
    EXPECT_EQ(AfxPumpReady(), -1);
    EXPECT_EQ(AfxGetNextTimerDelay(), -1);
    CEmbeddedSurface surface;
    EXPECT_FALSE(surface.Create(100, 100));
}

namespace {

// What a host with a copy of its own does with a damage record: the moves in
// its copy, each reading its whole source first, then the written rectangles
// from the new frame.
void ApplyDamage(Bitmap& copy, const Bitmap& frame, const CEmbeddedDamage& damage) {
    for (const CEmbeddedDamage::CMove& move : damage.moves) {
        const Bitmap before = copy;
        const CRect to = move.GetTo();
        for (int y = to.top; y < to.bottom; ++y) {
            for (int x = to.left; x < to.right; ++x) {
                copy.at(x, y) = before.at(x - move.ptOffset.x, y - move.ptOffset.y);
            }
        }
    }
    for (const CRect& write : damage.writes) {
        for (int y = write.top; y < write.bottom; ++y) {
            for (int x = write.left; x < write.right; ++x) {
                copy.at(x, y) = frame.at(x, y);
            }
        }
    }
}

std::int64_t AreaOf(const std::vector<CRect>& rects) {
    std::int64_t area = 0;
    for (const CRect& r : rects) {
        area += std::int64_t{r.Width()} * r.Height();
    }
    return area;
}

} // namespace

TEST(EmbeddedSurface, AHostsCopyKeptByTheRecordsAloneIsTheFrameAndAStepWritesOnlyAStrip) {
    EmbeddedHost host;
    CWnd* parent = host.Create(CSize(400, 160));
    CStripChartCtrl& chart = host.m_chart;
    chart.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 160), parent, AFX_IDW_PANE_FIRST);
    chart.AddTrace(RGB(255, 160, 0), "Slow");
    PushSteps(chart, 0, 150); // the plot is full: every step scrolls it
    host.Pump();
    CEmbeddedDamage damage;
    host.m_surface.TakeDamage(damage);
    Bitmap copy = host.Image();
    // Taken after every step, then after three at once, across a resize:
    // the records of presents not yet taken join in order.
    const struct {
        int steps;
        CSize resizeTo;
    } rounds[] = {{1, {}}, {1, {}}, {3, {}}, {1, {360, 140}}, {1, {}}, {2, {}}};
    for (const auto& round : rounds) {
        const bool resized = round.resizeTo.cx != 0;
        if (resized) {
            host.Resize(round.resizeTo);
            host.Pump();
        }
        for (int i = 0; i < round.steps; ++i) {
            PushSteps(chart, 150 + i, 1);
            host.Pump();
        }
        host.m_surface.TakeDamage(damage);
        const Bitmap frame = host.Image();
        if (copy.width() != frame.width() || copy.height() != frame.height()) {
            ASSERT_TRUE(resized);
            ASSERT_EQ(damage.writes.size(), 1u);
            EXPECT_EQ(damage.writes[0], CRect(0, 0, frame.width(), frame.height()));
            copy = Bitmap(frame.width(), frame.height(), 0);
        } else if (!resized) {
            // A scroll moves the plot and writes little beside it.
            EXPECT_FALSE(damage.moves.empty()) << round.steps << " step(s)";
            const CRect plot = damage.moves.front().rectFrom;
            EXPECT_LT(AreaOf(damage.writes) * 4, std::int64_t{plot.Width()} * plot.Height())
                << round.steps << " step(s)";
        }
        ApplyDamage(copy, frame, damage);
        ASSERT_TRUE(copy == frame) << round.steps << " step(s), resize " << resized;
    }
}

TEST(EmbeddedSurface, InputArrivesInTheOrderItWasHandedIn) {
    EmbeddedHost host;
    host.Create(CSize(200, 100));
    CRecordingSurface& surface = host.m_surface;
    host.Pump();
    surface.m_heard.clear();
    // The wheel and the leave travel as posted messages, the rest as the
    // desktop's input: one order all the same.
    surface.SendMouseMove(10, 10);
    surface.SendMouseWheel(10, 10, 120);
    surface.SendMouseMove(20, 20);
    surface.SendMouseLeave();
    AfxPumpReady();
    std::vector<UINT> order;
    for (const MSG& m : surface.m_heard) {
        if (m.message == WM_MOUSEMOVE || m.message == 0x020A || m.message == 0x02A3) {
            order.push_back(m.message);
        }
    }
    EXPECT_EQ(order, (std::vector<UINT>{WM_MOUSEMOVE, 0x020A, WM_MOUSEMOVE, 0x02A3}));
}

TEST(EmbeddedSurface, EachSurfaceGetsItsOwnWheelWhereSurfacesOverlap) {
    EmbeddedHost host;
    host.Create(CSize(200, 100));
    // Every surface lies at the desktop's origin; the later one is on top.
    CRecordingSurface other;
    ASSERT_TRUE(other.Create(200, 100));
    host.Pump();
    CRecordingSurface& surface = host.m_surface;
    for (CRecordingSurface* target : {&surface, &other}) {
        surface.m_heard.clear();
        other.m_heard.clear();
        target->SendMouseMove(50, 50);
        target->SendMouseWheel(50, 50, 240);
        target->SendMouseLeave();
        AfxPumpReady();
        for (CRecordingSurface* s : {&surface, &other}) {
            const auto heard = [&](UINT message) {
                return std::count_if(s->m_heard.begin(), s->m_heard.end(),
                                     [&](const MSG& m) { return m.message == message; });
            };
            EXPECT_EQ(heard(0x020A), s == target ? 1 : 0);
            EXPECT_EQ(heard(0x02A3), s == target ? 1 : 0);
        }
    }
}
