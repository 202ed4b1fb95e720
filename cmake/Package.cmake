# SPDX-License-Identifier: MIT
# One Debian package, vantric, with both programs: `cmake --build <dir>
# --target package` in a Release build. Its dependencies come from
# dpkg-shlibdeps, its architecture from dpkg. The copyright file and the
# changelog that Debian's policy asks for are installed with the programs.
include_guard(GLOBAL)

set(VANTRIC_MAINTAINER "The Vantric developers <maintainers@vantric.example.org>"
    CACHE STRING "Maintainer of the Debian package: name <address>")

set(doc ${CMAKE_INSTALL_DATADIR}/doc/vantric)
set(out ${PROJECT_BINARY_DIR}/package)

# Machine-readable copyright: the licence text of LICENSE under its Debian
# name (Expat), each line indented and each empty line a lone " .".
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE licence_lines)
list(FILTER licence_lines EXCLUDE REGEX "^(MIT License|Copyright .*)$")
set(licence_text "")
foreach(line IN LISTS licence_lines)
  if(line STREQUAL "" AND licence_text STREQUAL "")
    continue() # the blank lines before the text
  elseif(line STREQUAL "")
    string(APPEND licence_text " .\n")
  else()
    string(APPEND licence_text " ${line}\n")
  endif()
endforeach()
file(CONFIGURE OUTPUT ${out}/copyright CONTENT
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: Vantric
Upstream-Contact: ${VANTRIC_MAINTAINER}
Source: ${PROJECT_HOMEPAGE_URL}

Files: *
Copyright: 2026 The Vantric developers
License: Expat
${licence_text}")
install(FILES ${out}/copyright DESTINATION ${doc})

# A native package's changelog, gzipped without name or time.
execute_process(COMMAND date -u -R -d "${VANTRIC_RELEASE_DATE} 12:00"
                OUTPUT_VARIABLE changelog_date OUTPUT_STRIP_TRAILING_WHITESPACE
                RESULT_VARIABLE date_failed)
if(date_failed)
  message(FATAL_ERROR "date could not write ${VANTRIC_RELEASE_DATE} as a changelog date")
endif()
file(CONFIGURE OUTPUT ${out}/changelog CONTENT
"vantric (${PROJECT_VERSION}) unstable; urgency=medium

  * Vantric4 and Vantric2, the first release.

 -- ${VANTRIC_MAINTAINER}  ${changelog_date}
")
add_custom_command(
  OUTPUT ${out}/changelog.gz
  COMMAND ${VANTRIC_GZIP} -9nkf ${out}/changelog
  DEPENDS ${out}/changelog
  COMMENT "Compressing the changelog"
  VERBATIM)
add_custom_target(vantric_changelog ALL DEPENDS ${out}/changelog.gz)
install(FILES ${out}/changelog.gz DESTINATION ${doc})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vantric)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Vantric developers")
set(CPACK_PACKAGE_CONTACT ${VANTRIC_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY ${PROJECT_DESCRIPTION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The font libraries are loaded when the first text is drawn, not linked, so
# dpkg-shlibdeps cannot see them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libxft2, libfontconfig1")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# libdecor's title bars are its plugin's, loaded only under a compositor that
# draws none (GNOME's); without it such windows show without a frame. The
# AT-SPI bridge is loaded only where accessibility is on; without it screen
# readers find nothing (one line on stderr says so).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "fonts-dejavu-core, libdecor-0-plugin-1-cairo, libatk-bridge2.0-0")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# CPack puts the summary first and indents this below it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Vantric4 draws a cube whose opposite faces are red, green and blue, lit by
one light on the viewer's side; drag with the left mouse button to turn it
and with the right one to zoom.

Vantric2 draws a triangle whose red, green and sky-blue corners blend across
its face, stretched to its window.

Both run in a window with a menu bar, an About box and message boxes for
failures, on an X11 display with OpenGL (Mesa renders without a GPU).")
include(CPack)
