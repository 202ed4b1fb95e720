// SPDX-License-Identifier: MIT
// The layer's loadable modules (the Wayland backend, the accessibility
// bridge): beside the program (the build tree), else where the install puts
// them relative to the program's folder. Found from the executable itself, so
// no variable can slip another library in.
#include "core.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>

namespace plat {

void* module_entry(const char* file, const char* entry, std::string* why) {
    char exe[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0) {
        *why = "the program's own path is unknown";
        return nullptr;
    }
    exe[n] = '\0';
    std::string dir(exe);
    dir.erase(dir.rfind('/') + 1);
    for (const std::string& path : {dir + file, dir + VANTRIC_MODULE_DIR_FROM_BINDIR "/" + file}) {
        if (access(path.c_str(), F_OK) != 0)
            continue;
        // Never closed: the module's code runs until the process ends.
        void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!module) {
            *why = dlerror();
            return nullptr;
        }
        if (void* found = dlsym(module, entry))
            return found;
        *why = path + " has no " + entry;
        return nullptr;
    }
    *why = std::string(file) + " not found";
    return nullptr;
}

} // namespace plat
