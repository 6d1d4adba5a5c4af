#pragma once
// Surfaces on windows for the scope of an object: CClientDC on the client
// area (GetDC/ReleaseDC), CWindowDC on the whole window including its frame,
// CPaintDC for a paint handler (BeginPaint/EndPaint).

#include "platform/afx/gdi/afx_dc.h"
#include "platform/win/win_user.h"

class CWnd;

class CClientDC : public CDC {
public:
    explicit CClientDC(CWnd* pWnd);
    ~CClientDC() override;

protected:
    HWND m_hWnd = nullptr;
};

class CWindowDC : public CDC {
public:
    explicit CWindowDC(CWnd* pWnd);
    ~CWindowDC() override;

protected:
    HWND m_hWnd = nullptr;
};

class CPaintDC : public CDC {
public:
    explicit CPaintDC(CWnd* pWnd);
    ~CPaintDC() override;

    PAINTSTRUCT m_ps;

protected:
    HWND m_hWnd = nullptr;
};
