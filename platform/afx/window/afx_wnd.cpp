// CWnd's bond with its window: the handle maps, the procedure that hands a
// window's messages to its object, message-map dispatch, creation and
// destruction.

#include "platform/afx/window/afx_wnd.h"
#include "platform/afx/window/afx_app.h"
#include "platform/win/window_system.h"

#include <map>
#include <memory>

// Objects by handle: permanent ones (owned by their creators) and temporary
// wrappers made by FromHandle, which live while their window does.
struct CWndHandleMaps {
    std::map<HWND, CWnd*> permanent;
    std::map<HWND, std::unique_ptr<CWnd>> temporary;
    int destroyObserver = 0;
    int messageFilter = 0;

    static CWndHandleMaps& get() {
        static CWndHandleMaps maps;
        return maps;
    }

    static std::unique_ptr<CWnd> make_temporary(HWND hwnd) {
        auto wnd = std::make_unique<CWnd>();
        wnd->m_hWnd = hwnd;
        wnd->m_temporary = true;
        return wnd;
    }

    ~CWndHandleMaps() {
        for (auto& [hwnd, wnd] : temporary) {
            wnd->m_hWnd = nullptr;
        }
    }
};

namespace {

void window_gone(HWND hwnd) {
    auto& maps = CWndHandleMaps::get();
    maps.temporary.erase(hwnd);
    // A permanent object whose window died without passing through its
    // procedure (its procedure was replaced) is detached here.
    if (auto it = maps.permanent.find(hwnd); it != maps.permanent.end()) {
        it->second->m_hWnd = nullptr;
        maps.permanent.erase(it);
    }
}

// The loop offers each message to the objects of its window and the
// window's ancestors, innermost first, then to the application.
bool pre_translate(MSG& msg) {
    for (HWND h = msg.hwnd; h != nullptr;) {
        if (CWnd* wnd = CWnd::FromHandlePermanent(h);
            wnd != nullptr && wnd->PreTranslateMessage(&msg)) {
            return true;
        }
        if ((GetWindowLongA(h, GWL_STYLE) & WS_CHILD) == 0) {
            break;
        }
        h = GetParent(h);
    }
    CWinApp* app = AfxGetApp();
    return app != nullptr && app->PreTranslateMessage(&msg) != FALSE;
}

void ensure_hooks() {
    auto& maps = CWndHandleMaps::get();
    if (maps.destroyObserver == 0) {
        maps.destroyObserver = quendrel::win::add_destroy_observer(window_gone);
    }
    if (maps.messageFilter == 0 || !quendrel::win::has_message_filter(maps.messageFilter)) {
        maps.messageFilter = quendrel::win::add_message_filter(pre_translate);
    }
}

} // namespace

IMPLEMENT_DYNAMIC(CWnd, CCmdTarget)

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
END_MESSAGE_MAP()

CWnd::CWnd() = default;

CWnd::~CWnd() {
    if (m_temporary || m_hWnd == nullptr) {
        return;
    }
    auto& maps = CWndHandleMaps::get();
    if (auto it = maps.permanent.find(m_hWnd); it != maps.permanent.end() && it->second == this) {
        if (::IsWindow(m_hWnd)) {
            ::DestroyWindow(m_hWnd);
        }
        maps.permanent.erase(m_hWnd);
    }
    m_hWnd = nullptr;
}

CWnd* CWnd::FromHandlePermanent(HWND hWnd) {
    auto& maps = CWndHandleMaps::get();
    auto it = maps.permanent.find(hWnd);
    return it == maps.permanent.end() ? nullptr : it->second;
}

CWnd* CWnd::FromHandle(HWND hWnd) {
    if (hWnd == nullptr) {
        return nullptr;
    }
    if (CWnd* wnd = FromHandlePermanent(hWnd)) {
        return wnd;
    }
    auto& maps = CWndHandleMaps::get();
    if (auto it = maps.temporary.find(hWnd); it != maps.temporary.end()) {
        return it->second.get();
    }
    if (!::IsWindow(hWnd)) {
        return nullptr;
    }
    ensure_hooks();
    auto wnd = CWndHandleMaps::make_temporary(hWnd);
    CWnd* result = wnd.get();
    maps.temporary.emplace(hWnd, std::move(wnd));
    return result;
}

BOOL CWnd::Attach(HWND hWndNew) {
    if (hWndNew == nullptr || m_hWnd != nullptr || FromHandlePermanent(hWndNew) != nullptr) {
        return FALSE;
    }
    ensure_hooks();
    auto& maps = CWndHandleMaps::get();
    maps.temporary.erase(hWndNew);
    maps.permanent[hWndNew] = this;
    m_hWnd = hWndNew;
    return TRUE;
}

HWND CWnd::Detach() {
    HWND hwnd = m_hWnd;
    if (hwnd != nullptr) {
        auto& maps = CWndHandleMaps::get();
        if (auto it = maps.permanent.find(hwnd); it != maps.permanent.end() && it->second == this) {
            maps.permanent.erase(it);
        }
    }
    m_hWnd = nullptr;
    return hwnd;
}

