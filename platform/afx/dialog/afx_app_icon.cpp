#include "platform/afx/window/afx_app.h"
#include "platform/res/win_resources.h"

// Icons of the application come from the program's resources at the system's
// large icon size; the same icon loaded twice is the same shared handle.
HICON CWinApp::LoadIcon(UINT nIDResource) const {
    return ::LoadIconA(
        AfxFindResourceHandle(MAKEINTRESOURCE(static_cast<WORD>(nIDResource)), RT_GROUP_ICON),
        MAKEINTRESOURCE(static_cast<WORD>(nIDResource)));
}

HICON CWinApp::LoadIcon(LPCSTR lpszResourceName) const {
    return ::LoadIconA(AfxFindResourceHandle(lpszResourceName, RT_GROUP_ICON), lpszResourceName);
}
