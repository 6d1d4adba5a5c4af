// Invalidation, paint generation and window surfaces.
//
// Every window of a top-level window draws into that window's one backing
// image, in a defined order: a parent first, then its children from the
// bottom of the stack to the top. A window's surface is clipped to its client
// area and its ancestors' client areas, but not away from the windows above
// it; instead, invalidating an area also invalidates it in every window drawn
// later over it, so after the paints the image always equals drawing every
// window in that order.

#include "platform/core/require.h"
#include "platform/gfx/gdi.h"
#include "platform/gfx/target_dc.h"
#include "platform/win/window_internal.h"

#include <array>
#include <vector>

namespace quendrel::win {

namespace {

// A list of windows for one walk over them, on the stack while it is short:
// the paint and the present look at every window on every sample, and a
// program has a handful of them.
class WindowList {
public:
    WindowList() = default;
    explicit WindowList(const std::vector<HWND>& from) {
        for (HWND hwnd : from) {
            push_back(hwnd);
        }
    }
    void push_back(HWND hwnd) {
        if (m_count < m_short.size()) {
            m_short[m_count] = hwnd;
        } else {
            if (m_long.empty()) {
                m_long.assign(m_short.begin(), m_short.end());
            }
            m_long.push_back(hwnd);
        }
        ++m_count;
    }
    const HWND* begin() const { return m_long.empty() ? m_short.data() : m_long.data(); }
    const HWND* end() const { return begin() + m_count; }

private:
    std::array<HWND, 16> m_short{};
    std::vector<HWND> m_long;
    std::size_t m_count = 0;
};

// Visible windows of a tree in drawing order. The children of an iconic
// top-level window are not drawn.
void collect(HWND hwnd, WindowList& out) {
    Window* w = find(hwnd);
    if (w == nullptr || (w->style & WS_VISIBLE) == 0) {
        return;
    }
    out.push_back(hwnd);
    if (!w->is_child() && (w->style & WS_MINIMIZE) != 0) {
        return;
    }
    for (HWND child : w->children) {
        collect(child, out);
    }
}

WindowList drawing_order(HWND root) {
    WindowList order;
    collect(root, order);
    return order;
}

// A window's whole rectangle (frame included) in its root's image, clipped by
// its parent's client area.
CRect window_clip_in_image(HWND hwnd) {
    Window* w = find(hwnd);
    if (w == nullptr || !visible_chain(hwnd)) {
        return {};
    }
    const CRect r(window_origin_in_image(hwnd), w->rect.Size());
    return w->is_child() ? core::intersected(r, client_clip_in_image(w->parent)) : r;
}

void mark_image_dirty(HWND hwnd) {
    if (Window* root = find(root_of(hwnd))) {
        root->imageDirty = true;
    }
}

HDC surface(HWND hwnd, CPoint origin, CRect clip) {
    Window* root = find(root_of(hwnd));
    if (root == nullptr || root->image == nullptr) {
        return nullptr;
    }
    root->imageDamaged = true;
    root->imageDamage = core::united(root->imageDamage, clip);
    return gfx::create_target_dc(root->image, origin, clip);
}

// Adds `area` (image coordinates) to the update of every window drawn after
// `origin`, walking the tree in drawing order. Allocates nothing, and passes
// by the children of a later window the area misses: charts invalidate on
// every sample.
void mark_later(HWND hwnd, HWND origin, const CRect& area, bool erase, bool& later) {
    Window* v = find(hwnd);
    if (v == nullptr || (v->style & WS_VISIBLE) == 0) {
        return;
    }
    if (hwnd == origin) {
        later = true;
    } else if (later) {
        const CRect whole = core::intersected(window_clip_in_image(hwnd), area);
        if (whole.IsRectEmpty()) {
            // Its children draw only inside it: none of them is touched.
            return;
        }
        const ClientInImage client = client_in_image(hwnd);
        CRect inClient = core::intersected(client.clip, area);
        if (!(inClient == whole)) {
            v->frameDirty = true;
        }
        if (!inClient.IsRectEmpty()) {
            inClient.OffsetRect(-client.origin.x, -client.origin.y);
            v->update = core::united(v->update, inClient);
            v->erase = v->erase || erase;
        }
    }
    if (!v->is_child() && (v->style & WS_MINIMIZE) != 0) {
        return;
    }
    for (HWND child : v->children) {
        mark_later(child, origin, area, erase, later);
    }
}

} // namespace

void invalidate(HWND hwnd, const CRect* clientRect, bool erase) {
    Window* w = find(hwnd);
    if (w == nullptr || !visible_chain(hwnd)) {
        return;
    }
    const CRect client = client_rect_of(*w);
    const CRect r = clientRect != nullptr ? core::intersected(*clientRect, client) : client;
    if (r.IsRectEmpty()) {
        return;
    }
    w->update = core::united(w->update, r);
    w->erase = w->erase || erase;

    CRect area = r;
    const ClientInImage inImage = client_in_image(hwnd);
    area.OffsetRect(inImage.origin);
    area = core::intersected(area, inImage.clip);
    if (area.IsRectEmpty()) {
        return;
    }
    bool later = false;
    mark_later(root_of(hwnd), hwnd, area, erase, later);
}

void invalidate_frame(HWND hwnd) {
    if (Window* w = find(hwnd)) {
        w->frameDirty = true;
    }
}

void invalidate_area_in_parent(HWND hwnd, const CRect& rectInParent) {
    Window* w = find(hwnd);
    if (w == nullptr || !w->is_child()) {
        return;
    }
    if (Window* p = find(w->parent)) {
        // The parent's frame may not cover it, but its client area does.
        invalidate(p->handle, &rectInParent, true);
    }
}

bool next_paint(MSG& msg) {
    auto& s = state();
    for (bool again = true; again;) {
        again = false;
        const WindowList tops(s.topLevels);
        for (HWND top : tops) {
            for (HWND hwnd : drawing_order(top)) {
                Window* w = find(hwnd);
                if (w == nullptr) {
                    continue;
                }
                if (!w->update.IsRectEmpty()) {
                    msg = MSG{};
                    msg.hwnd = hwnd;
                    msg.message = WM_PAINT;
                    msg.time = static_cast<DWORD>(now());
                    return true;
                }
                if (w->frameDirty) {
                    w->frameDirty = false;
                    send(hwnd, WM_NCPAINT, 1, 0);
                    mark_image_dirty(hwnd);
                    // The handler may have changed anything: look again.
                    again = true;
                    break;
                }
            }
            if (again) {
                break;
            }
        }
    }
    return false;
}

void present_dirty() {
    auto& s = state();
    const WindowList tops(s.topLevels);
    for (HWND top : tops) {
        Window* w = find(top);
        const bool changed = w != nullptr && (w->imageDirty || w->imageDamaged);
        if (changed && w->backendWindow && (w->style & WS_VISIBLE) != 0) {
            const CRect whole(0, 0, w->image->width(), w->image->height());
            core::DamageRecord* record = w->image->damage_record();
            // What the record cannot describe is shown as the rectangle the
            // surfaces were given, or whole.
            const bool exact = !w->imageDirty && record != nullptr && !record->lost();
            core::DamageRecord fallback;
            if (!exact) {
                fallback.add_write(w->imageDirty ? whole
                                                 : core::intersected(w->imageDamage, whole));
            }
            const core::DamageRecord& damage = exact ? *record : fallback;
            w->imageDirty = false;
            w->imageDamaged = false;
            w->imageDamage.SetRectEmpty();
            active_backend().present(top, *w->image, damage);
            if (Window* still = find(top); still != nullptr && still->image != nullptr) {
                if (core::DamageRecord* shown = still->image->damage_record()) {
                    shown->clear();
                }
            }
        }
    }
}

std::shared_ptr<gfx::Bitmap> window_image(HWND hwnd) {
    Window* w = find(hwnd);
    return w == nullptr || w->is_child() ? nullptr : w->image;
}

} // namespace quendrel::win

