// SPDX-License-Identifier: MIT
// The programs' classes in this test process, under the real framework
// entry with the program's own resources: each test opens a fresh document
// with its frame and view, and closes them again.
#pragma once

#include <framework/afxwin.h>

#include "pump.h"

#include <gtest/gtest.h>

namespace inproc {

// A new document, frame and view through a single-document template of the
// given classes, made the way the programs' InitInstance makes them.
struct Opened {
    CFrameWnd* frame = nullptr;
    CView* view = nullptr;
    CDocument* doc = nullptr;
    explicit operator bool() const { return frame && view && doc; }
};
Opened Open(CRuntimeClass* docClass, CRuntimeClass* viewClass, bool show = true);
// Destroys the frame (and with it the view and the document) and lets the
// messages this sends run.
void Close(Opened& opened);

using testsupport::Pump;

} // namespace inproc
