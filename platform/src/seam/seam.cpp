// SPDX-License-Identifier: MIT
#include "platform/seam.h"

#include "internal.h"
#include "platform/errors.h"

#include <array>

namespace {

// Makes chosen system calls fail on demand and records calls and message boxes. The setters change
// one shared Seam, and update_active then boils it down to g_active and to the gate that core
// calls ask through. SeamShouldFail logs the call, uses up one planned failure and sets the last
// error. Nothing here takes a lock.
struct Failure {
    DWORD error = 0;
    int times = 0; // remaining failures; kSeamAlways: every call
};

struct Seam {
    std::array<Failure, static_cast<size_t>(SeamCall::Count)> failures{};
    bool logging = false;
    bool recordBoxes = false;
    std::vector<std::string> log;
    std::vector<SeamMessageBox> boxes;
};

Seam& seam() {
    static Seam s;
    return s;
}

// The one test on the path of an unused seam: set while anything is armed.
bool g_active = false;

// Has to run after a switch or a failure count changes; a stale g_active would hide a newly armed
// failure.
void update_active() {
    const Seam& s = seam();
    bool any = s.logging || s.recordBoxes;
    for (const Failure& f : s.failures)
        any = any || f.times != 0;
    g_active = any;
    // Core calls (GetDC) ask through the gate, which is only set while armed.
    plat::set_seam_gate(any ? &SeamShouldFail : nullptr);
}

Failure& failure(SeamCall call) {
    return seam().failures[static_cast<size_t>(call)];
}

} // namespace

const char* SeamCallName(SeamCall call) {
    switch (call) {
    case SeamCall::ChoosePixelFormat:
        return "ChoosePixelFormat";
    case SeamCall::DescribePixelFormat:
        return "DescribePixelFormat";
    case SeamCall::SetPixelFormat:
        return "SetPixelFormat";
    case SeamCall::wglCreateContext:
        return "wglCreateContext";
    case SeamCall::wglMakeCurrent:
        return "wglMakeCurrent";
    case SeamCall::wglDeleteContext:
        return "wglDeleteContext";
    case SeamCall::SwapBuffers:
        return "SwapBuffers";
    case SeamCall::GetDC:
        return "GetDC";
    case SeamCall::Count:
        break;
    }
    return "?";
}

void SeamFail(SeamCall call, DWORD error, int times) {
    if (call == SeamCall::Count)
        return;
    // A count of 0 disarms the call; negative counts all become kSeamAlways.
    failure(call) = Failure{error, times < 0 ? kSeamAlways : times};
    update_active();
}

void SeamReset() {
    // Empties the log and the recorded boxes too; references handed out earlier stay valid and see
    // empty vectors.
    seam() = Seam{};
    update_active();
}

void SeamLogCalls(bool on) {
    seam().logging = on;
    update_active();
}

const std::vector<std::string>& SeamCallLog() {
    return seam().log;
}

void SeamRecordMessageBoxes(bool on) {
    seam().recordBoxes = on;
    update_active();
}

const std::vector<SeamMessageBox>& SeamMessageBoxes() {
    return seam().boxes;
}

void SeamNoteCall(SeamCall call) {
    if (!g_active)
        return;
    if (seam().logging && call != SeamCall::Count)
        seam().log.emplace_back(SeamCallName(call));
}

bool SeamShouldFail(SeamCall call) {
    if (!g_active || call == SeamCall::Count)
        return false;
    // Logged before the failure test, so calls made to fail appear in the log too.
    SeamNoteCall(call);
    Failure& f = failure(call);
    if (f.times == 0)
        return false;
    // Only positive counts run down. With times 2, the first call leaves 1, the second leaves 0
    // and still fails, the third passes.
    if (f.times > 0 && --f.times == 0)
        update_active();
    SetLastError(f.error);
    return true;
}

bool SeamRecordsMessageBoxes() {
    return g_active && seam().recordBoxes;
}

void SeamRecordMessageBox(HWND owner, LPCSTR caption, LPCSTR text, UINT type) {
    seam().boxes.push_back(SeamMessageBox{owner, caption ? caption : "", text ? text : "", type});
}
