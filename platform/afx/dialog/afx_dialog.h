#pragma once
// The framework's dialogs: a CDialog is built from a dialog template in the
// program's resources and run modally by DoModal. Derived classes override
// OnInitDialog, OnOK, OnCancel and DoDataExchange, and bind further messages in
// message maps whose base is CDialog's.

#include "platform/afx/dialog/afx_menu.h"
#include "platform/afx/window/afx_window.h"
#include "platform/dlg/dialog_manager.h"
#include "platform/dlg/window_menu.h"
#include "platform/res/win_resources.h"

class CDataExchange {
public:
    CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate)
        : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd) {}

    // TRUE: controls to members (UpdateData(TRUE)); FALSE: members to controls.
    BOOL m_bSaveAndValidate;
    CWnd* m_pDlgWnd;
    // Marks the exchange as failed: UpdateData then returns FALSE.
    void Fail() { m_bFailed = true; }
    bool failed() const { return m_bFailed; }

private:
    bool m_bFailed = false;
};

class CDialog : public CWnd {
public:
    DECLARE_DYNAMIC(CDialog)

    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    explicit CDialog(LPCSTR lpszTemplateName, CWnd* pParentWnd = nullptr);
    ~CDialog() override;

    // Builds the dialog from its template, runs it modally (the owner disabled
    // meanwhile) and returns the result given to EndDialog; -1 when the
    // template is missing or the window cannot be made. The owner is the
    // parent given, or else the application's main window (unless that is
    // this dialog).
    virtual INT_PTR DoModal();
    void EndDialog(int nResult);

    // Base set-up: members to controls (UpdateData(FALSE)); TRUE puts the focus
    // on the first tab stop.
    virtual BOOL OnInitDialog();
    BOOL UpdateData(BOOL bSaveAndValidate = TRUE);

    void NextDlgCtrl() const;
    void PrevDlgCtrl() const;
    void GotoDlgCtrl(CWnd* pWndCtrl);
    void SetDefID(UINT nID);
    DWORD GetDefID() const;

    LPCSTR m_lpszTemplateName = nullptr;
    CWnd* m_pParentWnd = nullptr;

protected:
    // OK (Enter on the default button): exchange data, then EndDialog(IDOK).
    virtual void OnOK();
    // Cancel, Escape, the close box, the window menu's Close: EndDialog(IDCANCEL).
    virtual void OnCancel();
    virtual void DoDataExchange(CDataExchange* pDX);

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    DECLARE_MESSAGE_MAP()

private:
    bool m_inModal = false;
};
