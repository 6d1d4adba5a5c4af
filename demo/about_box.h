#pragma once
// The About box, opened from the main dialog's window menu.

#include "platform/afx/dialog/afx_dialog.h"

class CAboutBox : public CDialog {
public:
    CAboutBox();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    DECLARE_MESSAGE_MAP()
};
