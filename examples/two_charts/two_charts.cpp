// Two strip charts in one window: a slow sine wave on a unipolar scale and a
// fast noisy signal on a bipolar one. Closing the window ends the program.

#include "chart/strip_chart_ctrl.h"
#include "platform/afx/window/afx_app.h"
#include "platform/afx/window/afx_msgmap.h"
#include "platform/afx/window/afx_wnd.h"

#include <cmath>
#include <cstdlib>
#include <memory>

namespace {

// Runs two child charts from two timers of their parent window, all on one thread. CreateMain
// builds and styles the charts, then starts the timers, and each tick pushes one sample into the
// chart its id selects. Destroying the window stops the timers and posts the quit message; the
// application object then frees the window in ExitInstance.
constexpr UINT_PTR kSlowTimer = 1;
constexpr UINT_PTR kFastTimer = 2;

class CTwoChartsWnd : public CWnd {
public:
    BOOL CreateMain() {
        const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE;
        if (!CreateEx(0, AfxRegisterWndClass(CS_HREDRAW | CS_VREDRAW, nullptr, nullptr, nullptr),
                      "Two charts", style, 80, 80, 520, 420, nullptr, nullptr)) {
            return FALSE;
        }
        m_slow.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 500, 170), this, 1);
        // Holds the whole wave: OnTimer pushes 1.0 ± 0.9, which is 0.1 to 1.9.
        m_slow.SetLimits(0.0, 2.0, 2);
        m_slow.SetVerticalTitle("Level");
        m_slow.SetHorizontalTitle("Samples (every 250 ms)");
        m_slow.SetBackColor(RGB(0, 32, 0));
        m_slow.SetScaleColor(RGB(128, 255, 128));
        m_slow.SetTraceColor(RGB(255, 255, 0));

        m_fast.Create(WS_CHILD | WS_VISIBLE, CRect(10, 180, 360, 370), this, 2);
        m_fast.SetLimits(-100.0, 100.0, 0);
        m_fast.SetVerticalTitle("mV");
        m_fast.SetHorizontalTitle("Samples (every 40 ms)");
        m_fast.SetBackColor(RGB(0, 0, 0));
        m_fast.SetScaleColor(RGB(255, 160, 0));
        m_fast.SetTraceColor(RGB(0, 255, 255));

        // Started last, because a tick pushes into charts that must already exist.
        SetTimer(kSlowTimer, 250);
        SetTimer(kFastTimer, 40);
        return TRUE;
    }

protected:
    afx_msg void OnTimer(UINT_PTR nIDEvent) {
        if (nIDEvent == kSlowTimer) {
            // In radians: a full wave takes about 31 ticks, or nearly 8 seconds at 250 ms each.
            m_phase += 0.2;
            m_slow.PushSample(1.0 + 0.9 * std::sin(m_phase));
        } else {
            // The remainder gives whole numbers from -1000 to 1000, so samples stay within about
            // ±83.3, inside the ±100 scale.
            m_fast.PushSample((std::rand() % 2001 - 1000) / 12.0);
        }
    }
    afx_msg void OnDestroy() {
        KillTimer(kSlowTimer);
        KillTimer(kFastTimer);
        PostQuitMessage(0);
    }
    DECLARE_MESSAGE_MAP()

private:
    CStripChartCtrl m_slow;
    CStripChartCtrl m_fast;
    double m_phase = 0.0;
};

// Routes the messages to OnTimer and OnDestroy; a new handler needs its own entry here.
BEGIN_MESSAGE_MAP(CTwoChartsWnd, CWnd)
ON_WM_TIMER()
ON_WM_DESTROY()
END_MESSAGE_MAP()

class CTwoChartsApp : public CWinApp {
public:
    BOOL InitInstance() override {
        m_window = std::make_unique<CTwoChartsWnd>();
        if (!m_window->CreateMain()) {
            return FALSE;
        }
        m_pMainWnd = m_window.get();
        return TRUE;
    }
    int ExitInstance() override {
        // This pointer only borrows the window that m_window owns, so it is cleared before the
        // window is freed.
        m_pMainWnd = nullptr;
        m_window.reset();
        return CWinApp::ExitInstance();
    }

private:
    std::unique_ptr<CTwoChartsWnd> m_window;
};

CTwoChartsApp theApp;

} // namespace
