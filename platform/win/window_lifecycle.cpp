// Creating and destroying windows.
//
// Creation sends WM_NCCREATE, WM_CREATE, then the first WM_SIZE and WM_MOVE,
// and shows the window last if it was created visible. Destruction hides the
// window, sends WM_DESTROY parent first, then WM_NCDESTROY children first, and
// only then removes each handle from the table.

#include "platform/core/last_error.h"
#include "platform/win/window_internal.h"
#include "platform/win/window_limits.h"

#include <algorithm>
#include <new>

namespace quendrel::win {

namespace {

// Handles count up and are never reused, not even by a later platform, so a
// stale handle is simply not found.
std::uintptr_t g_nextHandle = 0x10000;

// Used as a pair when the width is CW_USEDEFAULT; the height passed with it is then ignored.
constexpr int kDefaultWidth = 320;
constexpr int kDefaultHeight = 240;

// Walks the tree from the top down. Each window is marked as destroying before its handler runs,
// so a nested DestroyWindow on it returns FALSE. The handler may change the table, hence the
// second lookup before the children are read.
void send_destroy(HWND hwnd) {
    Window* w = find(hwnd);
    if (w == nullptr) {
        return;
    }
    w->destroying = true;
    send(hwnd, WM_DESTROY, 0, 0);
    w = find(hwnd);
    if (w == nullptr) {
        return;
    }
    // Works on a copy, since a child's WM_DESTROY handler may add or remove siblings. A child that
    // vanished meanwhile is skipped by the lookup at the top of the call.
    const std::vector<HWND> children = w->children;
    for (HWND child : children) {
        send_destroy(child);
    }
}

// Must run while the window is still in the table and its parent's entry exists, which the
// children-first order of send_ncdestroy provides. Only a top-level window has a backend window to
// give back.
void unlink(Window& w) {
    auto& s = state();
    if (w.is_child()) {
        if (Window* p = find(w.parent)) {
            auto& siblings = p->children;
            siblings.erase(std::remove(siblings.begin(), siblings.end(), w.handle), siblings.end());
        }
    } else {
        s.topLevels.erase(std::remove(s.topLevels.begin(), s.topLevels.end(), w.handle),
                          s.topLevels.end());
        if (w.backendWindow) {
            active_backend().destroy_window(w.handle);
        }
    }
}

void send_ncdestroy(HWND hwnd) {
    Window* w = find(hwnd);
    if (w == nullptr) {
        return;
    }
    // The copy is needed even if no handler interferes: each recursive call ends in unlink, which
    // erases that child from this very list.
    const std::vector<HWND> children = w->children;
    for (HWND child : children) {
        send_ncdestroy(child);
    }
    send(hwnd, WM_NCDESTROY, 0, 0);
    w = find(hwnd);
    if (w == nullptr) {
        return;
    }
    auto& s = state();
    forget_window(hwnd);
    kill_timers_of(hwnd);
    // Done after the last message is sent, so whatever the WM_NCDESTROY handler posted to its own
    // window is dropped too and fetch never hands out a message for a dead handle.
    s.queue.erase(std::remove_if(s.queue.begin(), s.queue.end(),
                                 [hwnd](const MSG& m) { return m.hwnd == hwnd; }),
                  s.queue.end());
    unlink(*w);
    // The handle stops naming the window before the data the higher rooms
    // attached to it dies, so what that data's destructors do cannot reach
    // the window any more.
    auto it = s.windows.find(reinterpret_cast<std::uintptr_t>(hwnd));
    // Ownership leaves the map first, so erasing the entry does not run the Window's destructor.
    // The key is read before the erase, which invalidates the iterator.
    std::unique_ptr<Window> gone = std::move(it->second);
    s.found.forget(it->first);
    s.windows.erase(it);
    for (auto& data : gone->data) {
        data.reset();
    }
}

// Undoes a creation that got as far as the table. A handler may already have destroyed the window,
// in which case nothing is left to do. Otherwise the full teardown runs, so the window procedure
// gets WM_DESTROY and WM_NCDESTROY even if it refused WM_NCCREATE.
HWND fail_creation(HWND hwnd) {
    if (find(hwnd) != nullptr) {
        DestroyWindow(hwnd);
    }
    return nullptr;
}

} // namespace

} // namespace quendrel::win

