// Window classes: a name bound to a procedure, a class style and a background.

#include "platform/win/window_internal.h"

#include <cstring>

namespace quendrel::win {

namespace {

bool add_class(WindowClass cls) {
    QUENDREL_UI_THREAD_OR_RETURN("RegisterClass", false);
    auto& classes = class_table();
    if (cls.name.empty() || cls.proc == nullptr || classes.count(cls.name) != 0) {
        return false;
    }
    std::string name = cls.name;
    classes.emplace(std::move(name), std::make_shared<const WindowClass>(std::move(cls)));
    return true;
}

} // namespace

bool register_class(const std::string& name, UINT style, HBRUSH brush, WNDPROC proc) {
    WindowClass cls;
    cls.name = name;
    cls.style = style;
    cls.brush = brush;
    cls.proc = proc;
    return add_class(std::move(cls));
}

bool is_class_registered(const std::string& name) {
    return class_table().count(name) != 0;
}

} // namespace quendrel::win

using namespace quendrel::win;

ATOM RegisterClassA(const WNDCLASSA* wc) {
    if (wc == nullptr || wc->lpszClassName == nullptr || IS_INTRESOURCE(wc->lpszClassName)) {
        return 0;
    }
    WindowClass cls;
    cls.name = wc->lpszClassName;
    cls.style = wc->style;
    cls.brush = wc->hbrBackground;
    cls.proc = wc->lpfnWndProc;
    cls.icon = wc->hIcon;
    cls.cursor = wc->hCursor;
    cls.windowExtra = wc->cbWndExtra;
    if (!add_class(std::move(cls))) {
        return 0;
    }
    // Atoms are not used to name classes here; any non-zero value reports success.
    return static_cast<ATOM>(0xC000 + class_table().size() % 0x3FFF);
}

BOOL UnregisterClassA(LPCSTR className, HINSTANCE) {
    QUENDREL_UI_THREAD_OR_RETURN("UnregisterClass", FALSE);
    if (className == nullptr || IS_INTRESOURCE(className)) {
        return FALSE;
    }
    auto& s = state();
    auto& classes = class_table();
    auto it = classes.find(className);
    if (it == classes.end()) {
        return FALSE;
    }
    for (auto& [handle, w] : s.windows) {
        if (w->cls == it->second) {
            return FALSE; // still in use
        }
    }
    classes.erase(it);
    return TRUE;
}

BOOL GetClassInfoA(HINSTANCE, LPCSTR className, WNDCLASSA* out) {
    QUENDREL_UI_THREAD_OR_RETURN("GetClassInfo", FALSE);
    if (className == nullptr || IS_INTRESOURCE(className) || out == nullptr) {
        return FALSE;
    }
    auto it = class_table().find(className);
    if (it == class_table().end()) {
        return FALSE;
    }
    const WindowClass& cls = *it->second;
    *out = WNDCLASSA{};
    out->style = cls.style;
    out->lpfnWndProc = cls.proc;
    out->cbWndExtra = cls.windowExtra;
    out->hIcon = cls.icon;
    out->hCursor = cls.cursor;
    out->hbrBackground = cls.brush;
    out->lpszClassName = cls.name.c_str();
    return TRUE;
}

int GetClassNameA(HWND hwnd, LPSTR buffer, int size) {
    Window* w = find(hwnd);
    if (w == nullptr || buffer == nullptr || size <= 0) {
        return 0;
    }
    const std::string& name = w->cls->name;
    const int n = static_cast<int>(std::min<std::size_t>(name.size(), size - 1));
    std::memcpy(buffer, name.data(), n);
    buffer[n] = '\0';
    return n;
}
