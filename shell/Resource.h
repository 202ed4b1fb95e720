// SPDX-License-Identifier: MIT
/* Resource ids shared by both programs' resource scripts and their C++ code.
   Plain #defines only: the resource compiler reads this file too. */
#ifndef VANTRIC_SHELL_RESOURCE_H
#define VANTRIC_SHELL_RESOURCE_H

/* Resources */
#define IDD_ABOUTBOX 100
#define IDR_MAINFRAME 128
#define IDI_DOCUMENT 129
#define VS_VERSION_INFO 1

/* Controls */
#define IDC_STATIC (-1)

/* Commands */
#define ID_FILE_NEW 0xE100
#define ID_FILE_OPEN 0xE101
#define ID_WINDOW_SPLIT 0xE135
#define ID_APP_ABOUT 0xE140
#define ID_APP_EXIT 0xE141

/* Strings */
#define AFX_IDS_APP_TITLE 0xE000
#define AFX_IDS_IDLEMESSAGE 0xE001
/* Prompts of the system commands: 0xEF00 + (command - 0xF000) / 16 */
#define AFX_IDS_SCSIZE 0xEF00
#define AFX_IDS_SCMOVE 0xEF01
#define AFX_IDS_SCMINIMIZE 0xEF02
#define AFX_IDS_SCMAXIMIZE 0xEF03
#define AFX_IDS_SCNEXTWINDOW 0xEF04
#define AFX_IDS_SCPREVWINDOW 0xEF05
#define AFX_IDS_SCCLOSE 0xEF06
#define AFX_IDS_SCRESTORE 0xEF12
#define AFX_IDS_SCTASKLIST 0xEF13

/* Language of every resource: English (United States), 0x0409 */
#define LANG_ENGLISH 0x09
#define SUBLANG_ENGLISH_US 0x01

#endif
