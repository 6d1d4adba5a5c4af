// A minimal framework program: one application object whose InitInstance
// shows a window and ends the program from its first timer tick.

#include "platform/afx/window/afx_window.h"

namespace {

class CProbeWnd : public CWnd {
protected:
    afx_msg void OnTimer(UINT_PTR) { DestroyWindow(); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CProbeWnd, CWnd)
ON_WM_TIMER()
END_MESSAGE_MAP()

class CProbeApp : public CWinApp {
public:
    BOOL InitInstance() override {
        m_wnd.CreateEx(0, AfxRegisterWndClass(0), "probe", WS_POPUP | WS_VISIBLE | WS_CAPTION, 0, 0,
                       100, 60, nullptr, nullptr);
        m_wnd.SetTimer(1, 10);
        m_pMainWnd = &m_wnd;
        return TRUE;
    }

private:
    CProbeWnd m_wnd;
};

CProbeApp theApp;

} // namespace
