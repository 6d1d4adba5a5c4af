// Identifiers of quendrel-plot's resources, shared by its resource script and
// the program.
#pragma once

#define IDD_PLOT_ABOUT 200
#define IDI_PLOT_ICON 128

// Window-menu command of the About item; its low four bits are zero, as the
// window menu requires of its commands.
#define IDM_PLOT_ABOUT 0x0010

// Window-menu commands that do what a key does (the menu lists the keys).
#define IDM_PLOT_PAUSE 0x0020
#define IDM_PLOT_BACK 0x0030
#define IDM_PLOT_FORWARD 0x0040
#define IDM_PLOT_PAGE_BACK 0x0050
#define IDM_PLOT_PAGE_FORWARD 0x0060
#define IDM_PLOT_OLDEST 0x0070
#define IDM_PLOT_LIVE 0x0080
#define IDM_PLOT_SAVE 0x0090
#define IDM_PLOT_EXPORT 0x00A0
#define IDM_PLOT_ZOOM_IN 0x00B0
#define IDM_PLOT_ZOOM_OUT 0x00C0
#define IDM_PLOT_ZOOM_RESET 0x00D0
// Items that name what the mouse does; greyed, as they are no commands.
#define IDM_PLOT_MOUSE_HOVER 0x00E0
#define IDM_PLOT_MOUSE_WHEEL 0x00F0
#define IDM_PLOT_MOUSE_DRAG 0x0100
