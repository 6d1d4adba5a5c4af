#pragma once
// The demonstration's application object: runs the main dialog modally and ends
// the program when it closes.

#include "platform/afx/window/afx_app.h"

class CChartDemoApp : public CWinApp {
public:
    CChartDemoApp();
    BOOL InitInstance() override;

    DECLARE_MESSAGE_MAP()
};

extern CChartDemoApp theApp;
