// Identifiers of the dialog tests' resources.
#pragma once

#define IDD_KEYS 300
#define IDD_SIMPLE 301
#define IDI_DLG_ICON 310
#define IDC_APPLY 3
#define IDC_LABEL 1000
#define IDC_FRAME 1001
#define IDC_ICON 1002
