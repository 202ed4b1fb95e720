// SPDX-License-Identifier: MIT
// Vantric4 draws a cube with red, green and blue faces, lit by one light;
// dragging with the left button turns it, with the right button zooms.
#pragma once

#include <framework/afxwin.h>

class CVantric4App : public CWinApp {
public:
    CVantric4App();
    ~CVantric4App() override;

    BOOL InitInstance() override;

    void OnAppAbout();
    DECLARE_MESSAGE_MAP()
};
