// SPDX-License-Identifier: MIT
#include "keep_loaded.h"

#ifdef VANTRIC_KEEP_GL_DRIVER
#include <dlfcn.h>
#include <link.h>
#endif

namespace plat {

#ifdef VANTRIC_KEEP_GL_DRIVER
void keep_driver_loaded() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            const char* name = info->dlpi_name;
            // The main executable can be listed with an empty name. RTLD_NOLOAD loads nothing new;
            // RTLD_NODELETE pins what is already there.
            if (name && *name)
                dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            // A nonzero result would end the walk early.
            return 0;
        },
        nullptr);
}
#else
void keep_driver_loaded() {}
#endif

} // namespace plat
