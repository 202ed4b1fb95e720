// SPDX-License-Identifier: MIT
// The About box: dialog template IDD_ABOUTBOX, no parent, no data exchanged.
// OK and the close box end it through the framework's defaults.
#pragma once

#include <framework/afxwin.h>

class CAboutDialog : public CDialog {
public:
    CAboutDialog();
    ~CAboutDialog() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    DECLARE_MESSAGE_MAP()
};
