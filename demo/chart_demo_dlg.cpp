/*
 * Runs the demonstration dialog: OnInitDialog lays the chart over a placeholder control, and each
 * timer message then pushes one random sample into it. OnOK starts and stops that timer and
 * m_running records which, so that OnCancel knows whether one must be killed. Messages the
 * handlers do not deal with themselves go on through Default.
 */
#include "demo/chart_demo_dlg.h"

#include "demo/about_box.h"
#include "demo/res/resource.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

// Draws from the C library's generator, uniform over 0...32767 whatever its RAND_MAX.
int NextDraw() {
    constexpr unsigned long range = 32768;
    // Widened before adding one, since RAND_MAX may be the largest int. With 2147483647 the
    // divisor below is 65536 and the top draw gives 32767.
    const unsigned long span = static_cast<unsigned long>(RAND_MAX) + 1;
    return static_cast<int>(static_cast<unsigned long>(std::rand()) / (span / range));
}

} // namespace

CChartDemoDlg::CChartDemoDlg(CWnd* pParent)
    : CDialog(IDD_CHART_DEMO, pParent),
      m_hIcon(::LoadIconA(AfxFindResourceHandle(MAKEINTRESOURCE(IDI_APP_ICON), RT_GROUP_ICON),
                          MAKEINTRESOURCE(IDI_APP_ICON))),
      m_running(0) {
    // Seeded in whole seconds, so two runs begun within the same second draw the same samples.
    std::srand(static_cast<unsigned>(std::time(nullptr)));
}

void CChartDemoDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
}

BEGIN_MESSAGE_MAP(CChartDemoDlg, CDialog)
ON_WM_SYSCOMMAND()
ON_WM_PAINT()
ON_WM_QUERYDRAGICON()
ON_WM_TIMER()
END_MESSAGE_MAP()

BOOL CChartDemoDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    AddAboutItem();

    SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_hIcon));
    SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_hIcon));

    CWnd* frameControl = GetDlgItem(IDC_CHART_FRAME);
    if (!frameControl) {
        EndForFailure("the dialog has no frame to place the chart on");
        // EndDialog only marks the dialog to end, so the function must return here itself, before
        // it touches a chart that does not exist.
        return TRUE;
    }
    CRect frame;
    frameControl->GetWindowRect(&frame);
    CPoint topLeft = frame.TopLeft();
    CPoint bottomRight = frame.BottomRight();
    // GetWindowRect answers in screen coordinates, while a child window is placed in its parent's
    // client coordinates.
    ScreenToClient(&topLeft);
    ScreenToClient(&bottomRight);
    const CRect chartRect(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y);

    if (!m_chart.Create(WS_CHILD | WS_VISIBLE, chartRect, this, 0)) {
        EndForFailure("the chart window could not be created");
        return TRUE;
    }
    m_chart.SetLimits(-10.0, 10.0, 1);
    m_chart.SetVerticalTitle("Volts");
    // The interval is spelled out in this text, so it must change together with kSampleIntervalMs.
    m_chart.SetHorizontalTitle("Samples (Windows Timer: 100 msec)");
    m_chart.SetBackColor(RGB(0, 0, 64));
    m_chart.SetScaleColor(RGB(192, 192, 255));
    m_chart.SetTraceColor(RGB(255, 255, 255));
    return TRUE;
}

void CChartDemoDlg::EndForFailure(const char* what) {
    // Without its chart the dialog has nothing to show: it says why and ends
    // rather than stay open with a dead window.
    std::fprintf(stderr, "quendrel: %s\n", what);
    // IDABORT becomes the result of DoModal, which the application turns into exit code 1.
    EndDialog(IDABORT);
}

void CChartDemoDlg::AddAboutItem() {
    CMenu* sysMenu = GetSystemMenu(FALSE);
    if (!sysMenu) {
        return;
    }
    CString aboutItem;
    aboutItem.LoadString(IDS_ABOUT_ITEM);
    // Without a text neither entry is added, so no separator is left at the end of the menu.
    if (!aboutItem.IsEmpty()) {
        sysMenu->AppendMenu(MF_SEPARATOR, 0, nullptr);
        sysMenu->AppendMenu(MF_STRING, IDM_ABOUT_BOX, aboutItem);
    }
}

void CChartDemoDlg::OnSysCommand(UINT nID, LPARAM /*lParam*/) {
    // The system uses the low four bits of a WM_SYSCOMMAND code itself, so they are masked off.
    // IDM_ABOUT_BOX must have them zero to match.
    if ((nID & 0xFFF0) == IDM_ABOUT_BOX) {
        CAboutBox about;
        about.DoModal();
        return;
    }
    Default();
}

// CDialog::OnOK is not called, because it would close the dialog.
void CChartDemoDlg::OnOK() {
    // "&Run/Stop": the dialog stays open.
    m_running = m_running ? 0 : 1;
    if (m_running) {
        SetTimer(SAMPLE_TIMER_ID, kSampleIntervalMs, nullptr);
    } else {
        KillTimer(SAMPLE_TIMER_ID);
    }
}

// The timer's id is not looked at: a second timer on this window would push samples too.
void CChartDemoDlg::OnTimer(UINT_PTR /*nIDEvent*/) {
    m_chart.PushSample(SampleFromDraw(NextDraw()));
    Default();
}

void CChartDemoDlg::OnCancel() {
    if (m_running) {
        KillTimer(SAMPLE_TIMER_ID);
    }
    CDialog::OnCancel();
}

void CChartDemoDlg::OnPaint() {
    if (!IsIconic()) {
        Default();
        return;
    }
    // Made only for the minimised case: beginning to paint validates the window, and Default would
    // then find nothing left to draw.
    CPaintDC dc(this);
    SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), 0);
    const int iconWidth = GetSystemMetrics(SM_CXICON);
    const int iconHeight = GetSystemMetrics(SM_CYICON);
    CRect client;
    GetClientRect(&client);
    // Adding one rounds an odd remainder up: 9 spare pixels put the icon at 5.
    const int x = (client.Width() - iconWidth + 1) / 2;
    const int y = (client.Height() - iconHeight + 1) / 2;
    dc.DrawIcon(x, y, m_hIcon);
}

HCURSOR CChartDemoDlg::OnQueryDragIcon() {
    // Windows lets an icon handle stand in for a cursor handle.
    return m_hIcon;
}
