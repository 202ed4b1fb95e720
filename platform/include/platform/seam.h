// SPDX-License-Identifier: MIT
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
// A later SeamFail for the same call replaces the earlier one; times 0 ends it.
void SeamFail(SeamCall call, DWORD error, int times = kSeamAlways);
void SeamReset(); // no failures, empty logs, logging off, boxes shown again

// Names of the seam calls made since the last reset, in order ("SetPixelFormat", ...).
// Calls are logged only while logging is on.
void SeamLogCalls(bool on);
const std::vector<std::string>& SeamCallLog();
const char* SeamCallName(SeamCall call);

struct SeamMessageBox {
    HWND owner;
    std::string caption;
    std::string text;
    UINT type;
};
// While on, MessageBox records the box, writes its stderr line and returns IDOK at once.
void SeamRecordMessageBoxes(bool on);
const std::vector<SeamMessageBox>& SeamMessageBoxes();

// Used inside the layer.
// At the start of each call the seam covers: logs the call, and returns true
// (with the last error set) when the call must fail.
bool SeamShouldFail(SeamCall call);
// Logs a call without asking whether it fails.
void SeamNoteCall(SeamCall call);
// MessageBox asks this; when true it hands the box over instead of showing it.
bool SeamRecordsMessageBoxes();
void SeamRecordMessageBox(HWND owner, LPCSTR caption, LPCSTR text, UINT type);
