// Surfaces on windows that release themselves at the end of their scope.

#include "platform/afx/window/afx_window_dc.h"
#include "platform/afx/window/afx_wnd.h"

// Each constructor attaches a DC to the object, and its destructor detaches that DC before the
// window system takes it back.
CClientDC::CClientDC(CWnd* pWnd) : m_hWnd(pWnd != nullptr ? pWnd->m_hWnd : nullptr) {
    // For a null handle GetDC gives the screen's DC.
    Attach(::GetDC(m_hWnd));
}

CClientDC::~CClientDC() {
    if (HDC dc = Detach()) {
        ::ReleaseDC(m_hWnd, dc);
    }
}

CWindowDC::CWindowDC(CWnd* pWnd) : m_hWnd(pWnd != nullptr ? pWnd->m_hWnd : nullptr) {
    Attach(::GetWindowDC(m_hWnd));
}

CWindowDC::~CWindowDC() {
    if (HDC dc = Detach()) {
        ::ReleaseDC(m_hWnd, dc);
    }
}

CPaintDC::CPaintDC(CWnd* pWnd) : m_hWnd(pWnd != nullptr ? pWnd->m_hWnd : nullptr) {
    Attach(::BeginPaint(m_hWnd, &m_ps));
}

CPaintDC::~CPaintDC() {
    // EndPaint works from the m_ps BeginPaint filled, so the detached handle is not needed.
    Detach();
    ::EndPaint(m_hWnd, &m_ps);
}
