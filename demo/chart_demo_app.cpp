#include "demo/chart_demo_app.h"

#include "demo/chart_demo_dlg.h"

BEGIN_MESSAGE_MAP(CChartDemoApp, CWinApp)
ON_COMMAND(ID_HELP, CWinApp::OnHelp)
END_MESSAGE_MAP()

CChartDemoApp::CChartDemoApp() = default;

CChartDemoApp theApp;

BOOL CChartDemoApp::InitInstance() {
    AfxEnableControlContainer();
    Enable3dControls();

    CChartDemoDlg dlg;
    m_pMainWnd = &dlg;
    // A dialog that could not show its chart makes the program's end a failure.
    if (dlg.DoModal() == IDABORT) {
        m_nExitCode = 1;
    }
    // The dialog and its chart are gone once this scope ends; there is no
    // message loop to run after it.
    return FALSE;
}
