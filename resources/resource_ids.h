#pragma once
// Resource numbers shared by the resource script and the Windows shell.
// Plain #defines: the resource compiler reads this file too.

#define IDS_APP_TITLE 103
#define IDC_APP_CLASS 109
#define IDM_APP_MENU 109
#define IDA_APP_ACCEL 109
#define IDS_DEFAULT_SOURCE 1500

#define IDM_ABOUT 104
#define IDM_EXIT 105

#define IDI_SETUP 107
#define IDI_SETUP_SMALL 108

#define IDD_SETUP 130
#define IDD_UNUSED_OK_CANCEL 134
#define IDD_MESSAGE_BOX 173
#define IDD_INFO_VIEW 189

#define IDC_INFO_LIST 1001
#define IDC_INFO_GROUP 1004
#define IDC_INFO_LOG 1005
#define IDC_INFO_SHOW_LIST 1006
#define IDC_INFO_SHOW_LOG 1007

#define IDR_MANIFEST 501
#define IDR_MANIFEST_ALT 502
#define IDR_VERSION_TEXT 503
#define IDR_VERSION_TEXT_X64 504
