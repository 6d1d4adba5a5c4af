#pragma once
// The classic colours the platform draws its controls, dialogs and menus in
// (COLORREF, 0x00BBGGRR).

#include "platform/core/win_types.h"

namespace quendrel::dlg::classic {

inline constexpr COLORREF kFace = 0xC0C0C0;
inline constexpr COLORREF kShadow = 0x808080;
inline constexpr COLORREF kHighlight = 0xFFFFFF;
inline constexpr COLORREF kDarkShadow = 0x000000;
inline constexpr COLORREF kLight = 0xDFDFDF;
inline constexpr COLORREF kText = 0x000000;
inline constexpr COLORREF kFrame = 0x000000;
inline constexpr COLORREF kMenuHighlight = 0x800000; // navy
inline constexpr COLORREF kMenuHighlightText = 0xFFFFFF;
inline constexpr COLORREF kGrayText = 0x808080;

} // namespace quendrel::dlg::classic
