#pragma once
// Formatted text in a rectangle, as controls and menus draw it: alignment,
// word wrapping, vertical centring of a single line, and the underlined
// mnemonic. Draws with the surface's current font, text colour and background
// mode.

#include "platform/core/geometry.h"
#include "platform/core/win_types.h"

#include <string_view>

namespace quendrel::dlg {

// `format` takes DT_* flags. With DT_CALCRECT nothing is drawn and `rect` is
// set to the text's extent (its left and top kept). Returns the text's height.
int draw_text(HDC dc, std::string_view text, RECT& rect, UINT format);

} // namespace quendrel::dlg

// The public face, under the original platform's name. `length` -1 means up to
// the terminator.
int DrawTextA(HDC dc, LPCSTR text, int length, LPRECT rect, UINT format);
inline int DrawText(HDC dc, LPCSTR text, int length, LPRECT rect, UINT format) {
    return DrawTextA(dc, text, length, rect, format);
}
