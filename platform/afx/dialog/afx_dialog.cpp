/*
 * Runs a template-built window through a CDialog: DoModal loads the template, finds an owner,
 * subclasses the window as it is created and stays in the modal loop until EndDialog supplies a
 * result. WM_INITDIALOG goes through WindowProc to OnInitDialog, which fills the controls, and
 * OnOK reads them back before ending; both use UpdateData and DoDataExchange. m_inModal tells
 * PreTranslateMessage whether the modal loop is already serving the keyboard.
 */
#include "platform/afx/dialog/afx_dialog.h"

#include "platform/res/dialog_template.h"
#include "platform/win/window_system.h"

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
ON_COMMAND(IDOK, OnOK)
ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_lpszTemplateName(MAKEINTRESOURCE(static_cast<WORD>(nIDTemplate))),
      m_pParentWnd(pParentWnd) {}

CDialog::CDialog(LPCSTR lpszTemplateName, CWnd* pParentWnd)
    : m_lpszTemplateName(lpszTemplateName), m_pParentWnd(pParentWnd) {}

CDialog::~CDialog() = default;

INT_PTR CDialog::DoModal() {
    // An object that already has a window, or has no template name, is refused before anything is
    // loaded.
    if (m_hWnd || !m_lpszTemplateName) {
        return -1;
    }
    auto tmpl =
        quendrel::res::load_dialog_template(quendrel::res::NameOrId::from(m_lpszTemplateName));
    if (!tmpl) {
        return -1;
    }
    quendrel::dlg::initialize();

    HWND owner = m_pParentWnd ? m_pParentWnd->GetSafeHwnd() : nullptr;
    if (!owner) {
        CWnd* main = AfxGetMainWnd();
        if (main && main != this) {
            owner = main->GetSafeHwnd();
        }
    }
    if (owner) {
        // Dialogs are owned by top-level windows, never by controls.
        HWND root = ::GetAncestor(owner, GA_ROOT);
        owner = root ? root : owner;
    }

    // The dialog window's messages reach this object from its first one on;
    // the dialog class's procedure becomes its default processing.
    quendrel::win::set_next_create_hook([this](HWND hwnd) { SubclassWindow(hwnd); });
    quendrel::dlg::CreateOptions options;
    options.centerUnlessMoved = true;
    HWND hwnd = quendrel::dlg::create_dialog(*tmpl, owner, nullptr, 0, options);
    if (!hwnd) {
        // A creation that failed early may not have used the hook; left in place, it would
        // subclass the next window created to this object.
        quendrel::win::set_next_create_hook(nullptr);
        return -1;
    }
    m_inModal = true;
    const INT_PTR result = quendrel::dlg::run_modal(hwnd, owner);
    m_inModal = false;
    // The end of the loop leaves the window to be destroyed here, once the result has been taken.
    DestroyWindow();
    return result;
}

void CDialog::EndDialog(int nResult) {
    if (m_hWnd) {
        ::EndDialog(m_hWnd, nResult);
    }
}

BOOL CDialog::OnInitDialog() {
    UpdateData(FALSE);
    return TRUE;
}

BOOL CDialog::UpdateData(BOOL bSaveAndValidate) {
    CDataExchange dx(this, bSaveAndValidate);
    DoDataExchange(&dx);
    return dx.failed() ? FALSE : TRUE;
}

void CDialog::DoDataExchange(CDataExchange* /*pDX*/) {}

void CDialog::OnOK() {
    // A failed exchange keeps the dialog open with its input, so the user can correct it.
    if (!UpdateData(TRUE)) {
        return;
    }
    EndDialog(IDOK);
}

void CDialog::OnCancel() {
    EndDialog(IDCANCEL);
}

// With lParam 0, wParam is a direction: 0 moves to the next tab stop, 1 to the previous one.
void CDialog::NextDlgCtrl() const {
    ::SendMessageA(m_hWnd, WM_NEXTDLGCTL, 0, 0);
}
void CDialog::PrevDlgCtrl() const {
    ::SendMessageA(m_hWnd, WM_NEXTDLGCTL, 1, 0);
}
// Here lParam is 1, which makes wParam the handle of the control to focus.
void CDialog::GotoDlgCtrl(CWnd* pWndCtrl) {
    if (pWndCtrl) {
        ::SendMessageA(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(pWndCtrl->GetSafeHwnd()), 1);
    }
}
void CDialog::SetDefID(UINT nID) {
    ::SendMessageA(m_hWnd, DM_SETDEFID, nID, 0);
}
DWORD CDialog::GetDefID() const {
    // The reply is returned whole: by the Windows convention DC_HASDEFID is in the high word and
    // the identifier in the low word.
    return static_cast<DWORD>(::SendMessageA(m_hWnd, DM_GETDEFID, 0, 0));
}

LRESULT CDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // Answered before the base class sees it, so the BOOL from OnInitDialog becomes the message's
    // result.
    if (message == WM_INITDIALOG) {
        return OnInitDialog();
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

BOOL CDialog::PreTranslateMessage(MSG* pMsg) {
    // The modal loop already gives this dialog's keyboard messages to the
    // dialog manager; a modeless dialog gets them here.
    if (!m_inModal && m_hWnd && pMsg && ::IsDialogMessageA(m_hWnd, pMsg)) {
        return TRUE;
    }
    return CWnd::PreTranslateMessage(pMsg);
}
