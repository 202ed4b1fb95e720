// SPDX-License-Identifier: MIT
// For the leak checkers of test and sanitizer builds: a GL library (GLX or
// EGL) unloads its driver when its display closes, while a few blocks the
// driver allocated are still referred to only from the driver's own data;
// the checkers then report them, with stacks into unmapped code. Called once
// a driver is loaded, this keeps every object loaded by then until the
// process ends, so those blocks stay reachable; which objects they are is not
// ours to know. Each call keeps what has been loaded since the last one too.
// In other builds it does nothing.
#pragma once

namespace plat {

void keep_driver_loaded();

} // namespace plat
