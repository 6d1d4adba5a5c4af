// What a window is: relations, identifiers and text. Its stored values are in
// window_storage.cpp.

#include "platform/core/require.h"
#include "platform/win/window_internal.h"

#include <algorithm>
#include <cstring>

namespace quendrel::win {

// Answers questions about a window from its record, and changes its parent or text. The is_child
// test decides which link counts: children hang on `parent` and sit in its `children` list, while
// top-level windows have an `owner` and sit in the shared topLevels list. Text is not read from
// the record here but asked for and set by message, so the window's handler decides the result.
// The dialog calls turn an id into a handle with GetDlgItem and then use the same paths.
HICON window_icon(HWND hwnd, bool big) {
    Window* w = find(hwnd);
    if (w == nullptr) {
        return nullptr;
    }
    return big ? w->bigIcon : w->smallIcon;
}

} // namespace quendrel::win

using namespace quendrel::win;

BOOL IsWindow(HWND hwnd) {
    return find(hwnd) != nullptr ? TRUE : FALSE;
}

// Climbs parent links, so a grandchild counts but the window itself does not. The walk ends at a
// top-level window, and owners are not followed.
BOOL IsChild(HWND parent, HWND hwnd) {
    Window* w = find(hwnd);
    while (w != nullptr && w->is_child()) {
        if (w->parent == parent) {
            return TRUE;
        }
        w = find(w->parent);
    }
    return FALSE;
}

// Gives a top-level window's owner, where GetAncestor with GA_PARENT gives null.
HWND GetParent(HWND hwnd) {
    Window* w = find(hwnd);
    if (w == nullptr) {
        return nullptr;
    }
    return w->is_child() ? w->parent : w->owner;
}

HWND SetParent(HWND hwnd, HWND newParent) {
    Window* w = find(hwnd);
    Window* p = find(newParent);
    // Moving a window beneath itself or its own descendant would close a loop in the parent links,
    // and IsChild could then climb forever. The equality test is needed because IsChild does not
    // count the window itself.
    if (w == nullptr || p == nullptr || !w->is_child() || hwnd == newParent ||
        IsChild(hwnd, newParent)) {
        return nullptr;
    }
    const HWND old = w->parent;
    if ((w->style & WS_VISIBLE) != 0) {
        // Must run while w->parent is still the old parent, whose uncovered area needs repainting.
        invalidate_area_in_parent(hwnd, w->rect);
    }
    if (Window* o = find(old)) {
        o->children.erase(std::remove(o->children.begin(), o->children.end(), hwnd),
                          o->children.end());
    }
    // The window becomes the last sibling, even when the new parent is the old one. Its rectangle
    // is kept, so the same numbers now apply within the new parent.
    p->children.push_back(hwnd);
    w->parent = newParent;
    w->frameDirty = true;
    invalidate(hwnd, nullptr, true);
    return old;
}

HWND GetWindow(HWND hwnd, UINT relation) {
    Window* w = find(hwnd);
    if (w == nullptr) {
        return nullptr;
    }
    if (relation == GW_CHILD) {
        return w->children.empty() ? nullptr : w->children.front();
    }
    if (relation == GW_OWNER) {
        return w->is_child() ? nullptr : w->owner;
    }
    // Siblings are walked in creation order, which is the order dialogs tab
    // through their controls.
    const auto& siblings = w->is_child() ? find(w->parent)->children : state().topLevels;
    if (siblings.empty()) {
        return nullptr;
    }
    // For siblings [A, B, C], next of B is C, while next of C and previous of A are null.
    auto it = std::find(siblings.begin(), siblings.end(), hwnd);
    switch (relation) {
    case GW_HWNDFIRST:
        return siblings.front();
    case GW_HWNDLAST:
        return siblings.back();
    case GW_HWNDNEXT:
        return it == siblings.end() || it + 1 == siblings.end() ? nullptr : *(it + 1);
    case GW_HWNDPREV:
        return it == siblings.begin() || it == siblings.end() ? nullptr : *(it - 1);
    default:
        return nullptr;
    }
}

HWND GetTopWindow(HWND parent) {
    return GetWindow(parent, GW_CHILD);
}

HWND GetAncestor(HWND hwnd, UINT kind) {
    Window* w = find(hwnd);
    if (w == nullptr) {
        return nullptr;
    }
    switch (kind) {
    case GA_PARENT:
        return w->is_child() ? w->parent : nullptr;
    case GA_ROOT:
        return root_of(hwnd);
    case GA_ROOTOWNER: {
        HWND root = root_of(hwnd);
        // Goes from owner to owner until one has none. The GWLP_HWNDPARENT store passes a new
        // owner through root_of, so there is no need to climb parents again between steps.
        while (Window* r = find(root)) {
            if (r->owner == nullptr) {
                break;
            }
            root = r->owner;
        }
        return root;
    }
    default:
        return nullptr;
    }
}

// Searches direct children only; if an id is repeated, the first in list order wins.
HWND GetDlgItem(HWND dialog, int id) {
    Window* w = find(dialog);
    if (w == nullptr) {
        return nullptr;
    }
    for (HWND child : w->children) {
        Window* c = find(child);
        // The cast lets negative ids match: -1 stored as a pointer-sized unsigned value turns back
        // into -1.
        if (c != nullptr && static_cast<int>(c->id) == id) {
            return child;
        }
    }
    return nullptr;
}

// 0 can mean no such window, a top-level window, or a child whose id is 0.
int GetDlgCtrlID(HWND hwnd) {
    Window* w = find(hwnd);
    return w == nullptr || !w->is_child() ? 0 : static_cast<int>(w->id);
}

// Null text is sent as an empty string. TRUE means the handler answered WM_SETTEXT with a nonzero
// value.
BOOL SetWindowTextA(HWND hwnd, LPCSTR text) {
    if (find(hwnd) == nullptr) {
        return FALSE;
    }
    return send(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text != nullptr ? text : "")) != 0
               ? TRUE
               : FALSE;
}

int GetWindowTextA(HWND hwnd, LPSTR buffer, int size) {
    QUENDREL_REQUIRE_OR_RETURN(Win, buffer != nullptr || size <= 0, "GetWindowTextA",
                               "a buffer comes with its size", 0);
    // The buffer is left untouched on this path.
    if (find(hwnd) == nullptr || size <= 0) {
        return 0;
    }
    return static_cast<int>(
        send(hwnd, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLengthA(HWND hwnd) {
    if (find(hwnd) == nullptr) {
        return 0;
    }
    return static_cast<int>(send(hwnd, WM_GETTEXTLENGTH, 0, 0));
}

BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text) {
    return SetWindowTextA(GetDlgItem(dialog, id), text);
}

UINT GetDlgItemTextA(HWND dialog, int id, LPSTR buffer, int size) {
    return static_cast<UINT>(GetWindowTextA(GetDlgItem(dialog, id), buffer, size));
}

LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
    return send(GetDlgItem(dialog, id), message, wParam, lParam);
}