BOOL CWnd::SubclassWindow(HWND hWnd) {
    if (!::IsWindow(hWnd) || !Attach(hWnd)) {
        return FALSE;
    }
    auto previous = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CWnd::AfxWndProc)));
    m_pfnSuper = previous != &CWnd::AfxWndProc ? previous : quendrel::win::class_proc(hWnd);
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent) {
    return pParent != nullptr ? SubclassWindow(::GetDlgItem(pParent->m_hWnd, static_cast<int>(nID)))
                              : FALSE;
}

HWND CWnd::UnsubclassWindow() {
    if (m_hWnd != nullptr && m_pfnSuper != nullptr) {
        ::SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
    }
    m_pfnSuper = nullptr;
    return Detach();
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle,
                    int x, int y, int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu,
                    void* lpParam) {
    if (m_hWnd != nullptr) {
        return FALSE;
    }
    // The object takes the window over before its first message, so even
    // WM_NCCREATE and WM_CREATE reach its message map.
    quendrel::win::set_next_create_hook([this](HWND hwnd) {
        Attach(hwnd);
        auto previous = reinterpret_cast<WNDPROC>(
            ::SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CWnd::AfxWndProc)));
        m_pfnSuper = previous;
    });
    HWND hwnd = ::CreateWindowExA(dwExStyle, lpszClassName, lpszWindowName, dwStyle, x, y, nWidth,
                                  nHeight, hWndParent, nIDorHMenu, nullptr, lpParam);
    // Creation may fail before the hook ran (an unknown class).
    quendrel::win::set_next_create_hook(nullptr);
    return hwnd != nullptr && m_hWnd == hwnd ? TRUE : FALSE;
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle,
                    const RECT& rect, CWnd* pParentWnd, UINT nID, void* lpParam) {
    return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top,
                    rect.right - rect.left, rect.bottom - rect.top,
                    pParentWnd != nullptr ? pParentWnd->m_hWnd : nullptr,
                    reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID)), lpParam);
}

BOOL CWnd::Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                  CWnd* pParentWnd, UINT nID) {
    return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect, pParentWnd, nID);
}

BOOL CWnd::DestroyWindow() {
    if (m_hWnd == nullptr) {
        return FALSE;
    }
    return ::DestroyWindow(m_hWnd);
}

LRESULT CWnd::AfxWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    CWnd* wnd = FromHandlePermanent(hWnd);
    if (wnd == nullptr) {
        return ::DefWindowProcA(hWnd, message, wParam, lParam);
    }
    const LRESULT result = wnd->WindowProc(message, wParam, lParam);
    if (message == WM_NCDESTROY && FromHandlePermanent(hWnd) == wnd) {
        // The window is gone after this message: the object lets go of it.
        wnd->Detach();
        wnd->m_pfnSuper = nullptr;
        if (CWinApp* app = AfxGetApp(); app != nullptr && app->m_pMainWnd == wnd) {
            app->m_pMainWnd = nullptr;
            ::PostQuitMessage(0);
        }
        wnd->PostNcDestroy();
    }
    return result;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (!OnWndMsg(message, wParam, lParam, &result)) {
        result = DefWindowProc(message, wParam, lParam);
    }
    return result;
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    LRESULT result = 0;
    BOOL handled = FALSE;
    if (message == WM_COMMAND) {
        handled = OnCommand(wParam, lParam);
    } else if (const AFX_MSGMAP_ENTRY* e = FindMessageEntry(message, 0, 0)) {
        result = e->pfn(this, wParam, lParam);
        handled = TRUE;
    }
    if (pResult != nullptr) {
        *pResult = result;
    }
    return handled;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM) {
    const UINT nID = LOWORD(wParam);
    const int nCode = HIWORD(wParam);
    if (OnCmdMsg(nID, nCode, nullptr, nullptr)) {
        return TRUE;
    }
    // Commands the main window does not handle go on to the application.
    CWinApp* app = AfxGetApp();
    if (app != nullptr && app->m_pMainWnd == this) {
        return app->OnCmdMsg(nID, nCode, nullptr, nullptr);
    }
    return FALSE;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (m_pfnSuper != nullptr) {
        return ::CallWindowProcA(m_pfnSuper, m_hWnd, message, wParam, lParam);
    }
    return ::DefWindowProcA(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::Default() {
    const MSG* msg = quendrel::win::current_message();
    if (msg == nullptr || msg->hwnd != m_hWnd) {
        return 0;
    }
    return DefWindowProc(msg->message, msg->wParam, msg->lParam);
}

BOOL CWnd::PreTranslateMessage(MSG*) {
    return FALSE;
}

void CWnd::PostNcDestroy() {}

int CWnd::RunModalLoop(DWORD) {
    m_bContinueModal = true;
    m_nModalResult = -1;
    const auto exit = quendrel::win::run_loop([this] { return m_bContinueModal; });
    if (exit != quendrel::win::LoopExit::Done) {
        m_nModalResult = -1;
    }
    m_bContinueModal = false;
    return m_nModalResult;
}

BOOL CWnd::ContinueModal() {
    return m_bContinueModal ? TRUE : FALSE;
}

void CWnd::EndModalLoop(int nResult) {
    m_nModalResult = nResult;
    if (m_bContinueModal) {
        m_bContinueModal = false;
        // Wakes the loop so it looks at its condition again.
        ::PostMessageA(m_hWnd, WM_NULL, 0, 0);
    }
}
