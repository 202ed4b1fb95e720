# SPDX-License-Identifier: MIT
# Installs the build into a scratch DESTDIR and checks what a desktop needs:
# both programs, a desktop entry each whose StartupWMClass is the window's
# class (the program's name), and the application icon as hicolor PNGs.
#   cmake -DBUILD_DIR=... -DSCRATCH=... -P install_check.cmake
file(REMOVE_RECURSE ${SCRATCH})
set(ENV{DESTDIR} ${SCRATCH})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix /opt/vantric
                RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${rc}")
endif()
set(root ${SCRATCH}/opt/vantric)
foreach(p Vantric4 Vantric2)
  foreach(f bin/${p} share/applications/${p}.desktop
            share/icons/hicolor/16x16/apps/${p}.png share/icons/hicolor/32x32/apps/${p}.png)
    if(NOT EXISTS ${root}/${f})
      message(FATAL_ERROR "missing after install: ${f}")
    endif()
  endforeach()
  file(STRINGS ${root}/share/applications/${p}.desktop wmclass REGEX "^StartupWMClass=")
  if(NOT wmclass STREQUAL "StartupWMClass=${p}")
    message(FATAL_ERROR "${p}.desktop: '${wmclass}'")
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
endforeach()
file(REMOVE_RECURSE ${SCRATCH})
