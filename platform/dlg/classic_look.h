#pragma once
// The classic colours the platform draws its controls, dialogs and menus in
// (COLORREF, 0x00BBGGRR).

#include "platform/core/win_types.h"

namespace quendrel::dlg::classic {

inline constexpr COLORREF k_face = 0xC0C0C0;
inline constexpr COLORREF k_shadow = 0x808080;
inline constexpr COLORREF k_highlight = 0xFFFFFF;
inline constexpr COLORREF k_dark_shadow = 0x000000;
inline constexpr COLORREF k_light = 0xDFDFDF;
inline constexpr COLORREF k_text = 0x000000;
inline constexpr COLORREF k_frame = 0x000000;
inline constexpr COLORREF k_menu_highlight = 0x800000; // navy
inline constexpr COLORREF k_menu_highlight_text = 0xFFFFFF;
inline constexpr COLORREF k_gray_text = 0x808080;

} // namespace quendrel::dlg::classic
