// A framework program whose objects have static storage duration: a chart (its
// constructor makes a pen and a brush before main), a pen, and a window object
// that still owns its window when the program ends. The platform's teardown
// destroys the window; the objects' destructors then run after it and must
// find their handles gone, not freed memory.

#include "chart/strip_chart_ctrl.h"
#include "platform/afx/gdi/afx_gdi.h"
#include "platform/afx/window/afx_window.h"

#include <cstdio>

namespace {

CStripChartCtrl g_chart;
CPen g_pen(PS_SOLID, 1, RGB(1, 2, 3));
CWnd g_window;

class CStaticsApp : public CWinApp {
public:
    BOOL InitInstance() override {
        if (!g_window.CreateEx(0, AfxRegisterWndClass(0), "statics", WS_POPUP | WS_VISIBLE, 0, 0,
                               200, 120, nullptr, nullptr) ||
            !g_chart.Create(WS_CHILD | WS_VISIBLE, CRect(5, 5, 150, 100), &g_window, 1)) {
            std::fprintf(stderr, "statics: creation failed\n");
            m_failed = true;
            return FALSE;
        }
        g_chart.PushSample(1.0);
        // The pen made before main still names its object inside the platform.
        if (::GetObjectType(g_pen.GetSafeHandle()) != OBJ_PEN) {
            std::fprintf(stderr, "statics: the pen made before main is gone\n");
            m_failed = true;
        }
        return FALSE; // the program ends with both windows still alive
    }
    int ExitInstance() override { return m_failed ? 1 : 0; }

private:
    bool m_failed = false;
};

CStaticsApp theApp;

} // namespace
