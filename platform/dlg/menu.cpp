/*
 * Implements the menu calls on a table of menus keyed by handle. Callers hold just the handle:
 * find_menu turns it into a Menu after the thread check, and find_item turns a command id or
 * position into an index, with MF_BYPOSITION in the flags choosing between the two. The public
 * calls are built on this pair and report a failed lookup through their return value. Changes
 * affect only the stored items; nothing here draws or repaints an open popup.
 */
#include "platform/dlg/menu.h"

#include "platform/core/thread_rule.h"
#include "platform/dlg/dlg_state.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>

namespace quendrel::dlg {

namespace {

// Handles count up and are never reused, not even by a later platform, so a
// stale handle is not found.
std::uintptr_t g_nextMenu = 0x3000;

DlgState& table() {
    return dlg_state();
}

// Serves as the failure result of the UINT calls, and as the argument that asks SetMenuDefaultItem
// for no default at all.
constexpr UINT kNotFound = 0xFFFFFFFFu;

// MF_BYPOSITION describes the request and not the item, so it is not stored. MF_DEFAULT moves to
// `isDefault`, from which GetMenuState adds it back. A separator gets id 0 and no text whatever
// the caller passed.
MenuItem make_item(UINT flags, UINT_PTR id, LPCSTR text) {
    MenuItem item;
    item.flags = flags & ~(MF_BYPOSITION | MF_DEFAULT);
    item.id = static_cast<UINT>(id);
    item.isDefault = (flags & MF_DEFAULT) != 0;
    if (!(flags & MF_SEPARATOR) && text) {
        item.text = text;
    }
    if (flags & MF_SEPARATOR) {
        item.id = 0;
    }
    return item;
}

} // namespace

HMENU create_menu() {
    QUENDREL_UI_THREAD_OR_RETURN("CreateMenu", nullptr);
    auto& t = table();
    const std::uintptr_t key = g_nextMenu++;
    t.menus.emplace(key, std::make_unique<Menu>());
    return reinterpret_cast<HMENU>(key);
}

// Returns false for a handle already destroyed, and also once the platform's state is gone, so an
// owner may call it late in teardown.
bool destroy_menu(HMENU menu) {
    auto* t = dlg_state_if_present();
    if (t == nullptr || !core::ui_thread_or_fail()) {
        return false;
    }
    auto it = t->menus.find(reinterpret_cast<std::uintptr_t>(menu));
    if (it == t->menus.end()) {
        return false;
    }
    // The handle stops naming the menu before the menu (and its wrapper) dies.
    std::unique_ptr<Menu> gone = std::move(it->second);
    t->menus.erase(it);
    return true;
}

// `where` defaults to the name of the calling function, which the thread check receives. The
// pointer holds until the menu is destroyed; references to its items do not outlast an insertion
// or removal.
Menu* find_menu(HMENU menu, const char* where) {
    if (!core::ui_thread_or_fail(where)) {
        return nullptr;
    }
    auto* t = dlg_state_if_present();
    if (t == nullptr) {
        return nullptr;
    }
    auto it = t->menus.find(reinterpret_cast<std::uintptr_t>(menu));
    return it == t->menus.end() ? nullptr : it->second.get();
}

// Separators are passed over by id because they carry id 0, which would otherwise match a search
// for 0; by position they can be found. Of several items with the same id the first is taken.
int find_item(const Menu& menu, UINT item, UINT flags) {
    if (flags & MF_BYPOSITION) {
        return item < menu.items.size() ? static_cast<int>(item) : -1;
    }
    for (std::size_t i = 0; i < menu.items.size(); ++i) {
        if (!menu.items[i].separator() && menu.items[i].id == item) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

} // namespace quendrel::dlg

using quendrel::dlg::find_item;
using quendrel::dlg::find_menu;

namespace {

// Sets the bits of `mask` in an item's flags to those of `request` (which also
// says how the item is named) and returns the bits they replace, or
// k_not_found when the menu has no such item.
// `where` is the public call (the default argument is taken at the call), so
// that the thread check names it.
UINT replace_item_flags(HMENU menu, UINT item, UINT request, UINT mask,
                        const char* where = __builtin_FUNCTION()) {
    auto* m = find_menu(menu, where);
    const int index = m ? find_item(*m, item, request) : -1;
    if (index < 0) {
        return quendrel::dlg::kNotFound;
    }
    auto& it = m->items[static_cast<std::size_t>(index)];
    const UINT previous = it.flags & mask;
    // Bits outside the mask survive, and MF_BYPOSITION in the request is masked away. An item with
    // MF_CHECKED that is asked for MF_GRAYED under the enable mask ends with both bits, and 0 is
    // returned.
    it.flags = (it.flags & ~mask) | (request & mask);
    return previous;
}

} // namespace

HMENU CreatePopupMenu() {
    return quendrel::dlg::create_menu();
}
HMENU CreateMenu() {
    return quendrel::dlg::create_menu();
}
BOOL DestroyMenu(HMENU menu) {
    return quendrel::dlg::destroy_menu(menu) ? TRUE : FALSE;
}
BOOL IsMenu(HMENU menu) {
    return find_menu(menu) ? TRUE : FALSE;
}

BOOL AppendMenuA(HMENU menu, UINT flags, UINT_PTR id, LPCSTR text) {
    auto* m = find_menu(menu);
    if (!m) {
        return FALSE;
    }
    m->items.push_back(quendrel::dlg::make_item(flags, id, text));
    return TRUE;
}

// `flags` does two jobs: it says how `position` names the existing item, and it supplies the new
// item's own flags. The new item goes in front of the one found: at position 1 of three, the old
// second item moves to index 2.
BOOL InsertMenuA(HMENU menu, UINT position, UINT flags, UINT_PTR id, LPCSTR text) {
    auto* m = find_menu(menu);
    if (!m) {
        return FALSE;
    }
    int index = find_item(*m, position, flags);
    // An unknown position appends, as on the original platform.
    const auto at = index < 0 ? m->items.end() : m->items.begin() + index;
    m->items.insert(at, quendrel::dlg::make_item(flags, id, text));
    return TRUE;
}

BOOL ModifyMenuA(HMENU menu, UINT position, UINT flags, UINT_PTR id, LPCSTR text) {
    auto* m = find_menu(menu);
    const int index = m ? find_item(*m, position, flags) : -1;
    if (index < 0) {
        return FALSE;
    }
    // The item is replaced whole, so a check mark, grayed state or default status is lost unless
    // `flags` repeats it.
    m->items[static_cast<std::size_t>(index)] = quendrel::dlg::make_item(flags, id, text);
    return TRUE;
}

BOOL RemoveMenu(HMENU menu, UINT position, UINT flags) {
    auto* m = find_menu(menu);
    const int index = m ? find_item(*m, position, flags) : -1;
    if (index < 0) {
        return FALSE;
    }
    m->items.erase(m->items.begin() + index);
    return TRUE;
}

// Items own no submenu here, so deleting and removing come to the same thing.
BOOL DeleteMenu(HMENU menu, UINT position, UINT flags) {
    return RemoveMenu(menu, position, flags);
}

int GetMenuItemCount(HMENU menu) {
    auto* m = find_menu(menu);
    return m ? static_cast<int>(m->items.size()) : -1;
}

UINT GetMenuItemID(HMENU menu, int position) {
    auto* m = find_menu(menu);
    // The sign is tested before the cast, which would turn -1 into a huge index.
    if (!m || position < 0 || static_cast<std::size_t>(position) >= m->items.size()) {
        return quendrel::dlg::kNotFound;
    }
    return m->items[static_cast<std::size_t>(position)].id;
}

// Without a usable buffer the result is the full length; with one it is the number of bytes
// copied, terminator not counted. "&Close\tAlt+F4" has 13 bytes: a buffer of 7 receives "&Close"
// and returns 6.
int GetMenuStringA(HMENU menu, UINT item, LPSTR buffer, int size, UINT flags) {
    auto* m = find_menu(menu);
    const int index = m ? find_item(*m, item, flags) : -1;
    if (index < 0) {
        if (buffer && size > 0) {
            buffer[0] = '\0';
        }
        return 0;
    }
    const std::string& text = m->items[static_cast<std::size_t>(index)].text;
    if (!buffer || size <= 0) {
        return static_cast<int>(text.size());
    }
    const std::size_t count = std::min(text.size(), static_cast<std::size_t>(size - 1));
    std::memcpy(buffer, text.data(), count);
    buffer[count] = '\0';
    return static_cast<int>(count);
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
    auto* m = find_menu(menu);
    const int index = m ? find_item(*m, item, flags) : -1;
    if (index < 0) {
        return quendrel::dlg::kNotFound;
    }
    const auto& it = m->items[static_cast<std::size_t>(index)];
    return it.flags | (it.isDefault ? MF_DEFAULT : 0u);
}

// Both bits are replaced together, so MF_ENABLED, which is 0, clears whichever was set.
UINT EnableMenuItem(HMENU menu, UINT item, UINT enable) {
    return replace_item_flags(menu, item, enable, MF_GRAYED | MF_DISABLED);
}

DWORD CheckMenuItem(HMENU menu, UINT item, UINT check) {
    return replace_item_flags(menu, item, check, MF_CHECKED);
}

BOOL SetMenuDefaultItem(HMENU menu, UINT item, UINT byPosition) {
    auto* m = find_menu(menu);
    if (!m) {
        return FALSE;
    }
    const int index = item == quendrel::dlg::kNotFound
                          ? -1
                          : find_item(*m, item, byPosition ? MF_BYPOSITION : MF_BYCOMMAND);
    if (index < 0 && item != quendrel::dlg::kNotFound) {
        return FALSE;
    }
    // Index -1 matches no item and so clears the default. An item that is not found returned
    // above, leaving the old default in place.
    for (std::size_t i = 0; i < m->items.size(); ++i) {
        m->items[i].isDefault = static_cast<int>(i) == index;
    }
    return TRUE;
}

UINT GetMenuDefaultItem(HMENU menu, UINT byPosition, UINT /*flags*/) {
    auto* m = find_menu(menu);
    if (!m) {
        return quendrel::dlg::kNotFound;
    }
    // Items added with MF_DEFAULT do not clear an earlier default, so more than one may be marked;
    // the first is reported.
    for (std::size_t i = 0; i < m->items.size(); ++i) {
        if (m->items[i].isDefault) {
            return byPosition ? static_cast<UINT>(i) : m->items[i].id;
        }
    }
    return quendrel::dlg::kNotFound;
}
