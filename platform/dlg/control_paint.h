#pragma once
// How the built-in controls look, drawn onto any surface: push buttons in the
// classic raised style, static text, frames and the sunken edge. Kept apart from
// the controls' window procedures so that the look can be checked on a bitmap.

#include "platform/core/geometry.h"
#include "platform/core/win_types.h"

#include <string_view>

namespace quendrel::dlg {

// Solid rectangle and one-pixel frame helpers in a COLORREF.
void fill_rect(HDC dc, const RECT& rect, COLORREF colour);
void frame_rect(HDC dc, const RECT& rect, COLORREF colour);
// Two colours, one for the top and left sides, one for the bottom and right
// (which own the corners they share), one pixel wide.
void bevel_rect(HDC dc, const RECT& rect, COLORREF topLeft, COLORREF bottomRight);
// Alternate pixels around the inside of `rect` (the keyboard focus mark).
void dotted_focus_rect(HDC dc, const RECT& rect);

struct PushButtonState {
    bool isDefault = false; // the extra black border
    bool pushed = false;    // held down: sunken
    bool focused = false;   // the dotted focus rectangle
    bool disabled = false;
    bool hidePrefix = false;
};

// The whole button in `rect` (its client area), text centred with its mnemonic.
void paint_push_button(HDC dc, const RECT& rect, std::string_view text,
                       const PushButtonState& state);

// Static text in `rect`: SS_LEFT / SS_CENTER / SS_RIGHT, wrapping lines, with
// the mnemonic underlined unless SS_NOPREFIX.
void paint_static_text(HDC dc, const RECT& rect, std::string_view text, DWORD style,
                       bool disabled = false);

// SS_BLACKFRAME / SS_GRAYFRAME / SS_WHITEFRAME and the matching *RECT fills.
void paint_static_shape(HDC dc, const RECT& rect, DWORD style);

// The sunken border of SS_SUNKEN / WS_EX_STATICEDGE: gray top-left, white bottom-right.
void paint_sunken_edge(HDC dc, const RECT& rect);

} // namespace quendrel::dlg
