// SPDX-License-Identifier: MIT
// The message pump of the in-process tests.
#pragma once

#include <chrono>
#include <functional>

namespace testsupport {

// Delivers everything pending, including what the messages handled cause in
// turn: each round first makes a round trip to the X server, so every event
// sent to us before it (for our own requests and for input another client
// made) is in. WM_QUIT is taken and dropped (closing a test's window may ask
// to quit; the tests go on). Returns the number of messages dispatched.
int Pump();
// Pumps until `pred` holds; false if it still does not after `limit`.
bool PumpUntil(const std::function<bool()>& pred,
               std::chrono::milliseconds limit = std::chrono::seconds(5));

} // namespace testsupport
