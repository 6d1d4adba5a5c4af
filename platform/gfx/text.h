#pragma once
// Laying out and drawing one line of text. The text box is the sum of the
// advance widths by the cell height (ascent + descent); the alignment flags
// place that box relative to the reference point, and the escapement turns box
// and glyphs together about the reference point in quarter turns.

#include "platform/core/geometry.h"
#include "platform/gfx/font.h"
#include "platform/gfx/raster.h"

#include <string>
#include <string_view>

namespace quendrel::gfx {

struct TextStyle {
    UINT align = 0;
    Pixel textColor = 0;
    Pixel backColor = kPixelMask;
    bool opaque = true;
    int escapement = 0; // tenths of a degree, anticlockwise
    bool underline = false;
    bool strikeOut = false;
};

// The code points of UTF-8 text; a bad byte becomes U+FFFD (the platform's
// one rule, platform/core/utf8.h).
std::u32string decode_text(std::string_view bytes);

// Width of the text (sum of advances); 0 without a font.
int text_width(SizedFont* font, std::u32string_view text);

// The quarter turn (0..3) the escapement rounds to.
int quarter_turns(int escapement);

// Draws nothing when `font` is null.
void draw_text(const Canvas& canvas, int x, int y, std::u32string_view text, SizedFont* font,
               const TextStyle& style);

} // namespace quendrel::gfx
