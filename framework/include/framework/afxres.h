// SPDX-License-Identifier: MIT
/* Ids the framework itself needs. The project's resource header may define
   the same ones with the same values. Plain #defines only: resource scripts
   can include this file too. */
#ifndef VANTRIC_FRAMEWORK_AFXRES_H
#define VANTRIC_FRAMEWORK_AFXRES_H

#ifndef AFX_IDS_APP_TITLE
#define AFX_IDS_APP_TITLE 0xE000
#endif
#ifndef ID_FILE_NEW
#define ID_FILE_NEW 0xE100
#endif
#ifndef ID_FILE_OPEN
#define ID_FILE_OPEN 0xE101
#endif
#ifndef ID_APP_ABOUT
#define ID_APP_ABOUT 0xE140
#endif
#ifndef ID_APP_EXIT
#define ID_APP_EXIT 0xE141
#endif

/* The child id of a frame's view */
#ifndef AFX_IDW_PANE_FIRST
#define AFX_IDW_PANE_FIRST 0xE900
#endif

/* Notification code of a menu command in WM_COMMAND */
#ifndef CN_COMMAND
#define CN_COMMAND 0
#endif

#endif
