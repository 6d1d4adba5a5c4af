/*
 * Ties the About dialog to its template; all other behaviour is CDialog's own.
 */
#include "demo/about_box.h"

#include "demo/res/resource.h"

CAboutBox::CAboutBox() : CDialog(IDD_ABOUT_BOX, nullptr) {}

void CAboutBox::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
}

BEGIN_MESSAGE_MAP(CAboutBox, CDialog)
END_MESSAGE_MAP()
