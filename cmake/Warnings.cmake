# Strict warnings for our own code only; third-party headers come in as system includes.
add_library(tappino_warnings INTERFACE)
target_compile_options(tappino_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion -Wold-style-cast
  -Wsuggest-override -Wnon-virtual-dtor -Woverloaded-virtual
  # In optimised builds of test programs this follows test code inlined into Qt's and the standard
  # library's templates and reports paths that cannot happen; the program's own code keeps it.
  $<$<NOT:$<BOOL:$<TARGET_PROPERTY:TAPPINO_TEST_PROGRAM>>>:-Wnull-dereference>
  -Wdouble-promotion -Wformat=2 -Wimplicit-fallthrough)
if(TAPPINO_WERROR)
  target_compile_options(tappino_warnings INTERFACE -Werror)
endif()

# Adds every .cpp below DIR (recursively) to a list, so new files need no CMake edit.
function(tappino_glob_sources OUT DIR)
  file(GLOB_RECURSE _srcs CONFIGURE_DEPENDS ${DIR}/*.cpp)
  set(${OUT} ${_srcs} PARENT_SCOPE)
endfunction()
