# An install that cannot complete installs nothing. Every file the install copies out of the build
# folder is named with tappino_install_inputs() beside its install rule; the install's first step
# checks that they all exist and, if one is missing, stops before anything is copied and says how to
# build it. (A half-done install would also leave no install_manifest.txt for scripts/uninstall.)
# A folder the build fills is named by its stamp beside it, `<folder>.stamp`, written when it is
# complete.
#
# Install rules run in the order they are declared, subfolders included: include this file before
# the first install() and call tappino_write_install_inputs() after the last one. tests/install
# reads the list the build writes (install-inputs-<config>.cmake) to check that the targets
# scripts/run builds make all of it.

set_property(GLOBAL PROPERTY TAPPINO_INSTALL_INPUTS)

function(tappino_install_inputs)
  set_property(GLOBAL APPEND PROPERTY TAPPINO_INSTALL_INPUTS ${ARGN})
endfunction()

install(CODE "include(\"${CMAKE_BINARY_DIR}/install-inputs-$<CONFIG>.cmake\")")

function(tappino_write_install_inputs)
  get_property(_inputs GLOBAL PROPERTY TAPPINO_INSTALL_INPUTS)
  list(JOIN _inputs "\n  " _lines)
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/install-inputs-$<CONFIG>.cmake CONTENT "\
# Written by the build (cmake/InstallInputs.cmake): what the install copies from the build folder.
set(TAPPINO_INSTALL_INPUTS
  ${_lines}
)
set(_tappino_missing)
foreach(_input IN LISTS TAPPINO_INSTALL_INPUTS)
  if(NOT EXISTS \"\${_input}\")
    string(APPEND _tappino_missing \"\\n  \${_input}\")
  endif()
endforeach()
if(_tappino_missing)
  message(FATAL_ERROR \"Nothing was installed: the build has not made\${_tappino_missing}\\n\"
                      \"Build it first: cmake --build ${CMAKE_BINARY_DIR}\")
endif()
")
endfunction()
