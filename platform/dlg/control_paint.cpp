#include "platform/dlg/control_paint.h"

#include "platform/core/win_constants.h"
#include "platform/dlg/classic_look.h"
#include "platform/dlg/draw_text.h"
#include "platform/gfx/gdi.h"

namespace quendrel::dlg {

namespace {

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
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
}

void frame_rect(HDC dc, const RECT& rect, COLORREF colour) {
    bevel_rect(dc, rect, colour, colour);
}

void bevel_rect(HDC dc, const RECT& r, COLORREF top_left, COLORREF bottom_right) {
    if (is_empty(r)) {
        return;
    }
    fill_rect(dc, RECT{r.left, r.top, r.right - 1, r.top + 1}, top_left);
    fill_rect(dc, RECT{r.left, r.top, r.left + 1, r.bottom - 1}, top_left);
    fill_rect(dc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, bottom_right);
    fill_rect(dc, RECT{r.right - 1, r.top, r.right, r.bottom}, bottom_right);
}

void dotted_focus_rect(HDC dc, const RECT& r) {
    if (is_empty(r)) {
        return;
    }
    // Every other pixel along the perimeter, starting at the top-left corner.
    for (int x = r.left; x < r.right; ++x) {
        if ((x - r.left) % 2 == 0) {
            SetPixel(dc, x, r.top, classic::k_text);
        }
        if ((x - r.left + (r.bottom - 1 - r.top)) % 2 == 0) {
            SetPixel(dc, x, r.bottom - 1, classic::k_text);
        }
    }
    for (int y = r.top; y < r.bottom; ++y) {
        if ((y - r.top) % 2 == 0) {
            SetPixel(dc, r.left, y, classic::k_text);
        }
        if ((y - r.top + (r.right - 1 - r.left)) % 2 == 0) {
            SetPixel(dc, r.right - 1, y, classic::k_text);
        }
    }
}

void paint_push_button(HDC dc, const RECT& rect, std::string_view text,
                       const PushButtonState& state) {
    RECT r = rect;
    if (state.is_default || state.pushed) {
        frame_rect(dc, r, classic::k_frame);
        r = inset(r, 1);
    }
    if (state.pushed) {
        // Held down: a flat shadow frame, face, and the text one pixel lower right.
        frame_rect(dc, r, classic::k_shadow);
        fill_rect(dc, inset(r, 1), classic::k_face);
    } else {
        bevel_rect(dc, r, classic::k_highlight, classic::k_dark_shadow);
        bevel_rect(dc, inset(r, 1), classic::k_light, classic::k_shadow);
        fill_rect(dc, inset(r, 2), classic::k_face);
    }

    RECT text_rect = inset(rect, 2);
    if (state.pushed) {
        offset(text_rect, 1, 1);
    }
    const int old_mode = SetBkMode(dc, TRANSPARENT);
    UINT format = DT_CENTER | DT_VCENTER | DT_SINGLELINE | (state.hide_prefix ? DT_HIDEPREFIX : 0);
    if (state.disabled) {
        // Etched: white one pixel down-right, gray on top.
        RECT shadow = text_rect;
        offset(shadow, 1, 1);
        const COLORREF old = SetTextColor(dc, classic::k_highlight);
        draw_text(dc, text, shadow, format);
        SetTextColor(dc, classic::k_gray_text);
        draw_text(dc, text, text_rect, format);
        SetTextColor(dc, old);
    } else {
        const COLORREF old = SetTextColor(dc, classic::k_text);
        draw_text(dc, text, text_rect, format);
        SetTextColor(dc, old);
    }
    SetBkMode(dc, old_mode);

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
        format = DT_SINGLELINE;
        break;
    default:
        break;
    }
    if (style & SS_NOPREFIX) {
        format |= DT_NOPREFIX;
    }
    RECT r = rect;
    const int old_mode = SetBkMode(dc, TRANSPARENT);
    const COLORREF old = SetTextColor(dc, disabled ? classic::k_gray_text : classic::k_text);
    draw_text(dc, text, r, format);
    SetTextColor(dc, old);
    SetBkMode(dc, old_mode);
}

void paint_static_shape(HDC dc, const RECT& rect, DWORD style) {
    switch (style & SS_TYPEMASK) {
    case SS_BLACKFRAME:
        frame_rect(dc, rect, classic::k_frame);
        break;
    case SS_GRAYFRAME:
        frame_rect(dc, rect, classic::k_shadow);
        break;
    case SS_WHITEFRAME:
        frame_rect(dc, rect, classic::k_highlight);
        break;
    case SS_BLACKRECT:
        fill_rect(dc, rect, classic::k_frame);
        break;
    case SS_GRAYRECT:
        fill_rect(dc, rect, classic::k_shadow);
        break;
    case SS_WHITERECT:
        fill_rect(dc, rect, classic::k_highlight);
        break;
    default:
        break;
    }
}

void paint_sunken_edge(HDC dc, const RECT& rect) {
    bevel_rect(dc, rect, classic::k_shadow, classic::k_highlight);
}

} // namespace quendrel::dlg
