// The application object and the framework's entry.

#include "platform/afx/window/afx_app.h"
#include "platform/afx/window/afx_wnd.h"
#include "platform/win/window_system.h"

#include <cstdio>

namespace {

// Returns a reference so that the constructor can set the pointer and the destructor clear it. The
// null start value is a constant, so an application object of static storage duration can register
// itself before main.
CWinApp*& current_app() {
    static CWinApp* app = nullptr;
    return app;
}

} // namespace

IMPLEMENT_DYNAMIC(CWinApp, CCmdTarget)

BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
END_MESSAGE_MAP()

CWinApp::CWinApp(LPCSTR lpszAppName)
    : m_pszAppName(lpszAppName != nullptr ? lpszAppName : "Quendrel") {
    current_app() = this;
}

CWinApp::~CWinApp() {
    // An application object constructed later has replaced this one as current, and its
    // registration must survive.
    if (current_app() == this) {
        current_app() = nullptr;
    }
}

BOOL CWinApp::InitApplication() {
    return TRUE;
}

BOOL CWinApp::InitInstance() {
    return TRUE;
}

int CWinApp::Run() {
    // The callback returns true each time, so it gives the loop no reason to stop.
    const auto exit = quendrel::win::run_loop([] { return true; });
    // Without a quit message there is no code to take, and m_nExitCode keeps its value.
    if (exit == quendrel::win::LoopExit::Quit) {
        m_nExitCode = quendrel::win::take_quit();
    }
    return ExitInstance();
}

int CWinApp::ExitInstance() {
    return m_nExitCode;
}

BOOL CWinApp::PreTranslateMessage(MSG*) {
    return FALSE;
}

BOOL CWinApp::Enable3dControls() {
    return TRUE;
}

void CWinApp::OnHelp() {
    ::MessageBeep(0);
}

CWinApp* AfxGetApp() {
    return current_app();
}

CWnd* AfxGetMainWnd() {
    CWinApp* app = AfxGetApp();
    return app != nullptr ? app->m_pMainWnd : nullptr;
}

HINSTANCE AfxGetInstanceHandle() {
    CWinApp* app = AfxGetApp();
    return app != nullptr ? app->m_hInstance : nullptr;
}

BOOL AfxEnableControlContainer(void*) {
    return TRUE;
}

int AfxWinMain() {
    CWinApp* app = AfxGetApp();
    if (app == nullptr) {
        std::fprintf(stderr, "quendrel: the program has no application object\n");
        return 1;
    }
    // If InitApplication fails, InitInstance is not called; ExitInstance still supplies the exit
    // code.
    if (!app->InitApplication() || !app->InitInstance()) {
        return app->ExitInstance();
    }
    return app->Run();
}
