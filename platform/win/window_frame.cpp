// The frames the platform draws around windows, in the classic look: a thin
// black border, a raised three-pixel dialog frame, sunken static and client
// edges, and the caption bar with the small icon, the title, a close box and,
// for a window that may be maximised, a maximise (or restore) box.

#include "platform/gfx/gdi.h"
#include "platform/gfx/target_dc.h"
#include "platform/win/window_internal.h"

namespace quendrel::win {

namespace {

using gfx::Pixel;

constexpr Pixel kBlack = 0x000000;
constexpr Pixel kDarkShadow = 0x404040;
constexpr Pixel kShadow = 0x808080;
constexpr Pixel kFace = 0xC0C0C0;
constexpr Pixel kHighlight = 0xFFFFFF;
constexpr Pixel kActiveCaption = 0x000080;
constexpr Pixel kInactiveCaption = 0x808080;

// Writes pixels straight into a bitmap, in that bitmap's coordinates. It holds a reference, so the
// image must outlive the painter.
class FramePainter {
public:
    FramePainter(gfx::Bitmap& image, CRect clip) : m_image(image), m_clip(clip) {
        // Cutting the clip down to the image here is what keeps the unclipped writes below within
        // the bitmap, even for a window that lies partly outside it.
        m_clip.IntersectRect(m_clip, CRect(0, 0, image.width(), image.height()));
    }

    void fill(const CRect& r, Pixel p) {
        CRect c;
        // Right and bottom are exclusive, and a rectangle wholly outside the clip draws nothing.
        if (!c.IntersectRect(r, m_clip)) {
            return;
        }
        for (int y = c.top; y < c.bottom; ++y) {
            for (int x = c.left; x < c.right; ++x) {
                m_image.at(x, y) = p;
            }
        }
    }

    void pixel(int x, int y, Pixel p) {
        if (m_clip.PtInRect(CPoint(x, y))) {
            m_image.at(x, y) = p;
        }
    }

    // A one-pixel ring: top and left in one colour, bottom and right in another.
    void ring(const CRect& r, Pixel topLeft, Pixel bottomRight) {
        if (r.IsRectEmpty()) {
            return;
        }
        // The top and left edges stop one pixel short, so the other colour owns the top-right and
        // bottom-left corners. For a 4 by 4 ring the top covers columns 0 to 2 and the bottom 0 to
        // 3.
        fill(CRect(r.left, r.top, r.right - 1, r.top + 1), topLeft);
        fill(CRect(r.left, r.top, r.left + 1, r.bottom - 1), topLeft);
        fill(CRect(r.left, r.bottom - 1, r.right, r.bottom), bottomRight);
        fill(CRect(r.right - 1, r.top, r.right, r.bottom), bottomRight);
    }

private:
    gfx::Bitmap& m_image;
    CRect m_clip;
};

// Created on first use and kept in the shared state for later captions, so callers must not delete
// it. The negative height asks for 11-pixel characters, not an 11-pixel cell.
HFONT caption_font() {
    HFONT& font = state().captionFont;
    if (font == nullptr) {
        font = CreateFontA(-11, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0,
                           "MS Sans Serif");
    }
    return font;
}

// A caption button's raised face.
void draw_button_face(FramePainter& paint, const CRect& box) {
    paint.fill(box, kFace);
    paint.ring(box, kHighlight, kBlack);
    CRect inner = box;
    inner.DeflateRect(1, 1);
    paint.ring(inner, kFace, kShadow);
}

void draw_close_box(FramePainter& paint, const CRect& box) {
    draw_button_face(paint, box);
    // A cross of two-pixel strokes, 8 × 7, in the middle of the box.
    const int x0 = box.left + (box.Width() - 8) / 2;
    // A box of 16 by 14 puts the cross 4 pixels in and 3 down; odd remainders round towards the
    // top left.
    const int y0 = box.top + (box.Height() - 7) / 2;
    for (int i = 0; i < 7; ++i) {
        // The strokes run towards each other: row 0 fills columns 0, 1, 6 and 7, row 3 only 3 and
        // 4, where they cross, and row 6 the same columns as row 0.
        paint.pixel(x0 + i, y0 + i, kBlack);
        paint.pixel(x0 + i + 1, y0 + i, kBlack);
        paint.pixel(x0 + 6 - i, y0 + i, kBlack);
        paint.pixel(x0 + 7 - i, y0 + i, kBlack);
    }
}

// A small window's outline, its top edge two pixels thick as a caption.
void draw_window_glyph(FramePainter& paint, const CRect& r) {
    paint.fill(CRect(r.left, r.top, r.right, r.top + 2), kBlack);
    paint.fill(CRect(r.left, r.bottom - 1, r.right, r.bottom), kBlack);
    paint.fill(CRect(r.left, r.top, r.left + 1, r.bottom), kBlack);
    paint.fill(CRect(r.right - 1, r.top, r.right, r.bottom), kBlack);
}

// One window of 9 x 8 to maximise; two of 6 x 5, the front one lower left,
// to restore a maximised window.
void draw_maximize_box(FramePainter& paint, const CRect& box, bool maximized) {
    draw_button_face(paint, box);
    const int x0 = box.left + (box.Width() - 9) / 2;
    const int y0 = box.top + (box.Height() - 8) / 2;
    if (!maximized) {
        draw_window_glyph(paint, CRect(x0, y0, x0 + 9, y0 + 8));
        return;
    }
    // The back window goes first. The front one's area is then wiped with the face colour, or the
    // back outline would show through where they overlap, 3 by 2 pixels.
    draw_window_glyph(paint, CRect(x0 + 3, y0, x0 + 9, y0 + 5));
    const CRect front(x0, y0 + 3, x0 + 6, y0 + 8);
    paint.fill(front, kFace);
    draw_window_glyph(paint, front);
}

// Works inwards from both ends: the boxes move textRight left, the icon moves textLeft right, and
// the title gets what remains.
void draw_caption(HWND hwnd, const Window& w, FramePainter& paint, const CRect& caption,
                  const CPoint& origin, const CRect& clip) {
    // Only root windows become active, so a child with a caption takes its colour from its root.
    const bool active = state().active == hwnd || (w.is_child() && state().active == root_of(hwnd));
    paint.fill(caption, active ? kActiveCaption : kInactiveCaption);
    int textLeft = caption.left + 3;
    int textRight = caption.right - 2;
    if ((w.style & WS_SYSMENU) != 0) {
        const CRect box = close_box_of(caption);
        draw_close_box(paint, box);
        textRight = box.left - 2;
        if (has_maximize_box(w)) {
            const CRect maximizeBox = maximize_box_of(caption);
            draw_maximize_box(paint, maximizeBox, (w.style & WS_MAXIMIZE) != 0);
            textRight = maximizeBox.left - 2;
        }
        HICON icon = w.smallIcon != nullptr ? w.smallIcon : w.bigIcon;
        if (icon != nullptr) {
            // Icon and text go through a DC, unlike the rest of the frame, so they need the clip
            // passed on to them. A window without an image of its own draws into its root's.
            HDC dc =
                gfx::create_target_dc(w.image ? w.image : find(root_of(hwnd))->image, origin, clip);
            DrawIconEx(dc, caption.left + 1 - origin.x, caption.top + 1 - origin.y, icon, 16, 16, 0,
                       nullptr, DI_NORMAL);
            DeleteDC(dc);
            // One pixel of margin, the 16-pixel icon and a gap of 3.
            textLeft = caption.left + 1 + 16 + 3;
        }
    }
    if (w.text.empty() || textRight <= textLeft) {
        return;
    }
    CRect textClip(textLeft, caption.top, textRight, caption.bottom);
    // The first rectangle stops a long title from running over the boxes; the intersection also
    // keeps it inside the area this window may paint.
    textClip.IntersectRect(textClip, clip);
    HDC dc = gfx::create_target_dc(w.image ? w.image : find(root_of(hwnd))->image, CPoint(0, 0),
                                   textClip);
    HGDIOBJ oldFont = SelectObject(dc, reinterpret_cast<HGDIOBJ>(caption_font()));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, active ? RGB(0xFF, 0xFF, 0xFF) : RGB(0xC0, 0xC0, 0xC0));
    SetTextAlign(dc, TA_LEFT | TA_TOP);
    TEXTMETRICA tm;
    GetTextMetricsA(dc, &tm);
    // Centres the line by the font's full height: 13 in a caption of 18 starts 2 pixels down.
    const int y = caption.top + (caption.Height() - tm.tmHeight) / 2;
    TextOutA(dc, textLeft, y, w.text.c_str(), static_cast<int>(w.text.size()));
    // The cached font is taken out before the DC goes, as it is used again for the next caption.
    SelectObject(dc, oldFont);
    DeleteDC(dc);
}

} // namespace

