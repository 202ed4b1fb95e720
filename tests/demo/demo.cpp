// SPDX-License-Identifier: MIT
// The window-system layer's smoke test: a frame with one child panel. Drag
// with the left button to move the square (the panel holds the capture while
// dragging); r, g and b change the panel's colour; Escape or the close box
// ends the program.
#include "platform/platform.h"

namespace {

// Runs a frame window whose whole client area is covered by one panel. FrameProc creates the
// panel, keeps it at the frame's size and passes the focus on to it; PanelProc turns input into
// changes of the globals below and asks for a repaint, and only WM_PAINT draws. Destroying the
// frame posts the quit message that ends the loop in main.
HWND g_panel = nullptr;
// The screenshot test expects this colour, 0x285AA0, and a white pixel at the marker's starting
// point, so change them together.
COLORREF g_color = RGB(40, 90, 160);
POINT g_marker{40, 40};
bool g_dragging = false;

void MoveMarker(HWND hwnd, LPARAM lParam) {
    // The signed macros matter: during a captured drag the pointer can be left of or above the
    // panel, where coordinates are negative.
    g_marker = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    // No erase is needed, since WM_PAINT fills the whole client area.
    InvalidateRect(hwnd, nullptr, FALSE);
}

LRESULT PanelProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        RECT client;
        GetClientRect(hwnd, &client);
        HBRUSH background = CreateSolidBrush(g_color);
        FillRect(dc, &client, background);
        DeleteObject(background);
        // Twenty pixels each way with right and bottom excluded: a marker at 40 covers 30 to 49.
        RECT marker{g_marker.x - 10, g_marker.y - 10, g_marker.x + 10, g_marker.y + 10};
        FillRect(dc, &marker, GetSysColorBrush(COLOR_WINDOW));
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_LBUTTONDOWN:
        g_dragging = true;
        SetCapture(hwnd);
        MoveMarker(hwnd, lParam);
        return 0;
    case WM_MOUSEMOVE:
        if (g_dragging)
            MoveMarker(hwnd, lParam);
        return 0;
    case WM_LBUTTONUP:
        // The flag is not cleared here: giving up the capture brings WM_CAPTURECHANGED, which also
        // ends the drag when the capture is lost in another way.
        ReleaseCapture();
        return 0;
    case WM_CAPTURECHANGED:
        g_dragging = false;
        return 0;
    case WM_CHAR: {
        COLORREF colors[] = {RGB(200, 40, 40), RGB(40, 160, 60), RGB(40, 90, 160)};
        const char* keys = "rgb";
        for (int i = 0; i < 3; ++i)
            if (wParam == static_cast<WPARAM>(keys[i]))
                g_color = colors[i];
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    }
    case WM_KEYDOWN:
        // Destroys the frame and with it this panel, so hwnd must not be used afterwards.
        if (wParam == VK_ESCAPE)
            DestroyWindow(GetParent(hwnd));
        return 0;
    default:
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

LRESULT FrameProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_CREATE:
        // The size is provisional; WM_SIZE stretches the panel over the client area.
        g_panel = CreateWindowEx(0, "CoreDemoPanel", "", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, hwnd,
                                 nullptr, GetModuleHandle(nullptr), nullptr);
        // Returning -1 makes the frame's creation fail, so main gets a null handle and exits with
        // 1.
        return g_panel ? 0 : -1;
    case WM_SIZE:
        if (g_panel)
            MoveWindow(g_panel, 0, 0, LOWORD(static_cast<WPARAM>(lParam)),
                       HIWORD(static_cast<WPARAM>(lParam)), TRUE);
        return 0;
    case WM_SETFOCUS:
        SetFocus(g_panel);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

} // namespace

int main() {
    if (!PlatformOpenDisplay("CoreDemo"))
        return 1;
    WNDCLASS frame{};
    frame.lpfnWndProc = FrameProc;
    frame.hInstance = GetModuleHandle(nullptr);
    frame.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    frame.lpszClassName = "CoreDemoFrame";
    // No background brush is set, because the panel paints every pixel itself.
    WNDCLASS panel{};
    panel.lpfnWndProc = PanelProc;
    panel.hInstance = GetModuleHandle(nullptr);
    panel.lpszClassName = "CoreDemoPanel";
    if (!RegisterClass(&frame) || !RegisterClass(&panel))
        return 1;
    HWND hwnd = CreateWindowEx(0, "CoreDemoFrame", "Core demo", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                               CW_USEDEFAULT, 320, 240, nullptr, nullptr,
                               GetModuleHandle(nullptr), nullptr);
    if (!hwnd)
        return 1;
    ShowWindow(hwnd, SW_SHOW);
    UpdateWindow(hwnd);
    MSG msg;
    int got;
    // GetMessage gives 0 for the quit message and a negative value on error; both end the loop,
    // and the return below tells them apart.
    while ((got = GetMessage(&msg, nullptr, 0, 0)) > 0) {
        // Produces the WM_CHAR messages that the colour keys depend on.
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    PlatformCloseDisplay();
    return got < 0 ? 1 : static_cast<int>(msg.wParam);
}