using namespace quendrel::win;

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                     void* param) {
    QUENDREL_UI_THREAD_OR_RETURN("CreateWindowEx", nullptr);
    auto& s = state();
    if (className == nullptr || IS_INTRESOURCE(className)) {
        return nullptr;
    }
    auto cls = class_table().find(className);
    if (cls == class_table().end()) {
        return nullptr;
    }
    const bool child = (style & WS_CHILD) != 0;
    if (child && find(parent) == nullptr) {
        return nullptr;
    }
    // A top-level window may go without a parent, but a handle that is given must name a live
    // window.
    if (!child && parent != nullptr && find(parent) == nullptr) {
        return nullptr;
    }
    // The defaults are resolved before the clamps below, which would otherwise turn the marker
    // value into an ordinary coordinate at the lower bound. A default x also sets y to 0.
    if (x == CW_USEDEFAULT) {
        x = y = 0;
    }
    if (width == CW_USEDEFAULT) {
        width = kDefaultWidth;
        height = kDefaultHeight;
    }
    x = held_coordinate(x);
    y = held_coordinate(y);
    // A width of -5 becomes 0 and one of 40000 becomes 32767; every later step, CREATESTRUCT
    // included, sees the held values.
    width = held_extent(width);
    height = held_extent(height);
    // Allocated before anything is registered, so running out of memory can return at once with no
    // window to tear down.
    std::shared_ptr<quendrel::gfx::Bitmap> image;
    if (!child) {
        // A top-level window composes into an image of its own size: one too
        // large for the cap, or for the memory left, is not made at all.
        if (!image_fits(width, height)) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return nullptr;
        }
        try {
            image = std::make_shared<quendrel::gfx::Bitmap>(width, height);
            image->record_damage();
        } catch (const std::bad_alloc&) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return nullptr;
        }
    }

    auto window = std::make_unique<Window>();
    Window& w = *window;
    w.handle = reinterpret_cast<HWND>(g_nextHandle++);
    w.cls = cls->second;
    w.proc = w.cls->proc;
    w.style = style & ~WS_VISIBLE; // shown at the end of creation
    w.exStyle = exStyle;
    w.text = windowName != nullptr ? windowName : "";
    w.instance = instance;
    w.extra.assign(static_cast<std::size_t>(w.cls->windowExtra), 0);
    // Cannot overflow after the clamps: the largest right edge is 134217728 + 32767 = 134250495.
    w.rect = CRect(x, y, x + width, y + height);
    w.frameDirty = true;
    const HWND hwnd = w.handle;
    if (child) {
        w.parent = parent;
        // For a child the menu argument carries its control id, not a menu.
        w.id = reinterpret_cast<UINT_PTR>(menu);
        // The parent was checked above and no handler has run since, so the lookup succeeds.
        // Appending puts the new child last in drawing order, on top of its siblings.
        find(parent)->children.push_back(hwnd);
    } else {
        // Ownership is held between top-level windows: a child given as parent is replaced by its
        // root.
        w.owner = parent != nullptr ? root_of(parent) : nullptr;
        w.image = std::move(image);
        s.topLevels.push_back(hwnd);
    }
    // From here on the handle can be found, and a failure has to go through fail_creation.
    s.windows.emplace(reinterpret_cast<std::uintptr_t>(hwnd), std::move(window));
    if (!child) {
        Window* top = find(hwnd);
        top->backendWindow = active_backend().create_window(hwnd, top->rect, top->text);
        if (!top->backendWindow) {
            return fail_creation(hwnd);
        }
    }

    // The hook serves one window only. It is taken out and cleared before it runs, so a window it
    // creates does not trigger it again and a new hook it installs is kept. It runs ahead of
    // WM_NCCREATE, before the window procedure has been sent anything by this function.
    if (auto hook = std::move(quendrel::core::upward_hooks().nextCreate)) {
        quendrel::core::upward_hooks().nextCreate = nullptr;
        hook(hwnd);
    }

    CREATESTRUCTA cs;
    cs.lpCreateParams = param;
    cs.hInstance = instance;
    cs.hMenu = menu;
    cs.hwndParent = parent;
    cs.cx = width;
    cs.cy = height;
    cs.x = x;
    cs.y = y;
    // The handlers see the style as requested, WS_VISIBLE included, although the window's own
    // style lacks that bit until it is shown.
    cs.style = static_cast<LONG>(style);
    cs.lpszName = windowName;
    cs.lpszClass = className;
    cs.dwExStyle = exStyle;
    // Zero refuses the window here, while WM_CREATE below refuses with -1. The lookup is separate
    // because a handler can destroy the window and still return a success value.
    if (send(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs)) == 0 || find(hwnd) == nullptr) {
        return fail_creation(hwnd);
    }
    if (send(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1 || find(hwnd) == nullptr) {
        return fail_creation(hwnd);
    }
    find(hwnd)->created = true;

    const CRect client = client_rect_of(*find(hwnd));
    send(hwnd, WM_SIZE, SIZE_RESTORED,
         MAKELPARAM(static_cast<WORD>(client.Width()), static_cast<WORD>(client.Height())));
    // The WM_SIZE handler may have moved or destroyed the window, so its rectangle is read afresh.
    // WM_MOVE reports the client origin: a left edge of 100 with a left inset of 4 is sent as 104.
    if (Window* again = find(hwnd)) {
        const FrameInsets in = insets_of(*again);
        send(hwnd, WM_MOVE, 0,
             MAKELPARAM(static_cast<WORD>(again->rect.left + in.left),
                        static_cast<WORD>(again->rect.top + in.top)));
    }
    if (find(hwnd) == nullptr) {
        return nullptr;
    }
    if ((style & WS_VISIBLE) != 0) {
        ShowWindow(hwnd, SW_SHOW);
    }
    return find(hwnd) != nullptr ? hwnd : nullptr;
}

