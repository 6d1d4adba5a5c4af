// Where windows are: frames, client areas, coordinate conversions and the
// windows under a point.

#include "platform/core/require.h"
#include "platform/win/window_internal.h"

#include <algorithm>

namespace quendrel::win {

namespace {

// Turns style bits into border and caption widths, and builds client areas, coordinate conversions
// and hit tests on those widths. A top-level window's rectangle is in screen coordinates and a
// child's is in its parent's client area, so conversions walk up the parents, adding the client
// origin at each step. The walk that serves drawing stops at the root's own corner instead of the
// screen's. Nothing is cached here: handles are looked up in the window table on every call, and
// stacking lists are searched from the back, where the topmost window is.
bool has_dialog_frame(DWORD style, DWORD exStyle) {
    if ((exStyle & WS_EX_DLGMODALFRAME) != 0) {
        return true;
    }
    // DS_MODALFRAME shares its bit with control styles, so it counts only for
    // top-level windows (dialogs).
    if ((style & WS_CHILD) == 0 && (style & DS_MODALFRAME) != 0) {
        return true;
    }
    // WS_DLGFRAME counts only without WS_BORDER, because the two bits together are WS_CAPTION. A
    // plain captioned window therefore falls through to the one-pixel border in frame_insets.
    return (style & WS_DLGFRAME) != 0 && (style & WS_BORDER) == 0;
}

} // namespace

// The widest border wins: sizing frame, then dialog frame, then thin border. The extended edges
// add to it on every side. For example, WS_CAPTION with WS_THICKFRAME gives 4 at the left, right
// and bottom and 4 + 18 = 22 at the top; WS_EX_CLIENTEDGE makes these 6 and 24.
FrameInsets frame_insets(DWORD style, DWORD exStyle) {
    int frame = 0;
    if ((style & WS_THICKFRAME) != 0) {
        frame = kThickFrame;
    } else if (has_dialog_frame(style, exStyle)) {
        frame = kDialogFrame;
    } else if ((style & WS_BORDER) != 0) {
        frame = 1;
    }
    int edge = 0;
    if ((exStyle & WS_EX_STATICEDGE) != 0) {
        edge += 1;
    }
    if ((exStyle & WS_EX_CLIENTEDGE) != 0) {
        edge += 2;
    }
    FrameInsets in;
    // WS_CAPTION is two bits, so both must be present; a nonzero test would give a caption to a
    // window with only a border.
    in.caption = (style & WS_CAPTION) == WS_CAPTION ? kCaptionHeight : 0;
    in.frame = frame;
    in.left = in.right = in.bottom = frame + edge;
    in.top = frame + in.caption + edge;
    return in;
}

FrameInsets insets_of(const Window& w) {
    return frame_insets(w.style, w.exStyle);
}

CRect client_rect_of(const Window& w) {
    const FrameInsets in = insets_of(w);
    // Clamped at zero, so a window smaller than its frame has an empty client area and not one
    // with negative sizes.
    return CRect(0, 0, std::max(0, w.rect.Width() - in.left - in.right),
                 std::max(0, w.rect.Height() - in.top - in.bottom));
}

HWND root_of(HWND hwnd) {
    Window* w = find(hwnd);
    while (w != nullptr && w->is_child()) {
        Window* p = find(w->parent);
        // A child whose parent is gone counts as its own root, so a live handle never yields null.
        if (p == nullptr) {
            break;
        }
        w = p;
    }
    return w == nullptr ? nullptr : w->handle;
}

CPoint client_origin_on_screen(HWND hwnd) {
    Window* w = find(hwnd);
    if (w == nullptr) {
        return {};
    }
    const FrameInsets in = insets_of(*w);
    CPoint origin(w->rect.left + in.left, w->rect.top + in.top);
    if (w->is_child()) {
        // A child's rectangle starts at its parent's client corner, hence the recursion. With a
        // top-level window at (100, 50) whose insets are 4 and 22, the client origin is (104, 72),
        // and a frameless child at (10, 10) starts at (114, 82). A stale parent adds nothing.
        origin = origin + client_origin_on_screen(w->parent);
    }
    return origin;
}

namespace {

// A window's client area in its root's image, worked out in one walk up its
// ancestors (an invalidation and a paint ask on every sample): where it
// starts, its rectangle clipped by the ancestors' client areas, and whether it
// and every ancestor are visible. An ancestor that is gone ends the walk as a
// window at the image's origin would.
struct ClientPlacement {
    bool found = false;
    bool visible = false;
    CPoint origin;
    CRect clip;
};

ClientPlacement placement_in_image(HWND hwnd) {
    Window* w = find(hwnd);
    if (w == nullptr) {
        return {};
    }
    ClientPlacement placed;
    placed.found = true;
    placed.visible = (w->style & WS_VISIBLE) != 0;
    // Stays (0, 0) for a top-level window, since the image includes the frame and begins at the
    // window's own corner, wherever that is on the screen.
    CPoint windowOrigin;
    ClientPlacement parent;
    if (w->is_child()) {
        parent = placement_in_image(w->parent);
        windowOrigin = parent.origin + w->rect.TopLeft();
        // A missing parent must not hide the child, so its visibility counts only when it was
        // found.
        placed.visible = placed.visible && (!parent.found || parent.visible);
    }
    const FrameInsets in = insets_of(*w);
    placed.origin = windowOrigin + CPoint(in.left, in.top);
    placed.clip = CRect(placed.origin, client_rect_of(*w).Size());
    // The parent's clip is already cut by its own ancestors, so one intersection covers the whole
    // chain. Without the test, a root would be intersected with a default, empty clip and lose its
    // whole area.
    if (parent.found) {
        placed.clip.IntersectRect(placed.clip, parent.clip);
    }
    return placed;
}

} // namespace

CPoint window_origin_in_image(HWND hwnd) {
    Window* w = find(hwnd);
    if (w == nullptr || !w->is_child()) {
        return {};
    }
    return client_origin_in_image(w->parent) + w->rect.TopLeft();
}

CPoint client_origin_in_image(HWND hwnd) {
    return placement_in_image(hwnd).origin;
}

bool visible_chain(HWND hwnd) {
    for (Window* w = find(hwnd); w != nullptr; w = w->is_child() ? find(w->parent) : nullptr) {
        if ((w->style & WS_VISIBLE) == 0) {
            return false;
        }
    }
    // The loop also falls through when the handle was stale from the start; this second lookup
    // makes that case false.
    return find(hwnd) != nullptr;
}

// Follows parents only, not owners: a window counts as disabled when it or an ancestor has
// WS_DISABLED. Mouse and keyboard delivery ask this before posting anything.
bool enabled_chain(HWND hwnd) {
    for (Window* w = find(hwnd); w != nullptr; w = w->is_child() ? find(w->parent) : nullptr) {
        if ((w->style & WS_DISABLED) != 0) {
            return false;
        }
    }
    return find(hwnd) != nullptr;
}

CRect client_clip_in_image(HWND hwnd) {
    const ClientPlacement placed = placement_in_image(hwnd);
    return placed.visible ? placed.clip : CRect();
}

ClientInImage client_in_image(HWND hwnd) {
    const ClientPlacement placed = placement_in_image(hwnd);
    // Hiding empties only the clip; the origin stays valid for a hidden window.
    return {placed.origin, placed.visible ? placed.clip : CRect()};
}

std::vector<HWND> top_level_windows() {
    // Returned by value, so a caller can go through the list while handlers create, destroy or
    // restack windows.
    return state().topLevels;
}

HWND top_level_at(POINT screenPoint) {
    const auto& tops = state().topLevels;
    for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
        Window* w = find(*it);
        if (w != nullptr && (w->style & WS_VISIBLE) != 0 && w->rect.PtInRect(screenPoint)) {
            return w->handle;
        }
    }
    return nullptr;
}

