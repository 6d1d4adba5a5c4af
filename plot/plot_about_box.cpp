/*
 * Builds the dialog from template IDD_PLOT_ABOUT; its message map is empty.
 */
#include "plot/plot_about_box.h"

#include "plot/plot_resource.h"

CPlotAboutBox::CPlotAboutBox(CWnd* pParent) : CDialog(IDD_PLOT_ABOUT, pParent) {}

BEGIN_MESSAGE_MAP(CPlotAboutBox, CDialog)
END_MESSAGE_MAP()
