// Test seam: makes named platform calls fail with a chosen error code, keeps
// a log of the calls, and records message boxes instead of showing them.
// Unused, it costs one flag test per call.
#pragma once

#include "types.h"

#include <string>
#include <vector>

enum class SeamCall {
    ChoosePixelFormat, // fails by finding nothing (result 0)
    DescribePixelFormat,
    SetPixelFormat,
    wglCreateContext,
    wglMakeCurrent,
    wglDeleteContext,
    SwapBuffers,
    GetDC,
    Count
};

constexpr int kSeamAlways = -1;

// The next `times` calls (or every call, with kSeamAlways) fail with `error`.
void SeamFail(SeamCall call, DWORD error, int times = kSeamAlways);
void SeamReset(); // no failures, empty logs, boxes shown again

// Names of the seam calls made since the last reset, in order ("SetPixelFormat", ...).
void SeamLogCalls(bool on);
const std::vector<std::string>& SeamCallLog();

struct SeamMessageBox {
    HWND owner;
    std::string caption;
    std::string text;
    UINT type;
};
// While on, MessageBox records the box, writes its stderr line and returns IDOK at once.
void SeamRecordMessageBoxes(bool on);
const std::vector<SeamMessageBox>& SeamMessageBoxes();

// Used inside the layer: true when this call must fail; sets the last error.
bool SeamShouldFail(SeamCall call);
void SeamNoteCall(SeamCall call);
