# SPDX-License-Identifier: MIT
# Installs a program with what a desktop and a distribution expect of it: a
# desktop entry and AppStream metainfo under one id, the application icon in
# the sizes the icon sources have (hicolor PNGs), and its man page, gzipped.
# data/<target>.1.in and data/<target>.metainfo.xml.in are the sources.
#
#   vantric_install_program(<target> SUMMARY <one line> KEYWORDS <word>...)
include_guard(GLOBAL)

# Desktop entries and metainfo are named by a reverse domain name.
set(VANTRIC_APP_ID_PREFIX org.example.vantric)

find_program(VANTRIC_GZIP gzip REQUIRED)

function(vantric_install_program target)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "SUMMARY" "KEYWORDS")
  if(NOT ARG_SUMMARY OR NOT ARG_KEYWORDS)
    message(FATAL_ERROR "vantric_install_program(${target}): SUMMARY or KEYWORDS is missing")
  endif()
  set(id ${VANTRIC_APP_ID_PREFIX}.${target})
  set(summary ${ARG_SUMMARY})
  list(JOIN ARG_KEYWORDS ";" keywords)
  set(data ${PROJECT_SOURCE_DIR}/data)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/share)

  install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  # In the build tree the layer finds its Wayland module beside the program.
  if(TARGET vantric_wayland)
    vantric_wayland_module_beside(${target})
  endif()
  if(TARGET vantric_a11y)
    vantric_module_beside(${target} vantric_a11y)
  endif()

  file(CONFIGURE OUTPUT ${out}/${id}.desktop @ONLY CONTENT
"[Desktop Entry]
Type=Application
Name=@target@
Comment=@summary@
Keywords=@keywords@;
Exec=@target@
Icon=@target@
Terminal=false
Categories=Graphics;
StartupWMClass=@target@
")
  install(FILES ${out}/${id}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

  configure_file(${data}/${target}.metainfo.xml.in ${out}/${id}.metainfo.xml @ONLY)
  install(FILES ${out}/${id}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

  # gzip -n: no name or time in the header, so the file is the same every build.
  configure_file(${data}/${target}.1.in ${out}/man/${target}.1 @ONLY)
  set(man ${out}/man/${target}.1.gz)
  add_custom_command(
    OUTPUT ${man}
    COMMAND ${VANTRIC_GZIP} -9nkf ${out}/man/${target}.1
    DEPENDS ${out}/man/${target}.1
    COMMENT "Compressing the man page ${target}.1"
    VERBATIM)
  install(FILES ${man} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

  set(pngs)
  foreach(size 16 32)
    set(png ${CMAKE_CURRENT_BINARY_DIR}/icons/${size}/${target}.png)
    set(xpm ${PROJECT_SOURCE_DIR}/shell/res/mainframe_${size}.xpm)
    add_custom_command(
      OUTPUT ${png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/icons/${size}
      COMMAND xpm2ico --png ${png} ${xpm}
      DEPENDS xpm2ico ${xpm}
      COMMENT "Making icon ${target} ${size}x${size}"
      VERBATIM)
    list(APPEND pngs ${png})
    install(FILES ${png}
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()
  add_custom_target(${target}_data ALL DEPENDS ${pngs} ${man})
endfunction()
