// SPDX-License-Identifier: MIT
#include "AboutDlg.h"

#include "Resource.h"

// Ties the About box to its template and leaves its messages and data exchange to CDialog.
BEGIN_MESSAGE_MAP(CAboutDialog, CDialog)
END_MESSAGE_MAP()

CAboutDialog::CAboutDialog() : CDialog(IDD_ABOUTBOX, nullptr) {}

CAboutDialog::~CAboutDialog() = default;

void CAboutDialog::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
}
