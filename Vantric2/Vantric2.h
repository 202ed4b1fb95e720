// SPDX-License-Identifier: MIT
// Vantric2 draws one triangle whose corner colours blend across its face,
// in a 500 by 500 space stretched to the window.
#pragma once

#include <framework/afxwin.h>

class CVantric2App : public CWinApp {
public:
    CVantric2App();
    ~CVantric2App() override;

    BOOL InitInstance() override;

    void OnAppAbout();
    DECLARE_MESSAGE_MAP()
};
