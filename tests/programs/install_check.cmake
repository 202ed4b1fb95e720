# SPDX-License-Identifier: MIT
# Installs the build into a scratch DESTDIR and checks what a desktop and a
# distribution need: both programs; a desktop entry and metainfo each under
# one id, valid for desktop-file-validate and appstreamcli, the entry's
# StartupWMClass the window's class (the program's name); the application icon
# as hicolor PNGs; a gzipped man page whose synopsis and options are the ones
# --help prints; the Wayland backend's module where the installed programs
# find it.
#   cmake -DBUILD_DIR=... -DSCRATCH=... -DAPP_ID_PREFIX=... -DMODULE_DIR=...
#         -P install_check.cmake
file(REMOVE_RECURSE ${SCRATCH})
set(ENV{DESTDIR} ${SCRATCH})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix /usr
                RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${rc}")
endif()
set(root ${SCRATCH}/usr)

function(check_ran what rc output)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${what} failed (${rc}):\n${output}")
  endif()
endfunction()

# "usage: P [--help] [--version] [FILE]" and the "  --x  text" lines of
# --help, against the man page's SYNOPSIS and OPTIONS ("--" is the man
# page's own addition: the end of the options).
function(check_man_page p)
  execute_process(COMMAND ${root}/bin/${p} --help OUTPUT_VARIABLE help RESULT_VARIABLE rc)
  check_ran("${p} --help" "${rc}" "${help}")
  execute_process(COMMAND gzip -dc ${root}/share/man/man1/${p}.1.gz
                  OUTPUT_VARIABLE man RESULT_VARIABLE rc)
  check_ran("gzip -dc ${p}.1.gz" "${rc}" "${man}")
  string(REPLACE "\\-" "-" man "${man}")

  string(REGEX MATCH "^usage: ${p} ([^\n]*)" usage "${help}")
  string(REGEX MATCHALL "\\[[^]]*\\]" help_synopsis "${CMAKE_MATCH_1}")
  string(REGEX MATCH "\n\\.SH SYNOPSIS\n\\.B ${p}\n(.*)\n\\.SH DESCRIPTION" synopsis "${man}")
  string(REGEX MATCHALL "\\[ [^ ]+ \\]" man_synopsis "${CMAKE_MATCH_1}")
  string(REPLACE " " "" man_synopsis "${man_synopsis}")
  if(NOT help_synopsis OR NOT help_synopsis STREQUAL man_synopsis)
    message(FATAL_ERROR "${p}: --help gives '${help_synopsis}', the man page '${man_synopsis}'")
  endif()

  string(REGEX MATCHALL "\n  (--[a-z-]+)" help_options "${help}")
  string(REGEX REPLACE "\n  " "" help_options "${help_options}")
  string(REGEX MATCH "\n\\.SH OPTIONS\n(.*)\n\\.SH FILES" options "${man}")
  string(REGEX MATCHALL "\\.TP\n\\.B --[a-z-]+" man_options "${CMAKE_MATCH_1}")
  string(REGEX REPLACE "\\.TP\n\\.B " "" man_options "${man_options}")
  if(NOT help_options OR NOT help_options STREQUAL man_options)
    message(FATAL_ERROR "${p}: --help lists '${help_options}', the man page '${man_options}'")
  endif()
endfunction()

# The module loads into the installed program: a compositor that is not
# there is what stops it, not a module missing or failing to link.
foreach(module vantric-wayland.so vantric-a11y.so)
  if(NOT EXISTS ${root}/${MODULE_DIR}/${module})
    message(FATAL_ERROR "missing after install: ${MODULE_DIR}/${module}")
  endif()
endforeach()
execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY VANTRIC_BACKEND=wayland
                        WAYLAND_DISPLAY=none XDG_RUNTIME_DIR=${SCRATCH} ${root}/bin/Vantric4
                ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 1 OR NOT err MATCHES "no Wayland compositor \"none\" \\(cannot connect")
  message(FATAL_ERROR "the installed Vantric4 on Wayland (${rc}): ${err}")
endif()

foreach(p Vantric4 Vantric2)
  set(id ${APP_ID_PREFIX}.${p})
  set(desktop share/applications/${id}.desktop)
  set(metainfo share/metainfo/${id}.metainfo.xml)
  foreach(f bin/${p} ${desktop} ${metainfo} share/man/man1/${p}.1.gz
            share/icons/hicolor/16x16/apps/${p}.png share/icons/hicolor/32x32/apps/${p}.png)
    if(NOT EXISTS ${root}/${f})
      message(FATAL_ERROR "missing after install: ${f}")
    endif()
  endforeach()

  file(STRINGS ${root}/${desktop} wmclass REGEX "^StartupWMClass=")
  if(NOT wmclass STREQUAL "StartupWMClass=${p}")
    message(FATAL_ERROR "${p}.desktop: '${wmclass}'")
  endif()
  execute_process(COMMAND desktop-file-validate ${root}/${desktop}
                  OUTPUT_VARIABLE out ERROR_VARIABLE out RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0 OR NOT out STREQUAL "")
    message(FATAL_ERROR "desktop-file-validate ${desktop} (${rc}):\n${out}")
  endif()
  file(STRINGS ${root}/${metainfo} launchable REGEX "<launchable")
  if(NOT launchable MATCHES ">${id}\\.desktop<")
    message(FATAL_ERROR "${metainfo} launches '${launchable}', not ${id}.desktop")
  endif()

  foreach(size 16 32)
    file(READ ${root}/share/icons/hicolor/${size}x${size}/apps/${p}.png header LIMIT 24 HEX)
    # PNG signature, then IHDR's width and height.
    string(SUBSTRING ${header} 32 16 dims)
    math(EXPR want "${size}" OUTPUT_FORMAT HEXADECIMAL)
    string(REPLACE "0x" "" want ${want})
    string(LENGTH ${want} n)
    if(n LESS 2)
      set(want "0${want}")
    endif()
    if(NOT header MATCHES "^89504e47" OR NOT dims STREQUAL "000000${want}000000${want}")
      message(FATAL_ERROR "${p} ${size}: not a ${size}x${size} PNG (${header})")
    endif()
  endforeach()

  check_man_page(${p})
endforeach()

# The whole tree, as a distribution lays it out: metainfo, and the desktop
# entries it launches (found under usr/share only).
execute_process(COMMAND appstreamcli validate-tree --no-net ${SCRATCH}
                OUTPUT_VARIABLE out ERROR_VARIABLE out RESULT_VARIABLE rc)
check_ran("appstreamcli validate-tree" "${rc}" "${out}")
foreach(p Vantric4 Vantric2)
  string(FIND "${out}" "${APP_ID_PREFIX}.${p}.metainfo.xml" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "appstreamcli validated no metainfo of ${p}:\n${out}")
  endif()
endforeach()
file(REMOVE_RECURSE ${SCRATCH})