// The destroying flag makes teardown run once: a handler that calls this again for the same window
// gets FALSE.
BOOL DestroyWindow(HWND hwnd) {
    Window* w = find(hwnd);
    if (w == nullptr || w->destroying) {
        return FALSE;
    }
    w->destroying = true;
    auto& s = state();
    // Both values are read now because the Window object is gone by the time activation is
    // settled.
    const bool wasActive = s.active == hwnd;
    const HWND owner = w->owner;

    // Owned windows go first, as their owner's life bounds theirs.
    if (!w->is_child()) {
        // A copy, since every nested DestroyWindow erases from topLevels. Windows owned by an
        // owned window go the same way, through the recursion.
        const std::vector<HWND> tops = s.topLevels;
        for (HWND t : tops) {
            if (Window* o = find(t); o != nullptr && o->owner == hwnd) {
                DestroyWindow(t);
            }
        }
    }
    w = find(hwnd);
    if (w == nullptr) {
        return TRUE;
    }
    if ((w->style & WS_VISIBLE) != 0) {
        // The bit is cleared before the area is invalidated, so the walk that marks overlapping
        // windows passes over this one and its children.
        w->style &= ~WS_VISIBLE;
        if (w->is_child()) {
            invalidate_area_in_parent(hwnd, w->rect);
        } else if (w->backendWindow) {
            active_backend().show_window(hwnd, false);
        }
    }
    send_destroy(hwnd);
    send_ncdestroy(hwnd);

    if (wasActive) {
        s.active = nullptr;
        // The owner takes over if it can; otherwise the topmost window that can.
        HWND next = nullptr;
        if (Window* o = find(owner);
            o != nullptr && (o->style & WS_VISIBLE) != 0 && (o->style & WS_DISABLED) == 0) {
            next = owner;
        } else {
            // The list runs from bottom to top, so the search starts at its end.
            for (auto it = s.topLevels.rbegin(); it != s.topLevels.rend(); ++it) {
                Window* t = find(*it);
                if (t != nullptr && (t->style & WS_VISIBLE) != 0 && (t->style & WS_DISABLED) == 0) {
                    next = *it;
                    break;
                }
            }
        }
        if (next != nullptr) {
            activate(next, WA_ACTIVE);
        }
    }
    return TRUE;
}
