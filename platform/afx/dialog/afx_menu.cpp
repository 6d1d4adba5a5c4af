/*
 * Wraps menu handles in CMenu objects: Attach fills a wrapper, Detach empties it, and a wrapper
 * destroys the handle it still holds when it dies. FromHandle instead hands out a wrapper stored
 * in the menu's own record, so repeated calls for one living menu give the same object, which is
 * not to be kept beyond the menu. The item calls pass m_hMenu on to the menu functions.
 */
#include "platform/afx/dialog/afx_menu.h"

#include "platform/afx/window/afx_wnd.h"
#include "platform/dlg/menu.h"
#include "platform/dlg/window_menu.h"

#include <memory>

namespace {

// A wrapper made by FromHandle, kept in the menu's own data while the menu
// lives. Emptied before it dies, so it destroys nothing.
struct TemporaryMenu final : quendrel::dlg::MenuData {
    CMenu menu;
    ~TemporaryMenu() override { menu.m_hMenu = nullptr; }
};

} // namespace

CMenu::~CMenu() {
    // An empty wrapper gets FALSE from DestroyMenu and touches no menu.
    DestroyMenu();
}

BOOL CMenu::CreateMenu() {
    return Attach(::CreateMenu());
}
BOOL CMenu::CreatePopupMenu() {
    return Attach(::CreatePopupMenu());
}

BOOL CMenu::DestroyMenu() {
    if (!m_hMenu) {
        return FALSE;
    }
    // Detached first, so m_hMenu is already null while the menu is destroyed and the destructor
    // cannot destroy the same handle again.
    const BOOL ok = ::DestroyMenu(Detach());
    return ok;
}

BOOL CMenu::Attach(HMENU hMenu) {
    // An occupied wrapper refuses a second handle, since overwriting the first would lose the menu
    // it has to destroy.
    if (!hMenu || m_hMenu) {
        return FALSE;
    }
    m_hMenu = hMenu;
    return TRUE;
}

HMENU CMenu::Detach() {
    HMENU h = m_hMenu;
    m_hMenu = nullptr;
    return h;
}

CMenu* CMenu::FromHandle(HMENU hMenu) {
    // Only a handle that IsMenu accepts reaches find_menu, whose result is used below without a
    // null check.
    if (!hMenu || !::IsMenu(hMenu)) {
        return nullptr;
    }
    quendrel::dlg::Menu* menu = quendrel::dlg::find_menu(hMenu);
    if (!menu->wrapper) {
        auto made = std::make_unique<TemporaryMenu>();
        made->menu.m_hMenu = hMenu;
        menu->wrapper = std::move(made);
    }
    // The cast holds as long as nothing but a TemporaryMenu is ever stored in wrapper.
    return &static_cast<TemporaryMenu&>(*menu->wrapper).menu;
}

BOOL CMenu::AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, LPCSTR lpszNewItem) {
    return ::AppendMenuA(m_hMenu, nFlags, nIDNewItem, lpszNewItem);
}
BOOL CMenu::InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, LPCSTR lpszNewItem) {
    return ::InsertMenuA(m_hMenu, nPosition, nFlags, nIDNewItem, lpszNewItem);
}
BOOL CMenu::ModifyMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, LPCSTR lpszNewItem) {
    return ::ModifyMenuA(m_hMenu, nPosition, nFlags, nIDNewItem, lpszNewItem);
}
BOOL CMenu::RemoveMenu(UINT nPosition, UINT nFlags) {
    return ::RemoveMenu(m_hMenu, nPosition, nFlags);
}
BOOL CMenu::DeleteMenu(UINT nPosition, UINT nFlags) {
    return ::DeleteMenu(m_hMenu, nPosition, nFlags);
}
UINT CMenu::EnableMenuItem(UINT nIDEnableItem, UINT nEnable) {
    return ::EnableMenuItem(m_hMenu, nIDEnableItem, nEnable);
}
UINT CMenu::CheckMenuItem(UINT nIDCheckItem, UINT nCheck) {
    return ::CheckMenuItem(m_hMenu, nIDCheckItem, nCheck);
}
BOOL CMenu::SetDefaultItem(UINT uItem, BOOL fByPos) {
    return ::SetMenuDefaultItem(m_hMenu, uItem, fByPos);
}
// The flags come first here but last in the function called.
UINT CMenu::GetDefaultItem(UINT gmdiFlags, BOOL fByPos) {
    return ::GetMenuDefaultItem(m_hMenu, fByPos, gmdiFlags);
}
UINT CMenu::GetMenuItemCount() const {
    // By the Windows convention a failure is -1, which the cast turns into the largest UINT.
    return static_cast<UINT>(::GetMenuItemCount(m_hMenu));
}
UINT CMenu::GetMenuItemID(int nPos) const {
    return ::GetMenuItemID(m_hMenu, nPos);
}
UINT CMenu::GetMenuState(UINT nID, UINT nFlags) const {
    return ::GetMenuState(m_hMenu, nID, nFlags);
}
int CMenu::GetMenuString(UINT nIDItem, LPSTR lpString, int nMaxCount, UINT nFlags) const {
    return ::GetMenuStringA(m_hMenu, nIDItem, lpString, nMaxCount, nFlags);
}
int CMenu::GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const {
    // The call without a buffer only asks for the length. For "Open" it gives 4, so 5 bytes are
    // set aside for the text and its terminator, and the resize afterwards drops the terminator.
    const int length = ::GetMenuStringA(m_hMenu, nIDItem, nullptr, 0, nFlags);
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    ::GetMenuStringA(m_hMenu, nIDItem, text.data(), length + 1, nFlags);
    text.resize(static_cast<std::size_t>(length));
    rString = CString(std::move(text));
    return length;
}

BOOL CMenu::TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect) {
    return ::TrackPopupMenu(m_hMenu, nFlags, x, y, 0, pWnd ? pWnd->GetSafeHwnd() : nullptr, lpRect);
}

// The window menu belongs with CMenu: the window room declares it on CWnd.
CMenu* CWnd::GetSystemMenu(BOOL bRevert) const {
    // By the Windows convention a TRUE bRevert restores the default menu and returns null, which
    // leaves nothing to wrap.
    HMENU menu = ::GetSystemMenu(m_hWnd, bRevert);
    return menu ? CMenu::FromHandle(menu) : nullptr;
}
