# The layer rule, checked by every build (docs/develop.md, The layer rule).
#
# Includes: cmake/CheckLayers.cmake reads the includes under src/ and fails the build on an include
# across the rule or a cycle between rooms of the application library.
# Calls: tappino_layer_link links every object of the application library and the widgets, without
# the Linux library, into a program; a call into the Linux library leaves an undefined reference there
# even when the executable, which links both, would hide it.
set(_layer_dir ${CMAKE_BINARY_DIR}/layer-check)
file(GLOB_RECURSE _layer_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/*.cpp
     ${PROJECT_SOURCE_DIR}/src/*.h)
add_custom_command(
  OUTPUT ${_layer_dir}/includes.stamp
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR}/src -DSTAMP=${_layer_dir}/includes.stamp
          -P ${PROJECT_SOURCE_DIR}/cmake/CheckLayers.cmake
  DEPENDS ${_layer_sources} ${PROJECT_SOURCE_DIR}/cmake/CheckLayers.cmake
  COMMENT "Checking the layer rule on the includes"
  VERBATIM)
add_custom_target(tappino_layer_includes ALL DEPENDS ${_layer_dir}/includes.stamp)

# The sanitizer builds leave it out: the dev build checks the same objects.
option(TAPPINO_LAYER_LINK "Link the layer check program" ON)
if(NOT TAPPINO_LAYER_LINK)
  return()
endif()
file(CONFIGURE OUTPUT ${_layer_dir}/LayerLinkMain.cpp CONTENT "int main() { return 0; }\n")
add_executable(tappino_layer_link ${_layer_dir}/LayerLinkMain.cpp $<TARGET_OBJECTS:tappino_app>
                                  $<TARGET_OBJECTS:tappino_ui>)
target_link_libraries(tappino_layer_link PRIVATE tappino_ui)
add_dependencies(tappino_layer_link tappino_layer_includes)
