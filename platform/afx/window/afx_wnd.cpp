// CWnd's bond with its window: the handle maps, the procedure that hands a
// window's messages to its object, message-map dispatch, creation and
// destruction.

#include "platform/afx/window/afx_wnd.h"
#include "platform/afx/window/afx_app.h"
#include "platform/win/window_system.h"

#include <memory>

// The object standing for a window, kept in the window's own data: either a
// permanent object (owned by whoever created it) or a temporary wrapper made
// by FromHandle, which lives while the window does. When the window dies, so
// does this, and the object is detached: a CWnd of static storage duration
// whose window the platform destroyed at teardown finds its handle gone.
struct CWndWrapperSlot final : quendrel::win::WindowData {
    CWnd* permanent = nullptr;
    std::unique_ptr<CWnd> temporary;

    ~CWndWrapperSlot() override {
        if (permanent != nullptr) {
            permanent->m_hWnd = nullptr;
        }
        if (temporary) {
            temporary->m_hWnd = nullptr;
        }
    }

    static CWndWrapperSlot* of(HWND hwnd) {
        return quendrel::win::window_data_as<CWndWrapperSlot>(hwnd,
                                                              quendrel::win::WindowSlot::Wrapper);
    }
    // The slot of a live window, made on first use; null for a dead handle.
    static CWndWrapperSlot* make(HWND hwnd) {
        if (CWndWrapperSlot* slot = of(hwnd)) {
            return slot;
        }
        auto made = std::make_unique<CWndWrapperSlot>();
        CWndWrapperSlot* raw = made.get();
        return quendrel::win::set_window_data(hwnd, quendrel::win::WindowSlot::Wrapper,
                                              std::move(made))
                   ? raw
                   : nullptr;
    }
};

namespace {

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

// Joins the loop's filter chain once per platform (a filter id is never
// reused, so a stale one from an earlier platform is simply not found).
void ensure_hooks() {
    static int messageFilter = 0;
    if (messageFilter == 0 || !quendrel::win::has_message_filter(messageFilter)) {
        messageFilter = quendrel::win::add_message_filter(pre_translate);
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
    if (CWndWrapperSlot* slot = CWndWrapperSlot::of(m_hWnd); slot && slot->permanent == this) {
        slot->permanent = nullptr;
        ::DestroyWindow(m_hWnd);
    }
    m_hWnd = nullptr;
}

CWnd* CWnd::FromHandlePermanent(HWND hWnd) {
    const CWndWrapperSlot* slot = CWndWrapperSlot::of(hWnd);
    return slot != nullptr ? slot->permanent : nullptr;
}

CWnd* CWnd::FromHandle(HWND hWnd) {
    if (hWnd == nullptr) {
        return nullptr;
    }
    if (CWnd* wnd = FromHandlePermanent(hWnd)) {
        return wnd;
    }
    CWndWrapperSlot* slot = CWndWrapperSlot::make(hWnd);
    if (slot == nullptr) {
        return nullptr;
    }
    if (!slot->temporary) {
        ensure_hooks();
        slot->temporary = std::make_unique<CWnd>();
        slot->temporary->m_hWnd = hWnd;
        slot->temporary->m_temporary = true;
    }
    return slot->temporary.get();
}

BOOL CWnd::Attach(HWND hWndNew) {
    if (hWndNew == nullptr || m_hWnd != nullptr || FromHandlePermanent(hWndNew) != nullptr) {
        return FALSE;
    }
    CWndWrapperSlot* slot = CWndWrapperSlot::make(hWndNew);
    if (slot == nullptr) {
        return FALSE;
    }
    ensure_hooks();
    if (slot->temporary) {
        slot->temporary->m_hWnd = nullptr;
        slot->temporary.reset();
    }
    slot->permanent = this;
    m_hWnd = hWndNew;
    return TRUE;
}

HWND CWnd::Detach() {
    HWND hwnd = m_hWnd;
    if (hwnd != nullptr) {
        if (CWndWrapperSlot* slot = CWndWrapperSlot::of(hwnd); slot && slot->permanent == this) {
            slot->permanent = nullptr;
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
