# SPDX-License-Identifier: MIT
# Builds the .deb with cpack into a scratch folder and checks it with
# dpkg-deb: one package, named and versioned as the project, for dpkg's
# architecture, its dependencies computed (versioned, from the libraries the
# programs link), every file it holds and no other, and the MIT text in its
# copyright file.
#   cmake -DBUILD_DIR=... -DSCRATCH=... -DVERSION=... -DHOMEPAGE=... -DMAINTAINER=...
#         -DAPP_ID_PREFIX=... -DLICENSE=... -DMODULE_DIR=... -P package_check.cmake
file(REMOVE_RECURSE ${SCRATCH})

function(run)
  execute_process(COMMAND ${ARGV} OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${ARGV} failed (${rc}):\n${out}${err}")
  endif()
  set(out "${out}" PARENT_SCOPE)
endfunction()

function(expect what got want)
  if(NOT got STREQUAL want)
    message(FATAL_ERROR "${what}: '${got}', expected '${want}'")
  endif()
endfunction()

run(cpack --config ${BUILD_DIR}/CPackConfig.cmake -B ${SCRATCH})
run(dpkg --print-architecture)
string(STRIP "${out}" arch)
file(GLOB debs ${SCRATCH}/*.deb)
expect("packages made" "${debs}" "${SCRATCH}/vantric_${VERSION}_${arch}.deb")
set(deb ${debs})

# Control fields.
foreach(field Package Version Architecture Maintainer Homepage Section Depends Recommends
              Description)
  run(dpkg-deb -f ${deb} ${field})
  string(STRIP "${out}" ${field})
endforeach()
expect(Package "${Package}" vantric)
expect(Version "${Version}" ${VERSION})
expect(Architecture "${Architecture}" ${arch})
expect(Maintainer "${Maintainer}" "${MAINTAINER}")
expect(Homepage "${Homepage}" "${HOMEPAGE}")
expect(Section "${Section}" graphics)
# Versions where the libraries' symbol files give them: dpkg-shlibdeps wrote it.
# libxft2 and libfontconfig1 are named by hand: they are loaded, not linked.
# The Wayland backend's module brings its own (wayland-client, EGL, libdecor),
# the accessibility module its own (ATK, D-Bus).
foreach(library "libc6 \\(>= " "libx11-6 \\(>= " libxft2 libfontconfig1 libglx0 libopengl0 libglu1-mesa
                "libwayland-client0 \\(>= " libegl1 "libdecor-0-0 \\(>= " "libatk1.0-0 \\(>= "
                "libdbus-1-3 \\(>= ")
  if(NOT Depends MATCHES "(^|, )${library}")
    message(FATAL_ERROR "Depends names no ${library}: ${Depends}")
  endif()
endforeach()
foreach(package fonts-dejavu-core libdecor-0-plugin-1-cairo libatk-bridge2.0-0)
  if(NOT Recommends MATCHES "(^|, )${package}($|,)")
    message(FATAL_ERROR "Recommends names no ${package}: ${Recommends}")
  endif()
endforeach()
if(NOT Description MATCHES "\n Vantric4 " OR NOT Description MATCHES "\n Vantric2 ")
  message(FATAL_ERROR "the description does not describe both programs:\n${Description}")
endif()

# Files: exactly these, owned by root, executables 0755 and the rest 0644.
set(want)
foreach(p Vantric4 Vantric2)
  set(id ${APP_ID_PREFIX}.${p})
  list(APPEND want
    "-rwxr-xr-x root/root ./usr/bin/${p}"
    "-rw-r--r-- root/root ./usr/share/applications/${id}.desktop"
    "-rw-r--r-- root/root ./usr/share/metainfo/${id}.metainfo.xml"
    "-rw-r--r-- root/root ./usr/share/man/man1/${p}.1.gz"
    "-rw-r--r-- root/root ./usr/share/icons/hicolor/16x16/apps/${p}.png"
    "-rw-r--r-- root/root ./usr/share/icons/hicolor/32x32/apps/${p}.png")
endforeach()
list(APPEND want "-rw-r--r-- root/root ./usr/${MODULE_DIR}/vantric-wayland.so"
                 "-rw-r--r-- root/root ./usr/${MODULE_DIR}/vantric-a11y.so"
                 "-rw-r--r-- root/root ./usr/share/doc/vantric/copyright"
                 "-rw-r--r-- root/root ./usr/share/doc/vantric/changelog.gz")
run(dpkg-deb -c ${deb})
string(REGEX MATCHALL "[^\n]+" lines "${out}")
set(got)
foreach(line IN LISTS lines)
  # "-rw-r--r-- root/root  1234 2026-12-16 12:00 ./usr/..."
  string(REGEX REPLACE "^([^ ]+) ([^ ]+) +[0-9]+ [^ ]+ [^ ]+ (.*)$" "\\1 \\2 \\3" entry "${line}")
  if(NOT entry MATCHES "^d")
    list(APPEND got "${entry}")
  elseif(NOT entry MATCHES "^drwxr-xr-x root/root \\./(usr/.*)?$")
    message(FATAL_ERROR "a folder outside /usr or with other rights: ${line}")
  endif()
endforeach()
list(SORT got)
list(SORT want)
string(REPLACE ";" "\n" got_text "${got}")
string(REPLACE ";" "\n" want_text "${want}")
expect("files in the package" "\n${got_text}" "\n${want_text}")

# The copyright file carries the licence text, line for line.
run(dpkg-deb -x ${deb} ${SCRATCH}/root)
file(READ ${SCRATCH}/root/usr/share/doc/vantric/copyright copyright)
file(STRINGS ${LICENSE} licence_lines)
foreach(line IN LISTS licence_lines)
  string(FIND "${copyright}" "\n ${line}\n" at)
  if(line AND NOT line MATCHES "^(MIT License|Copyright )" AND at EQUAL -1)
    message(FATAL_ERROR "copyright lacks the licence's line '${line}':\n${copyright}")
  endif()
endforeach()
if(NOT copyright MATCHES "\nCopyright: 2026 The Vantric developers\nLicense: Expat\n")
  message(FATAL_ERROR "copyright names no holder or licence:\n${copyright}")
endif()
file(REMOVE_RECURSE ${SCRATCH})