namespace {

// Along each edge of a sizing border, this much next to a corner sizes both
// ways, so the corners are easy to take hold of.
constexpr int kCornerGrip = 16;

// Which way a point of a sizing border sizes its window: the edge (or the
// corner) it lies on. `frame` is the border's width.
LRESULT sizing_hit(const CRect& bounds, POINT p, int frame) {
    // The point is relative to the window's top-left corner, so bounds must start at (0, 0).
    const bool left = p.x < frame;
    const bool right = p.x >= bounds.right - frame;
    const bool top = p.y < frame;
    const bool bottom = p.y >= bounds.bottom - frame;
    const bool nearLeft = p.x < kCornerGrip;
    const bool nearRight = p.x >= bounds.right - kCornerGrip;
    const bool nearTop = p.y < kCornerGrip;
    const bool nearBottom = p.y >= bounds.bottom - kCornerGrip;
    // Corners come before edges, or the 16-pixel grips would never be reached. In a 200 x 100
    // window with a frame of 4, (10, 2) is the top-left corner, (100, 2) the top edge and (198,
    // 90) the bottom-right corner.
    if ((top && nearLeft) || (left && nearTop)) {
        return HTTOPLEFT;
    }
    if ((top && nearRight) || (right && nearTop)) {
        return HTTOPRIGHT;
    }
    if ((bottom && nearLeft) || (left && nearBottom)) {
        return HTBOTTOMLEFT;
    }
    if ((bottom && nearRight) || (right && nearBottom)) {
        return HTBOTTOMRIGHT;
    }
    if (left) {
        return HTLEFT;
    }
    if (right) {
        return HTRIGHT;
    }
    if (top) {
        return HTTOP;
    }
    if (bottom) {
        return HTBOTTOM;
    }
    return HTBORDER; // the edges inside the frame
}

} // namespace

