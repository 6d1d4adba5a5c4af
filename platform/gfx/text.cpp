/*
 * Lays out a line of text in an unrotated frame and turns each result onto the canvas. draw_text
 * sums the advances for the width, places the box by the alignment flags, then sends background,
 * glyph pixels and rules through one Turn, so they rotate together. The background goes first,
 * since it would otherwise cover the glyphs.
 */
#include "platform/gfx/text.h"

#include "platform/core/debug_channel.h"
#include "platform/core/utf8.h"
#include "platform/core/win_constants.h"

#include <algorithm>

namespace quendrel::gfx {

std::u32string decode_text(std::string_view bytes) {
    core::DecodedUtf8 decoded = core::decode_utf8(bytes);
    if (decoded.badBytes != 0) {
        QUENDREL_DEBUG_LOG(Gdi, "text with %zu bad UTF-8 byte(s) drawn as U+FFFD",
                           decoded.badBytes);
    }
    return std::move(decoded.codePoints);
}

int text_width(SizedFont* font, std::u32string_view text) {
    if (font == nullptr) {
        return 0;
    }
    int width = 0;
    for (char32_t c : text) {
        width += font->glyph(c).advance;
    }
    return width;
}

// Negative angles wrap first, and the last modulo folds a nearly full turn back to 0: -900 becomes
// 2700 and gives 3, while 3200 gives 3650 / 900 = 4, hence 0.
int quarter_turns(int escapement) {
    int e = escapement % 3600;
    if (e < 0) {
        e += 3600;
    }
    return ((e + 450) / 900) % 4;
}

namespace {

// Box origin (top-left) in the text's own frame: u along the baseline, v down,
// both relative to the reference point.
void local_box(int width, const FontMetrics& m, UINT align, int& u0, int& v0) {
    // TA_CENTER contains the TA_RIGHT bit, so it masks both horizontal flags, as TA_BASELINE does
    // for TA_BOTTOM below.
    switch (align & TA_CENTER) {
    case TA_RIGHT:
        u0 = -width;
        break;
    case TA_CENTER:
        u0 = -(width / 2);
        break;
    default:
        u0 = 0;
        break;
    }
    switch (align & TA_BASELINE) {
    case TA_BASELINE:
        v0 = -m.ascent;
        break;
    case TA_BOTTOM:
        v0 = -m.height;
        break;
    default:
        v0 = 0;
        break;
    }
}

// Where the pixel (i, j) of the text's frame lands on the device.
struct Turn {
    int x, y, q;
    CPoint map(int i, int j) const {
        switch (q) {
        case 1:
            return {x + j, y - i - 1};
        case 2:
            return {x - i - 1, y - j - 1};
        case 3:
            return {x - j - 1, y + i};
        default:
            return {x + i, y + j};
        }
    }
    // Maps two opposite corner pixels, then adds 1 because right and bottom are exclusive. With q
    // = 1 at (0, 0), a 10 by 4 box has corners (0, -1) and (3, -10), giving x 0..4 and y -10..0. A
    // zero width would come out two pixels wide, so callers check it first.
    CRect map(int u0, int v0, int w, int h) const {
        const CPoint a = map(u0, v0);
        const CPoint b = map(u0 + w - 1, v0 + h - 1);
        return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x) + 1,
                std::max(a.y, b.y) + 1};
    }
};

} // namespace

void draw_text(const Canvas& canvas, int x, int y, std::u32string_view text, SizedFont* font,
               const TextStyle& style) {
    if (font == nullptr || text.empty()) {
        return;
    }
    const FontMetrics& m = font->metrics();
    const int width = text_width(font, text);
    int u0 = 0;
    int v0 = 0;
    local_box(width, m, style.align, u0, v0);
    const Turn turn{x, y, quarter_turns(style.escapement)};
    if (style.opaque && width > 0) {
        fill_rect(canvas, turn.map(u0, v0, width, m.height), style.backColor);
    }
    const int baseline = v0 + m.ascent;
    int pen = u0;
    for (char32_t c : text) {
        const Glyph& g = font->glyph(c);
        for (int gy = 0; gy < g.rows; ++gy) {
            const std::uint8_t* row = g.coverage.data() + static_cast<std::size_t>(gy) * g.width;
            for (int gx = 0; gx < g.width; ++gx) {
                // Any nonzero coverage paints the full text colour, without blending.
                if (row[gx] != 0) {
                    const CPoint p = turn.map(pen + g.left + gx, baseline - g.top + gy);
                    set_pixel(canvas, p.x, p.y, style.textColor);
                }
            }
        }
        pen += g.advance;
    }
    auto rule = [&](int top, int thickness) {
        if (width > 0) {
            fill_rect(canvas, turn.map(u0, top, width, thickness), style.textColor);
        }
    };
    if (style.underline) {
        // The underline starts no lower than the box's last row, even when the font's offset
        // points below it.
        rule(std::min(baseline + m.underlineOffset, v0 + m.height - 1), m.underlineThickness);
    }
    if (style.strikeOut) {
        rule(baseline - m.strikeoutOffset, m.strikeoutThickness);
    }
}

} // namespace quendrel::gfx
