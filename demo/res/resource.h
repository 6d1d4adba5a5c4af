// Identifiers of the demonstration's resources, shared by the resource script
// and the program.
#pragma once

#define IDD_ABOUT_BOX 100
#define IDS_ABOUT_ITEM 101
#define IDD_CHART_DEMO 102
#define IDI_APP_ICON 128
#define IDC_CHART_FRAME 1000

// Window-menu command of the About item; its low four bits are zero, as the
// window menu requires of its commands.
#define IDM_ABOUT_BOX 0x0010
