#pragma once
// Small questions the dialog room asks of a window: its style and its text.

#include "platform/win/win_user.h"

#include <algorithm>
#include <string>

namespace quendrel::dlg {

inline DWORD style_of(HWND hwnd) {
    return static_cast<DWORD>(GetWindowLongPtrA(hwnd, GWL_STYLE));
}

inline std::string text_of(HWND hwnd) {
    const int length = GetWindowTextLengthA(hwnd);
    std::string text(static_cast<std::size_t>(std::max(0, length)) + 1, '\0');
    const int got = GetWindowTextA(hwnd, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(std::max(0, got)));
    return text;
}

} // namespace quendrel::dlg
