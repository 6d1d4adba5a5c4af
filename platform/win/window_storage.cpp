// The values stored with a window: the standard ones at negative indexes, and
// the extra bytes its class declared (cbWndExtra) at byte offsets from 0.
//
// A failed call returns 0 with ERROR_INVALID_INDEX (or ERROR_INVALID_WINDOW_
// HANDLE); a successful one that returns 0 clears the last error first, so a
// stored 0 can be told from a failure.

#include "platform/core/last_error.h"
#include "platform/win/window_internal.h"

#include <cstring>
#include <optional>

namespace quendrel::win {

namespace {

// The extra bytes a value of `size` bytes at `index` occupies, or null when it
// does not lie wholly inside them. Offsets need not be aligned.
unsigned char* extra_bytes(Window& w, int index, std::size_t size) {
    if (index < 0 || static_cast<std::size_t>(index) > w.extra.size() ||
        w.extra.size() - static_cast<std::size_t>(index) < size) {
        return nullptr;
    }
    return w.extra.data() + index;
}

std::optional<LONG_PTR> standard_value(const Window& w, int index) {
    switch (index) {
    case GWL_STYLE:
        return static_cast<LONG_PTR>(static_cast<LONG>(w.style));
    case GWL_EXSTYLE:
        return static_cast<LONG_PTR>(w.exStyle);
    case GWLP_ID:
        return static_cast<LONG_PTR>(w.id);
    case GWLP_WNDPROC:
        return reinterpret_cast<LONG_PTR>(w.proc);
    case GWLP_USERDATA:
        return w.userData;
    case GWLP_HWNDPARENT:
        return reinterpret_cast<LONG_PTR>(w.is_child() ? w.parent : w.owner);
    case GWLP_HINSTANCE:
        return reinterpret_cast<LONG_PTR>(w.instance);
    default:
        return std::nullopt;
    }
}

// Stores a standard value; false for an index that names none.
bool set_standard_value(Window& w, int index, LONG_PTR value) {
    switch (index) {
    case GWL_STYLE: {
        // Visibility changes go through ShowWindow; the bit itself is kept.
        const DWORD visible = w.style & WS_VISIBLE;
        w.style = (static_cast<DWORD>(value) & ~WS_VISIBLE) | visible;
        w.frameDirty = true;
        return true;
    }
    case GWL_EXSTYLE:
        w.exStyle = static_cast<DWORD>(value);
        w.frameDirty = true;
        return true;
    case GWLP_ID:
        w.id = static_cast<UINT_PTR>(value);
        return true;
    case GWLP_WNDPROC:
        w.proc = reinterpret_cast<WNDPROC>(value);
        return true;
    case GWLP_USERDATA:
        w.userData = value;
        return true;
    case GWLP_HINSTANCE:
        w.instance = reinterpret_cast<HINSTANCE>(value);
        return true;
    case GWLP_HWNDPARENT:
        // A top-level window's owner; a child's parent changes only through
        // SetParent.
        if (!w.is_child()) {
            HWND owner = reinterpret_cast<HWND>(value);
            w.owner = find(owner) != nullptr ? root_of(owner) : nullptr;
        }
        return true;
    default:
        return false;
    }
}

template <class T> T succeeded(T value) {
    if (value == 0) {
        SetLastError(ERROR_SUCCESS);
    }
    return value;
}

template <class T> T get_value(HWND hwnd, int index) {
    Window* w = find(hwnd);
    if (w == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    if (index < 0) {
        if (const auto value = standard_value(*w, index)) {
            return succeeded(static_cast<T>(*value));
        }
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    const unsigned char* bytes = extra_bytes(*w, index, sizeof(T));
    if (bytes == nullptr) {
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    T value;
    std::memcpy(&value, bytes, sizeof value);
    return succeeded(value);
}

template <class T> T set_value(HWND hwnd, int index, T value) {
    Window* w = find(hwnd);
    if (w == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    if (index < 0) {
        const auto old = standard_value(*w, index);
        if (!old || !set_standard_value(*w, index, value)) {
            SetLastError(ERROR_INVALID_INDEX);
            return 0;
        }
        return succeeded(static_cast<T>(*old));
    }
    unsigned char* bytes = extra_bytes(*w, index, sizeof(T));
    if (bytes == nullptr) {
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    T old;
    std::memcpy(&old, bytes, sizeof old);
    std::memcpy(bytes, &value, sizeof value);
    return succeeded(old);
}

} // namespace

} // namespace quendrel::win

using namespace quendrel::win;

LONG_PTR GetWindowLongPtrA(HWND hwnd, int index) {
    return get_value<LONG_PTR>(hwnd, index);
}

LONG_PTR SetWindowLongPtrA(HWND hwnd, int index, LONG_PTR value) {
    return set_value<LONG_PTR>(hwnd, index, value);
}

LONG GetWindowLongA(HWND hwnd, int index) {
    return get_value<LONG>(hwnd, index);
}

LONG SetWindowLongA(HWND hwnd, int index, LONG value) {
    return set_value<LONG>(hwnd, index, value);
}