// Paints from the outside in: r starts as the whole window and shrinks after each layer, so the
// order of the steps decides where every edge lands. All of it goes into the root's image.
void draw_frame(HWND hwnd) {
    Window* w = find(hwnd);
    Window* root = find(root_of(hwnd));
    // Without a root image, or with the window or one of its ancestors hidden, there is nothing to
    // paint on.
    if (w == nullptr || root == nullptr || root->image == nullptr || !visible_chain(hwnd)) {
        return;
    }
    const FrameInsets in = insets_of(*w);
    if (in.top == 0 && in.left == 0) {
        return;
    }
    const CPoint origin = window_origin_in_image(hwnd);
    CRect clip(origin, w->rect.Size());
    if (w->is_child()) {
        // Keeps a child that sticks out of its parent from drawing over the parent's frame or its
        // neighbours.
        clip.IntersectRect(clip, client_clip_in_image(w->parent));
    }
    FramePainter paint(*root->image, clip);
    root->imageDirty = true;

    CRect r(origin, w->rect.Size());
    // Outer frame.
    if ((w->style & WS_THICKFRAME) != 0 || in.frame == kDialogFrame) {
        paint.ring(r, kFace, kDarkShadow);
        r.DeflateRect(1, 1);
        paint.ring(r, kHighlight, kShadow);
        r.DeflateRect(1, 1);
        // Two rings are already drawn, so only the rest is filled with plain face colour: a width
        // of 3 gets one more ring, a width of 2 none.
        for (int i = 2; i < in.frame; ++i) {
            paint.ring(r, kFace, kFace);
            r.DeflateRect(1, 1);
        }
    } else if (in.frame == 1) {
        paint.ring(r, kBlack, kBlack);
        r.DeflateRect(1, 1);
    }
    // Caption.
    if (in.caption > 0) {
        const CRect caption(r.left, r.top, r.right, r.top + in.caption);
        draw_caption(hwnd, *w, paint, caption, CPoint(0, 0), clip);
        // The edges below surround only the part under the caption.
        r.top += in.caption;
    }
    // Sunken edges, outermost first.
    if ((w->exStyle & WS_EX_STATICEDGE) != 0) {
        paint.ring(r, kShadow, kHighlight);
        r.DeflateRect(1, 1);
    }
    // This edge is two pixels deep, a lighter ring outside a darker one. With a static edge as
    // well, it sits just inside that one.
    if ((w->exStyle & WS_EX_CLIENTEDGE) != 0) {
        paint.ring(r, kShadow, kHighlight);
        r.DeflateRect(1, 1);
        paint.ring(r, kDarkShadow, kFace);
    }
}

} // namespace quendrel::win
