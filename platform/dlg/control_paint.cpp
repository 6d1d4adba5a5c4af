/*
 * Paints push buttons, static text, shapes and sunken edges onto a device context, using just the
 * rectangle, text, style and state passed in. Solid areas and borders all come down to fill_rect,
 * which skips empty rectangles, so a small control can be inset without checks at each step.
 * Nothing is remembered between calls, and the text painters put back the background mode and text
 * colour they change.
 */
#include "platform/dlg/control_paint.h"

#include "platform/core/win_constants.h"
#include "platform/dlg/classic_look.h"
#include "platform/dlg/draw_text.h"
#include "platform/gfx/gdi.h"

namespace quendrel::dlg {

namespace {

// Does not check the result: a 3 by 3 rectangle at the origin inset by 2 gives left 2 and right 1,
// which is_empty then reports as empty.
RECT inset(const RECT& r, int by) {
    return RECT{r.left + by, r.top + by, r.right - by, r.bottom - by};
}

bool is_empty(const RECT& r) {
    return r.right <= r.left || r.bottom <= r.top;
}

void offset(RECT& r, int dx, int dy) {
    r.left += dx;
    r.right += dx;
    r.top += dy;
    r.bottom += dy;
}

} // namespace

void fill_rect(HDC dc, const RECT& rect, COLORREF colour) {
    if (is_empty(rect)) {
        return;
    }
    // The brush lives for one fill and is deleted at once, so repeated painting does not pile up
    // GDI objects.
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
}

void frame_rect(HDC dc, const RECT& rect, COLORREF colour) {
    bevel_rect(dc, rect, colour, colour);
}

void bevel_rect(HDC dc, const RECT& r, COLORREF topLeft, COLORREF bottomRight) {
    if (is_empty(r)) {
        return;
    }
    // The top and left strips stop one pixel short, and the other two run full length. For 0,0 to
    // 4,3 the top strip covers x 0 to 2, and the right strip covers x 3 on all three rows.
    fill_rect(dc, RECT{r.left, r.top, r.right - 1, r.top + 1}, topLeft);
    fill_rect(dc, RECT{r.left, r.top, r.left + 1, r.bottom - 1}, topLeft);
    fill_rect(dc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, bottomRight);
    fill_rect(dc, RECT{r.right - 1, r.top, r.right, r.bottom}, bottomRight);
}

void dotted_focus_rect(HDC dc, const RECT& r) {
    if (is_empty(r)) {
        return;
    }
    // Every other pixel along the perimeter, starting at the top-left corner.
    for (int x = r.left; x < r.right; ++x) {
        if ((x - r.left) % 2 == 0) {
            SetPixel(dc, x, r.top, classic::kText);
        }
        // Adding the height keeps one checkerboard around the whole perimeter, so both loops agree
        // at the corners. With height 4 the bottom row starts at 3, so its first dot is at left +
        // 1.
        if ((x - r.left + (r.bottom - 1 - r.top)) % 2 == 0) {
            SetPixel(dc, x, r.bottom - 1, classic::kText);
        }
    }
    for (int y = r.top; y < r.bottom; ++y) {
        if ((y - r.top) % 2 == 0) {
            SetPixel(dc, r.left, y, classic::kText);
        }
        if ((y - r.top + (r.right - 1 - r.left)) % 2 == 0) {
            SetPixel(dc, r.right - 1, y, classic::kText);
        }
    }
}

void paint_push_button(HDC dc, const RECT& rect, std::string_view text,
                       const PushButtonState& state) {
    RECT r = rect;
    if (state.isDefault || state.pushed) {
        frame_rect(dc, r, classic::kFrame);
        r = inset(r, 1);
    }
    if (state.pushed) {
        // Held down: a flat shadow frame, face, and the text one pixel lower right.
        frame_rect(dc, r, classic::kShadow);
        fill_rect(dc, inset(r, 1), classic::kFace);
    } else {
        // On a 20 by 10 default button the bevels start at 1 and 2 pixels in, and the face fills
        // 3,3 to 17,7.
        bevel_rect(dc, r, classic::kHighlight, classic::kDarkShadow);
        bevel_rect(dc, inset(r, 1), classic::kLight, classic::kShadow);
        fill_rect(dc, inset(r, 2), classic::kFace);
    }

    // Taken from rect rather than r, so the label stays put when the default border comes or goes.
    RECT textRect = inset(rect, 2);
    if (state.pushed) {
        offset(textRect, 1, 1);
    }
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    UINT format = DT_CENTER | DT_VCENTER | DT_SINGLELINE | (state.hidePrefix ? DT_HIDEPREFIX : 0);
    if (state.disabled) {
        // Etched: white one pixel down-right, gray on top.
        RECT shadow = textRect;
        offset(shadow, 1, 1);
        const COLORREF old = SetTextColor(dc, classic::kHighlight);
        draw_text(dc, text, shadow, format);
        // The returned colour is ignored because old already holds the one to restore.
        SetTextColor(dc, classic::kGrayText);
        draw_text(dc, text, textRect, format);
        SetTextColor(dc, old);
    } else {
        const COLORREF old = SetTextColor(dc, classic::kText);
        draw_text(dc, text, textRect, format);
        SetTextColor(dc, old);
    }
    SetBkMode(dc, oldMode);

    if (state.focused) {
        dotted_focus_rect(dc, inset(rect, 4));
    }
}

void paint_static_text(HDC dc, const RECT& rect, std::string_view text, DWORD style,
                       bool disabled) {
    UINT format = DT_WORDBREAK | DT_EXPANDTABS;
    switch (style & SS_TYPEMASK) {
    case SS_CENTER:
        format |= DT_CENTER;
        break;
    case SS_RIGHT:
        format |= DT_RIGHT;
        break;
    case SS_LEFTNOWORDWRAP:
    case SS_SIMPLE:
        // Replaces the format instead of adding to it, which drops word breaking and tab
        // expansion. SS_NOPREFIX is tested after the switch so that it still applies here.
        format = DT_SINGLELINE;
        break;
    default:
        break;
    }
    if (style & SS_NOPREFIX) {
        format |= DT_NOPREFIX;
    }
    RECT r = rect;
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const COLORREF old = SetTextColor(dc, disabled ? classic::kGrayText : classic::kText);
    draw_text(dc, text, r, format);
    SetTextColor(dc, old);
    SetBkMode(dc, oldMode);
}

void paint_static_shape(HDC dc, const RECT& rect, DWORD style) {
    switch (style & SS_TYPEMASK) {
    case SS_BLACKFRAME:
        frame_rect(dc, rect, classic::kFrame);
        break;
    case SS_GRAYFRAME:
        frame_rect(dc, rect, classic::kShadow);
        break;
    case SS_WHITEFRAME:
        frame_rect(dc, rect, classic::kHighlight);
        break;
    case SS_BLACKRECT:
        fill_rect(dc, rect, classic::kFrame);
        break;
    case SS_GRAYRECT:
        fill_rect(dc, rect, classic::kShadow);
        break;
    case SS_WHITERECT:
        fill_rect(dc, rect, classic::kHighlight);
        break;
    default:
        break;
    }
}

void paint_sunken_edge(HDC dc, const RECT& rect) {
    bevel_rect(dc, rect, classic::kShadow, classic::kHighlight);
}

} // namespace quendrel::dlg
