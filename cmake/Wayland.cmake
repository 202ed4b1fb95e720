# SPDX-License-Identifier: MIT
# Wayland client pieces, used where the development packages are present
# (libwayland-dev, wayland-protocols, libegl-dev, libxkbcommon-dev, libdecor-0-dev);
# VANTRIC_WAYLAND says so.
pkg_check_modules(WAYLAND IMPORTED_TARGET wayland-client wayland-egl egl)
pkg_check_modules(XKBCOMMON IMPORTED_TARGET xkbcommon)
# Decorations where the compositor draws none; its plugin is loaded only then.
pkg_check_modules(LIBDECOR IMPORTED_TARGET libdecor-0)
pkg_get_variable(WAYLAND_PROTOCOLS_DIR wayland-protocols pkgdatadir)
find_program(WAYLAND_SCANNER wayland-scanner)
if(WAYLAND_FOUND AND XKBCOMMON_FOUND AND LIBDECOR_FOUND AND WAYLAND_PROTOCOLS_DIR
   AND WAYLAND_SCANNER)
  set(VANTRIC_WAYLAND ON)
else()
  set(VANTRIC_WAYLAND OFF)
  message(STATUS "Wayland development packages missing: the Wayland yardstick and tests are not built")
endif()

# A protocol's client header and glue as a library named `name`.
function(vantric_wayland_protocol name xml)
  get_filename_component(base ${xml} NAME_WE)
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/${name})
  add_custom_command(
    OUTPUT ${dir}/${base}-client-protocol.h ${dir}/${base}-protocol.c
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND ${WAYLAND_SCANNER} client-header ${xml} ${dir}/${base}-client-protocol.h
    COMMAND ${WAYLAND_SCANNER} private-code ${xml} ${dir}/${base}-protocol.c
    DEPENDS ${xml} VERBATIM)
  add_library(${name} STATIC ${dir}/${base}-protocol.c ${dir}/${base}-client-protocol.h)
  # Generated C headers: our warnings are not theirs to meet.
  target_include_directories(${name} SYSTEM PUBLIC ${dir})
  target_link_libraries(${name} PUBLIC PkgConfig::WAYLAND)
endfunction()

# A copy of one of the layer's modules (a MODULE target) beside an executable
# of this folder, where the layer looks for it in the build tree.
function(vantric_module_beside target module_target)
  get_target_property(name ${module_target} OUTPUT_NAME)
  set(module ${CMAKE_CURRENT_BINARY_DIR}/${name}.so)
  if(NOT TARGET ${target}_${module_target})
    add_custom_command(OUTPUT ${module}
      COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:${module_target}> ${module}
      DEPENDS ${module_target} VERBATIM)
    add_custom_target(${target}_${module_target} DEPENDS ${module})
  endif()
  add_dependencies(${target} ${target}_${module_target})
endfunction()

# The Wayland backend's module beside an executable of this folder.
function(vantric_wayland_module_beside target)
  vantric_module_beside(${target} vantric_wayland)
endfunction()
