# SPDX-License-Identifier: MIT
# Resources the standard way: a resource script (.rc) is preprocessed by the
# C compiler, compiled by llvm-rc into a standard .res image, and linked into the target as
# a section named .rsrc, between the symbols vantric_rsrc_begin and
# vantric_rsrc_end that the platform's resource loader looks for. The icons
# the scripts name come from XPM pictures: <name>_32.xpm and <name>_16.xpm in
# the icon folder make <name>.ico, found by the script's ICON statements.
#
#   vantric_add_resources(<target> <rcfile> [ICON_DIR <dir>])
#
# ICON_DIR defaults to shell/res. The target's property VANTRIC_RES_FILE names
# the .res file (what `objcopy -O binary --only-section=.rsrc` gives back).
include_guard(GLOBAL)

find_program(VANTRIC_LLVM_RC NAMES llvm-rc llvm-rc-14)
if(NOT VANTRIC_LLVM_RC)
  message(FATAL_ERROR "The programs' resources are compiled by llvm-rc, which is missing "
                      "(Debian package llvm): run scripts/ensure-packages")
endif()

function(vantric_add_resources target rcfile)
  cmake_parse_arguments(PARSE_ARGV 2 ARG "" "ICON_DIR" "")
  if(NOT ARG_ICON_DIR)
    set(ARG_ICON_DIR ${PROJECT_SOURCE_DIR}/shell/res)
  endif()
  get_filename_component(rcfile ${rcfile} ABSOLUTE)
  get_filename_component(rcdir ${rcfile} DIRECTORY)
  get_filename_component(rcname ${rcfile} NAME_WE)
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/${target}.res.d)
  set(res ${dir}/${rcname}.res)

  # Icons: one .ico per pair of pictures.
  file(GLOB big_pictures CONFIGURE_DEPENDS ${ARG_ICON_DIR}/*_32.xpm)
  set(icons)
  foreach(big ${big_pictures})
    string(REGEX REPLACE "_32\\.xpm$" "" base ${big})
    get_filename_component(name ${base} NAME)
    set(ico ${dir}/${name}.ico)
    add_custom_command(
      OUTPUT ${ico}
      COMMAND xpm2ico ${ico} ${big} ${base}_16.xpm
      DEPENDS xpm2ico ${big} ${base}_16.xpm
      COMMENT "Making icon ${name}.ico"
      VERBATIM)
    list(APPEND icons ${ico})
  endforeach()

  # llvm-rc 14 runs a preprocessor of its own choosing (clang), or none when
  # it finds none; the project's own C compiler does it here, which pins the
  # tool, needs no clang in a g++ build and gives a dependency file.
  set(includes -I${rcdir} -I${PROJECT_SOURCE_DIR}/shell
               -I${PROJECT_SOURCE_DIR}/platform/include)
  add_custom_command(
    OUTPUT ${dir}/${rcname}.rc.i
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND ${CMAKE_C_COMPILER} -E -xc -DRC_INVOKED ${includes}
            -MD -MF ${dir}/${rcname}.rc.d -MT ${dir}/${rcname}.rc.i
            -o ${dir}/${rcname}.rc.i ${rcfile}
    DEPENDS ${rcfile}
    DEPFILE ${dir}/${rcname}.rc.d
    COMMENT "Preprocessing ${rcname}.rc"
    VERBATIM)
  # llvm-rc reads a lone argument such as /check/x.rc as its /C option, so
  # the input goes in as a path relative to its own folder.
  add_custom_command(
    OUTPUT ${res}
    COMMAND ${VANTRIC_LLVM_RC} /no-preprocess /I ${dir} /I ${rcdir}
            /FO ${res} ${rcname}.rc.i
    WORKING_DIRECTORY ${dir}
    DEPENDS ${dir}/${rcname}.rc.i ${icons}
    COMMENT "Compiling resources ${rcname}.res"
    VERBATIM)

  # The image goes in unchanged; the symbols take no room, so the section's
  # contents are exactly the .res file.
  set(asm ${dir}/${rcname}.rsrc.S)
  file(CONFIGURE OUTPUT ${asm} @ONLY CONTENT
"    .section .rsrc,\"a\"
    .balign 4
    .globl vantric_rsrc_begin
    .globl vantric_rsrc_end
vantric_rsrc_begin:
    .incbin \"@res@\"
vantric_rsrc_end:
    .section .note.GNU-stack,\"\",@progbits
")
  set_source_files_properties(${asm} PROPERTIES OBJECT_DEPENDS ${res})
  target_sources(${target} PRIVATE ${asm} ${res})
  set_property(TARGET ${target} PROPERTY VANTRIC_RES_FILE ${res})
endfunction()
