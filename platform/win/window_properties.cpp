// What a window is: relations, identifiers, styles, text and stored values.

#include "platform/win/window_internal.h"

#include <algorithm>
#include <cstring>

namespace quendrel::win {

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
    if (w == nullptr || p == nullptr || !w->is_child() || hwnd == newParent ||
        IsChild(hwnd, newParent)) {
        return nullptr;
    }
    const HWND old = w->parent;
    if ((w->style & WS_VISIBLE) != 0) {
        invalidate_area_in_parent(hwnd, w->rect);
    }
    if (Window* o = find(old)) {
        o->children.erase(std::remove(o->children.begin(), o->children.end(), hwnd),
                          o->children.end());
    }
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

HWND GetDlgItem(HWND dialog, int id) {
    Window* w = find(dialog);
    if (w == nullptr) {
        return nullptr;
    }
    for (HWND child : w->children) {
        Window* c = find(child);
        if (c != nullptr && static_cast<int>(c->id) == id) {
            return child;
        }
    }
    return nullptr;
}

int GetDlgCtrlID(HWND hwnd) {
    Window* w = find(hwnd);
    return w == nullptr || !w->is_child() ? 0 : static_cast<int>(w->id);
}

LONG_PTR GetWindowLongPtrA(HWND hwnd, int index) {
    Window* w = find(hwnd);
    if (w == nullptr) {
        return 0;
    }
    switch (index) {
    case GWL_STYLE:
        return static_cast<LONG_PTR>(static_cast<LONG>(w->style));
    case GWL_EXSTYLE:
        return static_cast<LONG_PTR>(w->exStyle);
    case GWLP_ID:
        return static_cast<LONG_PTR>(w->id);
    case GWLP_WNDPROC:
        return reinterpret_cast<LONG_PTR>(w->proc);
    case GWLP_USERDATA:
        return w->userData;
    case GWLP_HWNDPARENT:
        return reinterpret_cast<LONG_PTR>(w->is_child() ? w->parent : w->owner);
    case GWLP_HINSTANCE:
        return reinterpret_cast<LONG_PTR>(w->instance);
    default:
        break;
    }
    if (index < 0) {
        return 0;
    }
    const auto slot = static_cast<std::size_t>(index) / sizeof(LONG_PTR);
    return slot < w->extra.size() ? w->extra[slot] : 0;
}

LONG_PTR SetWindowLongPtrA(HWND hwnd, int index, LONG_PTR value) {
    Window* w = find(hwnd);
    if (w == nullptr) {
        return 0;
    }
    const LONG_PTR old = GetWindowLongPtrA(hwnd, index);
    switch (index) {
    case GWL_STYLE: {
        // Visibility changes go through ShowWindow; the bit itself is kept.
        const DWORD visible = w->style & WS_VISIBLE;
        w->style = (static_cast<DWORD>(value) & ~WS_VISIBLE) | visible;
        w->frameDirty = true;
        return old;
    }
    case GWL_EXSTYLE:
        w->exStyle = static_cast<DWORD>(value);
        w->frameDirty = true;
        return old;
    case GWLP_ID:
        w->id = static_cast<UINT_PTR>(value);
        return old;
    case GWLP_WNDPROC:
        w->proc = reinterpret_cast<WNDPROC>(value);
        return old;
    case GWLP_USERDATA:
        w->userData = value;
        return old;
    default:
        break;
    }
    if (index < 0) {
        return 0;
    }
    const auto slot = static_cast<std::size_t>(index) / sizeof(LONG_PTR);
    if (slot >= w->extra.size()) {
        w->extra.resize(slot + 1, 0);
    }
    w->extra[slot] = value;
    return old;
}

BOOL SetWindowTextA(HWND hwnd, LPCSTR text) {
    if (find(hwnd) == nullptr) {
        return FALSE;
    }
    return send(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text != nullptr ? text : "")) != 0
               ? TRUE
               : FALSE;
}

int GetWindowTextA(HWND hwnd, LPSTR buffer, int size) {
    if (find(hwnd) == nullptr || buffer == nullptr || size <= 0) {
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