using namespace quendrel::win;

HDC BeginPaint(HWND hwnd, LPPAINTSTRUCT paint) {
    QUENDREL_REQUIRE_OR_RETURN(Win, paint != nullptr, "BeginPaint", "a PAINTSTRUCT to fill",
                               nullptr);
    Window* w = find(hwnd);
    if (w == nullptr) {
        return nullptr;
    }
    if (w->frameDirty) {
        w->frameDirty = false;
        send(hwnd, WM_NCPAINT, 1, 0);
        w = find(hwnd);
        if (w == nullptr) {
            return nullptr;
        }
    }
    const CRect update = w->update;
    const bool erase = w->erase;
    w->update.SetRectEmpty();
    w->erase = false;

    const ClientInImage inImage = client_in_image(hwnd);
    CRect clip = update;
    clip.OffsetRect(inImage.origin);
    clip.IntersectRect(clip, inImage.clip);
    *paint = PAINTSTRUCT{};
    paint->hdc = surface(hwnd, inImage.origin, clip);
    paint->rcPaint = update;
    if (erase && paint->hdc != nullptr) {
        paint->fErase =
            send(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(paint->hdc), 0) == 0 ? TRUE : FALSE;
    }
    return paint->hdc;
}

BOOL EndPaint(HWND, const PAINTSTRUCT* paint) {
    if (paint != nullptr && paint->hdc != nullptr) {
        DeleteDC(paint->hdc);
    }
    return TRUE;
}

