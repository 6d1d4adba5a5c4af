// Identifiers of quendrel-plot's resources, shared by its resource script and
// the program.
#pragma once

#define IDD_PLOT_ABOUT 200
#define IDI_PLOT_ICON 128

// Window-menu command of the About item; its low four bits are zero, as the
// window menu requires of its commands.
#define IDM_PLOT_ABOUT 0x0010
