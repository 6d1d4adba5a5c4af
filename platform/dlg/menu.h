#pragma once
// Menus: lists of items (text with an optional mnemonic and a tab-separated
// accelerator label, separators), each with flags and a command identifier,
// held in a handle table like every other object of the platform. The window
// menu of each window is one of these, made on first request.

#include "platform/core/win_constants.h"
#include "platform/core/win_types.h"

#include <memory>
#include <string>
#include <vector>

namespace quendrel::dlg {

struct MenuItem {
    UINT flags = 0; // MF_SEPARATOR, MF_GRAYED, MF_DISABLED, MF_CHECKED, ...
    UINT id = 0;
    std::string text; // "&Close\tAlt+F4"
    bool isDefault = false;
    bool separator() const { return (flags & MF_SEPARATOR) != 0; }
    bool enabled() const { return (flags & (MF_GRAYED | MF_DISABLED)) == 0; }
};

// What a higher room keeps for one menu (the framework's wrapper), destroyed
// with the menu.
struct MenuData {
    virtual ~MenuData() = default;
};

struct Menu {
    std::vector<MenuItem> items;
    std::unique_ptr<MenuData> wrapper;
};

HMENU create_menu();
bool destroy_menu(HMENU menu);
// Null when the handle does not name a live menu, or off the platform's thread
// (where the menu calls check the thread rule).
Menu* find_menu(HMENU menu, const char* where = __builtin_FUNCTION());
// The index of the item a (command id or position) names, -1 if none.
int find_item(const Menu& menu, UINT item, UINT flags);

} // namespace quendrel::dlg

// The public face.
HMENU CreatePopupMenu();
HMENU CreateMenu();
BOOL DestroyMenu(HMENU menu);
BOOL IsMenu(HMENU menu);
BOOL AppendMenuA(HMENU menu, UINT flags, UINT_PTR id, LPCSTR text);
inline BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR id, LPCSTR text) {
    return AppendMenuA(menu, flags, id, text);
}
BOOL InsertMenuA(HMENU menu, UINT position, UINT flags, UINT_PTR id, LPCSTR text);
BOOL ModifyMenuA(HMENU menu, UINT position, UINT flags, UINT_PTR id, LPCSTR text);
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags);
BOOL DeleteMenu(HMENU menu, UINT position, UINT flags);
int GetMenuItemCount(HMENU menu);
// 0 for a separator, 0xFFFFFFFF when the position is out of range.
UINT GetMenuItemID(HMENU menu, int position);
int GetMenuStringA(HMENU menu, UINT item, LPSTR buffer, int size, UINT flags);
UINT GetMenuState(HMENU menu, UINT item, UINT flags);
UINT EnableMenuItem(HMENU menu, UINT item, UINT enable);
DWORD CheckMenuItem(HMENU menu, UINT item, UINT check);
BOOL SetMenuDefaultItem(HMENU menu, UINT item, UINT byPosition);
UINT GetMenuDefaultItem(HMENU menu, UINT byPosition, UINT flags);
