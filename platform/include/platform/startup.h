// SPDX-License-Identifier: MIT
// Connection to the display. The framework entry opens it before anything
// else; a lost connection ends the process with one line on stderr and status 1.
#pragma once

#include "types.h"

// Opens descriptors 0-2 on /dev/null where they are closed; call first in
// main, before anything opens a file or a connection.
void PlatformOpenStandardStreams();

// Opens the display named by DISPLAY. On failure prints
// "<program>: cannot open display "<name>"" on stderr and returns FALSE.
BOOL PlatformOpenDisplay(LPCSTR programName);
void PlatformCloseDisplay();
