# SPDX-License-Identifier: MIT
# Installs a program with a desktop entry and its icon (the application icon
# in the sizes the icon sources have, as hicolor PNGs).
#
#   vantric_install_program(<target>)
include_guard(GLOBAL)

function(vantric_install_program target)
  install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

  set(desktop ${CMAKE_CURRENT_BINARY_DIR}/${target}.desktop)
  file(CONFIGURE OUTPUT ${desktop} @ONLY CONTENT
"[Desktop Entry]
Type=Application
Name=@target@
Exec=@target@
Icon=@target@
Categories=Graphics;
StartupWMClass=@target@
")
  install(FILES ${desktop} DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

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
  add_custom_target(${target}_icons ALL DEPENDS ${pngs})
endfunction()
