// Identifiers of the resource-room tests' own resources.
#pragma once

#define IDD_CLASSIC 200
#define IDD_EXTENDED 201
#define IDI_TEST_ICON 300
#define IDC_LABEL 1001
#define IDC_FRAME 1002
#define IDS_FIRST 1
#define IDS_LAST_OF_BLOCK 15
#define IDS_NEXT_BLOCK 16
#define IDS_ACCENTED 17
#define IDS_HIGH 4000
