// SPDX-License-Identifier: MIT
// Descriptors 0-2 held open from the start: a program started with one of them
// closed would otherwise get its X connection (or a file) as that number, and
// a line meant for stderr would go into it.
#include "core.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

void PlatformOpenStandardStreams() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        // open() returns the lowest free number, which is this one.
        int opened = open("/dev/null", O_RDWR);
        if (opened > 2)
            close(opened);
    }
}