// Takes a point relative to the window's own corner, frame included, not a screen or client point.
LRESULT frame_hit_test(HWND hwnd, POINT p) {
    Window* w = find(hwnd);
    if (w == nullptr) {
        return HTNOWHERE;
    }
    const CRect bounds(0, 0, w->rect.Width(), w->rect.Height());
    if (!bounds.PtInRect(p)) {
        return HTNOWHERE;
    }
    const FrameInsets in = insets_of(*w);
    const CRect client(CPoint(in.left, in.top), client_rect_of(*w).Size());
    if (client.PtInRect(p)) {
        return HTCLIENT;
    }
    if (in.caption > 0) {
        const int f = in.frame;
        // The caption lies inside the frame but outside the extended edges. For a window 200 wide
        // with a frame of 4 it is (4, 4)-(196, 22), which puts the close box at (178, 6)-(194, 20)
        // and the maximise box at (160, 6)-(176, 20).
        const CRect caption(f, f, bounds.right - f, f + in.caption);
        if (caption.PtInRect(p)) {
            if ((w->style & WS_SYSMENU) != 0) {
                if (close_box_of(caption).PtInRect(p)) {
                    return HTCLOSE;
                }
                if (has_maximize_box(*w) && maximize_box_of(caption).PtInRect(p)) {
                    return HTMAXBUTTON;
                }
                if (p.x < caption.left + 1 + 16) {
                    return HTSYSMENU;
                }
            }
            return HTCAPTION;
        }
    }
    // Matches only when WS_THICKFRAME is set and WS_MAXIMIZE is clear, so the border of a
    // maximised window does not size it.
    if ((w->style & (WS_THICKFRAME | WS_MAXIMIZE)) == WS_THICKFRAME) {
        return sizing_hit(bounds, p, in.frame);
    }
    return HTBORDER;
}

} // namespace quendrel::win

using namespace quendrel::win;

BOOL GetWindowRect(HWND hwnd, LPRECT rect) {
    QUENDREL_REQUIRE_OR_RETURN(Win, rect != nullptr, "GetWindowRect", "a rectangle to fill", FALSE);
    Window* w = find(hwnd);
    if (w == nullptr) {
        return FALSE;
    }
    CRect r = w->rect;
    if (w->is_child()) {
        r.OffsetRect(client_origin_on_screen(w->parent));
    }
    *rect = r;
    return TRUE;
}

