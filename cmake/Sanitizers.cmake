# SPDX-License-Identifier: MIT
# The sanitizer build instruments everything built here, our code and the
# test programs alike; system libraries (Mesa, Xlib) stay as they are.
if(VANTRIC_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)

  # CTest reads this file before it starts any test, so every test and every
  # program a test starts checks for leaks at exit with the one suppressions
  # file, whether the run comes from ./test or from ctest by hand. A sanitizer
  # report ends the process with status 23, which no test expects. Options
  # already in the environment come last and so win. GCC 12's leak checker,
  # following __tls_get_addr, now and then crashes in its tracer at the exit
  # of a program that has loaded Mesa ("Tracer caught signal 11"); it is
  # told not to.
  set(suppressions ${PROJECT_SOURCE_DIR}/tests/sanitizer/lsan.supp)
  file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/sanitizer-environment.cmake CONTENT [[
set(ENV{ASAN_OPTIONS} "detect_leaks=1:exitcode=23:check_initialization_order=1:intercept_tls_get_addr=0:$ENV{ASAN_OPTIONS}")
set(ENV{LSAN_OPTIONS} "suppressions=@suppressions@:print_suppressions=0:$ENV{LSAN_OPTIONS}")
set(ENV{UBSAN_OPTIONS} "print_stacktrace=1:halt_on_error=1:exitcode=23:$ENV{UBSAN_OPTIONS}")
]] @ONLY)
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES
               ${PROJECT_BINARY_DIR}/sanitizer-environment.cmake)
endif()
