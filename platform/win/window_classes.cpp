// Window classes: a name bound to a procedure, a class style and a background.

#include "platform/core/last_error.h"
#include "platform/core/require.h"
#include "platform/win/window_internal.h"

#include <cstring>

namespace quendrel::win {

namespace {

// Each window of a class carries its extra bytes; more than this is no
// reasonable use of them and is refused.
constexpr int kMaxWindowExtra = 1 << 16;

// Both ways of registering end here, so the checks apply to each. A name that is already in the
// table is refused and its entry stays as it was; a class is never replaced under the windows that
// use it.
bool add_class(WindowClass cls) {
    QUENDREL_UI_THREAD_OR_RETURN("RegisterClass", false);
    auto& classes = class_table();
    if (cls.windowExtra < 0 || cls.windowExtra > kMaxWindowExtra) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    if (classes.count(cls.name) != 0) {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return false;
    }
    if (cls.name.empty() || cls.proc == nullptr) {
        return false;
    }
    // The key is copied out first because cls, with its name inside, is moved into the shared
    // object within the same call.
    std::string name = cls.name;
    classes.emplace(std::move(name), std::make_shared<const WindowClass>(std::move(cls)));
    return true;
}

} // namespace

// Takes no icon or cursor; those stay at whatever a fresh WindowClass holds.
bool register_class(const std::string& name, UINT style, HBRUSH brush, WNDPROC proc,
                    int windowExtra) {
    WindowClass cls;
    cls.name = name;
    cls.style = style;
    cls.brush = brush;
    cls.proc = proc;
    cls.windowExtra = windowExtra;
    return add_class(std::move(cls));
}

bool is_class_registered(const std::string& name) {
    return class_table().count(name) != 0;
}

} // namespace quendrel::win

using namespace quendrel::win;

ATOM RegisterClassA(const WNDCLASSA* wc) {
    // A class may be named by a small integer in place of a string pointer; reading that as text
    // would touch an invalid address, so it is turned away before the name is copied.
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
    // Windows hold the same shared object as the table, so use is found by comparing pointers, not
    // names. One window of the class is enough to refuse.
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
    // The pointer leads into the registered class's own string, so the caller must not free it or
    // keep it past the class's lifetime.
    out->lpszClassName = cls.name.c_str();
    return TRUE;
}

int GetClassNameA(HWND hwnd, LPSTR buffer, int size) {
    QUENDREL_REQUIRE_OR_RETURN(Win, buffer != nullptr || size <= 0, "GetClassNameA",
                               "a buffer comes with its size", 0);
    Window* w = find(hwnd);
    // The size is tested before size - 1 is formed below: with 0 it would be -1, which turns into
    // a huge count once converted to std::size_t.
    if (w == nullptr || size <= 0) {
        return 0;
    }
    const std::string& name = w->cls->name;
    // One byte is kept for the terminator, and the result doesn't count it: a size of 4 and the
    // name "Button" give "But" and 3.
    const int n = static_cast<int>(std::min<std::size_t>(name.size(), size - 1));
    std::memcpy(buffer, name.data(), n);
    buffer[n] = '\0';
    return n;
}
