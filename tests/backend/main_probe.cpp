// A minimal framework program: one application object whose InitInstance
// shows a window and ends the program from its first timer tick.
//
// For the tests of the program's entry it can also
// - keep ticking until it is stopped, and then say how many ticks it saw
//   (QUENDREL_PROBE_TICKS set), and
// - open a file first thing and write into it the descriptor it got
//   (QUENDREL_PROBE_OPEN=path).

#include "platform/afx/window/afx_window.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

class CProbeWnd : public CWnd {
public:
    int m_ticks = 0;

protected:
    afx_msg void OnTimer(UINT_PTR) {
        ++m_ticks;
        if (std::getenv("QUENDREL_PROBE_TICKS") == nullptr) {
            DestroyWindow();
        }
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CProbeWnd, CWnd)
ON_WM_TIMER()
END_MESSAGE_MAP()

class CProbeApp : public CWinApp {
public:
    BOOL InitInstance() override {
        if (const char* path = std::getenv("QUENDREL_PROBE_OPEN")) {
            const int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0600);
            const std::string line = "fd " + std::to_string(fd) + "\n";
            if (fd != -1) {
                const ssize_t written = write(fd, line.data(), line.size());
                (void)written;
                close(fd);
            }
        }
        m_wnd.CreateEx(0, AfxRegisterWndClass(0), "probe", WS_POPUP | WS_VISIBLE | WS_CAPTION, 0, 0,
                       100, 60, nullptr, nullptr);
        m_wnd.SetTimer(1, 10);
        m_pMainWnd = &m_wnd;
        return TRUE;
    }
    int ExitInstance() override {
        if (std::getenv("QUENDREL_PROBE_TICKS") != nullptr) {
            std::printf("%d ticks\n", m_wnd.m_ticks);
        }
        // Stopped by a signal, the window is still there: it goes now, while
        // the window system does.
        m_wnd.DestroyWindow();
        return CWinApp::ExitInstance();
    }

private:
    CProbeWnd m_wnd;
};

CProbeApp theApp;

} // namespace
