#pragma once
// The application object and the framework's entry. Exactly one CWinApp-derived
// object exists, constructed before the entry runs; its constructor makes it
// the application AfxGetApp returns.

#include "platform/afx/window/afx_cmdtarget.h"
#include "platform/win/win_user.h"

class CWnd;

class CWinApp : public CCmdTarget {
public:
    DECLARE_DYNAMIC(CWinApp)

    explicit CWinApp(LPCSTR lpszAppName = nullptr);
    ~CWinApp() override;

    // The application's name: the one given, or "Quendrel" by default.
    LPCSTR m_pszAppName = nullptr;
    HINSTANCE m_hInstance = nullptr;
    // The main window: owner of parentless dialogs; destroying it ends Run.
    CWnd* m_pMainWnd = nullptr;

    virtual BOOL InitApplication();
    // Called once by the entry; FALSE ends the program without running Run.
    virtual BOOL InitInstance();
    // Runs the message loop until WM_QUIT, then returns ExitInstance().
    virtual int Run();
    // The program's exit code: the WM_QUIT code, 0 when there was none.
    virtual int ExitInstance();
    virtual BOOL PreTranslateMessage(MSG* pMsg);

    // Kept for programs written for the original framework; the look is always
    // the classic three-dimensional one here.
    BOOL Enable3dControls();

    // The default help command (ID_HELP): there is no help content, so it beeps.
    afx_msg void OnHelp();

    CWnd* GetMainWnd() { return m_pMainWnd; }

protected:
    int m_nExitCode = 0;

    DECLARE_MESSAGE_MAP()
};

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();
HINSTANCE AfxGetInstanceHandle();
// Kept for programs written for the original framework; nothing depends on it.
BOOL AfxEnableControlContainer(void* pManager = nullptr);
// The framework's entry: InitApplication and InitInstance of the application;
// if InitInstance returns FALSE, ExitInstance's code, otherwise Run's.
int AfxWinMain();
