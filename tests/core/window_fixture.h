// SPDX-License-Identifier: MIT
// Windows whose procedure writes the messages it gets into a trace string,
// and a pump that delivers everything X and the queue hold.
#pragma once

// gtest first: Xlib's macros (None, Bool, Status) would break its headers.
#include <gtest/gtest.h>

#include "internal.h"
#include "x11/x11.h"
#include "platform/platform.h"
#include "pump.h"

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace coretest {

using testsupport::Pump;
using testsupport::PumpUntil;

const char* MessageName(UINT message);

// Per-window behaviour: a name for the trace, and an optional handler that
// answers a message instead of DefWindowProc.
struct Behaviour {
    std::string name;
    std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)> handle;
};

class WindowTest : public testing::Test {
public:
    void SetUp() override;
    void TearDown() override;

    // Creates a window of the trace class; the behaviour lives as long as the test.
    HWND Create(const std::string& name, DWORD style, HWND parent = nullptr, int x = 10, int y = 10,
                int width = 200, int height = 150, Behaviour behaviour = {});
    HWND CreateWith(Behaviour behaviour, DWORD style, HWND parent = nullptr, int x = 10, int y = 10,
                    int width = 200, int height = 150);

    // Starts a new trace holding only these messages; empty = all.
    void TraceOnly(std::set<UINT> messages) {
        traced_ = std::move(messages);
        trace_.clear();
    }
    std::string TakeTrace();
    int Count(HWND hwnd, UINT message) const;

    // What the trace procedure saw (all windows, all messages).
    static std::string trace_;
    static std::set<UINT> traced_;
    struct Seen {
        HWND hwnd;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };
    static std::vector<Seen> seen_;

private:
    std::vector<std::unique_ptr<Behaviour>> behaviours_;
    std::vector<HWND> created_;
};

} // namespace coretest
