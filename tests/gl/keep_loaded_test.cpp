// SPDX-License-Identifier: MIT
// Test builds keep every object loaded by the time of a call, also one
// loaded after an earlier call, past its last dlclose: the driver a GL
// library unloads at its display's end stays mapped for the leak checker.
#include <gtest/gtest.h>

#include "keep_loaded.h"

#include <dlfcn.h>

namespace {

// A library that neither the layer nor the GL libraries load.
constexpr const char* kLibrary = "libpixman-1.so.0";

TEST(KeepDriverLoaded, ObjectLoadedBeforeALaterCallOutlivesItsLastClose) {
    plat::keep_driver_loaded(); // what the GL binding may have called already
    ASSERT_EQ(dlopen(kLibrary, RTLD_NOW | RTLD_NOLOAD), nullptr) << kLibrary << " is loaded";
    void* library = dlopen(kLibrary, RTLD_NOW);
    ASSERT_NE(library, nullptr) << dlerror();
    plat::keep_driver_loaded();
    dlclose(library);
    EXPECT_NE(dlopen(kLibrary, RTLD_NOW | RTLD_NOLOAD), nullptr);
}

} // namespace