BOOL GetClientRect(HWND hwnd, LPRECT rect) {
    QUENDREL_REQUIRE_OR_RETURN(Win, rect != nullptr, "GetClientRect", "a rectangle to fill", FALSE);
    Window* w = find(hwnd);
    if (w == nullptr) {
        return FALSE;
    }
    *rect = client_rect_of(*w);
    return TRUE;
}

BOOL ClientToScreen(HWND hwnd, LPPOINT point) {
    QUENDREL_REQUIRE_OR_RETURN(Win, point != nullptr, "ClientToScreen", "a point to map", FALSE);
    // Checked first because the origin of a stale handle is (0, 0), which would look like a
    // successful conversion.
    if (find(hwnd) == nullptr) {
        return FALSE;
    }
    *point = CPoint(*point) + client_origin_on_screen(hwnd);
    return TRUE;
}

BOOL ScreenToClient(HWND hwnd, LPPOINT point) {
    QUENDREL_REQUIRE_OR_RETURN(Win, point != nullptr, "ScreenToClient", "a point to map", FALSE);
    if (find(hwnd) == nullptr) {
        return FALSE;
    }
    *point = CPoint(*point) - client_origin_on_screen(hwnd);
    return TRUE;
}

int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count) {
    QUENDREL_REQUIRE_OR_RETURN(Win, points != nullptr || count == 0, "MapWindowPoints",
                               "the points counted are there", 0);
    // A null handle stands for the screen, whose origin is (0, 0).
    const CPoint a = from != nullptr ? client_origin_on_screen(from) : CPoint();
    const CPoint b = to != nullptr ? client_origin_on_screen(to) : CPoint();
    const CPoint d = a - b;
    const int dx = d.x;
    const int dy = d.y;
    for (UINT i = 0; i < count; ++i) {
        points[i] = CPoint(points[i]) + d;
    }
    // The shift goes back with x in the low word and y in the high word. Each is cut to 16 bits
    // first, so a negative x cannot spill into y: (-3, 5) gives 0x0005FFFD. A zero result can also
    // mean that nothing moved.
    return static_cast<int>(static_cast<std::uint16_t>(dx) |
                            (static_cast<std::uint32_t>(static_cast<std::uint16_t>(dy)) << 16));
}

BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL, DWORD exStyle) {
    if (rect == nullptr) {
        return FALSE;
    }
    // Uses the same insets as client_rect_of, so the two agree: a 100 x 50 client area at (0, 0)
    // with insets 4 and 22 becomes (-4, -22)-(104, 54). The unnamed menu argument has no effect.
    const FrameInsets in = frame_insets(style, exStyle);
    rect->left -= in.left;
    rect->top -= in.top;
    rect->right += in.right;
    rect->bottom += in.bottom;
    return TRUE;
}

HWND ChildWindowFromPoint(HWND parent, POINT clientPoint) {
    Window* p = find(parent);
    if (p == nullptr) {
        return nullptr;
    }
    if (!client_rect_of(*p).PtInRect(clientPoint)) {
        return nullptr;
    }
    // Looks at direct children only, topmost first, and passes over hidden ones but not disabled
    // ones.
    for (auto it = p->children.rbegin(); it != p->children.rend(); ++it) {
        Window* c = find(*it);
        if (c != nullptr && (c->style & WS_VISIBLE) != 0 && c->rect.PtInRect(clientPoint)) {
            return c->handle;
        }
    }
    return parent;
}

HWND WindowFromPoint(POINT screenPoint) {
    QUENDREL_UI_THREAD_OR_RETURN("WindowFromPoint", nullptr);
    HWND hwnd = top_level_at(screenPoint);
    // Descend through the topmost visible child under the point at each level.
    while (hwnd != nullptr) {
        POINT local = screenPoint;
        ScreenToClient(hwnd, &local);
        HWND child = ChildWindowFromPoint(hwnd, local);
        // Null means the point is on this window's frame, and the same handle means no visible
        // child is there; either way the descent ends.
        if (child == nullptr || child == hwnd) {
            return hwnd;
        }
        hwnd = child;
    }
    return nullptr;
}
