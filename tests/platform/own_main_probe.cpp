// A program with its own main: it creates the platform in one line, makes a
// window and a pen, and runs a GetMessage loop until a posted WM_QUIT. The
// window and the pen are left to the platform's teardown.

#include "platform/afx/afx_platform.h"
#include "platform/afx/window/afx_window.h"
#include "platform/gfx/gdi.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    CPlatform platform(argc, argv);
    if (!platform.IsReady()) {
        std::fprintf(stderr, "%s\n", platform.GetError());
        return 1;
    }
    if (__argc != argc || __argv != argv || std::strcmp(__argv[0], argv[0]) != 0) {
        std::fprintf(stderr, "own main: the arguments are not visible\n");
        return 1;
    }
    CWnd window;
    if (!window.CreateEx(0, AfxRegisterWndClass(0), "own main", WS_POPUP | WS_VISIBLE, 0, 0, 100,
                         80, nullptr, nullptr)) {
        std::fprintf(stderr, "own main: no window\n");
        return 1;
    }
    CreatePen(PS_SOLID, 1, RGB(4, 5, 6)); // never deleted: the platform releases it
    PostMessageA(window.GetSafeHwnd(), WM_NULL, 0, 0);
    PostQuitMessage(7);
    MSG msg;
    int messages = 0;
    while (GetMessageA(&msg, nullptr, 0, 0)) {
        DispatchMessageA(&msg);
        ++messages;
    }
    return messages >= 1 && msg.wParam == 7 ? 0 : 1;
}
