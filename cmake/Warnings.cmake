# SPDX-License-Identifier: MIT
# Warnings for the project's own targets; call vantric_warnings on each of
# them. They are errors only when asked for (VANTRIC_WERROR, which ./test
# turns on), so a plain build with any supported compiler never stops on one;
# configuring with `cmake --compile-no-warning-as-error` overrides the option.
include_guard(GLOBAL)

option(VANTRIC_WERROR "Treat warnings as errors in the project's own targets" OFF)

# Two checks of GCC 12 that run only when it optimises report paths its own
# inlining made up inside libstdc++; they stay out of GCC's optimised builds:
# -Wnull-dereference (istreambuf_iterator's end, basic_string), which clang
# keeps, its check being no optimiser pass; -Wrestrict ("x" + std::string&&).
set(vantric_gcc_optimised "$<AND:$<CXX_COMPILER_ID:GNU>,$<NOT:$<CONFIG:Debug>>>")

function(vantric_warnings target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast
    -Wcast-align -Woverloaded-virtual -Wconversion -Wsign-conversion
    $<$<NOT:${vantric_gcc_optimised}>:-Wnull-dereference> $<${vantric_gcc_optimised}:-Wno-restrict>
    -Wdouble-promotion -Wformat=2 -Wimplicit-fallthrough)
  set_property(TARGET ${target} PROPERTY COMPILE_WARNING_AS_ERROR ${VANTRIC_WERROR})
endfunction()
