#pragma once
// quendrel-plot's About box, opened from the window menu.

#include "platform/afx/dialog/afx_dialog.h"

class CPlotAboutBox : public CDialog {
public:
    explicit CPlotAboutBox(CWnd* pParent);

protected:
    DECLARE_MESSAGE_MAP()
};