HDC GetDC(HWND hwnd) {
    QUENDREL_UI_THREAD_OR_RETURN("GetDC", nullptr);
    if (hwnd == nullptr) {
        return CreateCompatibleDC(nullptr);
    }
    if (find(hwnd) == nullptr) {
        return nullptr;
    }
    const ClientInImage inImage = client_in_image(hwnd);
    return surface(hwnd, inImage.origin, inImage.clip);
}

HDC GetWindowDC(HWND hwnd) {
    QUENDREL_UI_THREAD_OR_RETURN("GetWindowDC", nullptr);
    if (hwnd == nullptr) {
        return CreateCompatibleDC(nullptr);
    }
    if (find(hwnd) == nullptr) {
        return nullptr;
    }
    return surface(hwnd, window_origin_in_image(hwnd), window_clip_in_image(hwnd));
}

int ReleaseDC(HWND, HDC dc) {
    return dc != nullptr && DeleteDC(dc) ? 1 : 0;
}

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
    QUENDREL_UI_THREAD_OR_RETURN("InvalidateRect", FALSE);
    if (hwnd == nullptr) {
        for (HWND top : state().topLevels) {
            invalidate(top, nullptr, erase != FALSE);
            invalidate_frame(top);
        }
        return TRUE;
    }
    if (find(hwnd) == nullptr) {
        return FALSE;
    }
    const CRect r = rect != nullptr ? CRect(*rect) : CRect();
    invalidate(hwnd, rect != nullptr ? &r : nullptr, erase != FALSE);
    return TRUE;
}

BOOL ValidateRect(HWND hwnd, const RECT* rect) {
    Window* w = find(hwnd);
    if (w == nullptr) {
        return FALSE;
    }
    // The update area is kept as one rectangle, so only a validation that
    // covers it empties it.
    CRect covered;
    if (rect == nullptr || (covered.IntersectRect(w->update, *rect) && covered == w->update)) {
        w->update.SetRectEmpty();
        w->erase = false;
    }
    return TRUE;
}

BOOL GetUpdateRect(HWND hwnd, LPRECT rect, BOOL) {
    Window* w = find(hwnd);
    if (w == nullptr) {
        return FALSE;
    }
    if (rect != nullptr) {
        *rect = w->update;
    }
    return w->update.IsRectEmpty() ? FALSE : TRUE;
}

namespace {

void update_now(HWND hwnd) {
    Window* w = find(hwnd);
    if (w == nullptr || (w->style & WS_VISIBLE) == 0) {
        return;
    }
    if (!w->update.IsRectEmpty()) {
        MSG msg;
        msg.hwnd = hwnd;
        msg.message = WM_PAINT;
        DispatchMessageA(&msg);
    } else if (w->frameDirty) {
        w->frameDirty = false;
        send(hwnd, WM_NCPAINT, 1, 0);
        mark_image_dirty(hwnd);
    }
    w = find(hwnd);
    if (w == nullptr || (!w->is_child() && (w->style & WS_MINIMIZE) != 0)) {
        return;
    }
    const std::vector<HWND> children = w->children;
    for (HWND child : children) {
        update_now(child);
    }
}

} // namespace

BOOL UpdateWindow(HWND hwnd) {
    if (find(hwnd) == nullptr) {
        return FALSE;
    }
    // The window and everything drawn within it, in drawing order.
    update_now(hwnd);
    present_dirty();
    return TRUE;
}

BOOL RedrawWindow(HWND hwnd, const RECT* rect, void*, UINT flags) {
    if (find(hwnd) == nullptr) {
        return FALSE;
    }
    if ((flags & RDW_INVALIDATE) != 0) {
        InvalidateRect(hwnd, rect, (flags & RDW_ERASE) != 0 ? TRUE : FALSE);
    }
    if ((flags & RDW_FRAME) != 0) {
        invalidate_frame(hwnd);
    }
    if ((flags & RDW_UPDATENOW) != 0) {
        UpdateWindow(hwnd);
    }
    return TRUE;
}
