// SPDX-License-Identifier: MIT
// A desktop's accessibility set-up for one test: a private session bus
// (dbus-run-session) running the AT-SPI bus launcher, accessibility switched
// on or off on it, and a screen reader's view of it (screen_reader.py, on
// pyatspi) run per question.
#pragma once

#include "driver.h"
#include "json.h"
#include "process.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace a11ytest {

class ReaderSession {
public:
    explicit ReaderSession(bool enabled);
    ~ReaderSession();
    ReaderSession(const ReaderSession&) = delete;
    ReaderSession& operator=(const ReaderSession&) = delete;

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    // What a program started on this desktop needs to find its session bus.
    testsupport::Environment programEnv() const;

    // screen_reader.py with these arguments, on this desktop.
    testsupport::ChildResult read(std::vector<std::string> args);
    std::vector<std::string> readerCommand(std::vector<std::string> args) const;
    testsupport::Environment readerEnv() const;
    // The application's tree, once it is on the bus (20 s at most).
    std::optional<testsupport::Json> tree(const std::string& app);
    std::vector<std::string> apps();
    // The accessibility bus's daemon ends, as when it crashes.
    bool killAccessibilityBus();

private:
    std::unique_ptr<testsupport::Child> session_; // dbus-run-session and the launcher
    std::string runtimeDir_;                      // the launcher's, for its bus's socket
    std::string address_;
    std::string error_;
};

// A member of a tree by role and name; null if none.
const testsupport::Json* Child(const testsupport::Json& node, const std::string& role,
                               const std::string& name);
bool HasState(const testsupport::Json& node, const std::string& state);
std::vector<int> Extents(const testsupport::Json& node, const char* which); // x, y, w, h

} // namespace a11ytest
