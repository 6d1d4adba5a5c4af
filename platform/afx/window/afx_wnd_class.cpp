// Window classes named after their settings, registered on first use.

#include "platform/afx/window/afx_wnd.h"

#include <cstdio>
#include <set>
#include <string>

LPCSTR AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor, HBRUSH hbrBackground, HICON hIcon) {
    // The names live as long as the process; a set keeps each one's storage put.
    static std::set<std::string> names;
    char name[96];
    std::snprintf(name, sizeof name, "Afx:%x:%p:%p:%p", nClassStyle, static_cast<void*>(hCursor),
                  static_cast<void*>(hbrBackground), static_cast<void*>(hIcon));
    const auto [it, inserted] = names.insert(name);
    WNDCLASSA existing;
    if (!::GetClassInfoA(nullptr, it->c_str(), &existing)) {
        WNDCLASSA wc;
        wc.style = nClassStyle;
        wc.lpfnWndProc = &::DefWindowProcA;
        wc.hCursor = hCursor;
        wc.hbrBackground = hbrBackground;
        wc.hIcon = hIcon;
        wc.lpszClassName = it->c_str();
        ::RegisterClassA(&wc);
    }
    return it->c_str();
}
