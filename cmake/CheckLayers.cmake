# Checks the layer rule on the includes under SOURCE_DIR (src/), run by every build (cmake -P):
#   - the core includes only the core;
#   - the application library never includes the widgets;
#   - only the entry (main.cpp) and the Linux library itself include app/platform/linux;
#   - the Linux library does not include the model (it implements the interfaces in app/platform);
#   - the rooms of the application library (app/model, app/library, app/labels, ...) include each
#     other in one direction only, and so do the rooms of the widgets (ui/menu, ui/settings, ...):
#     no cycle.
# Writes STAMP when every rule holds. Calls that bypass the headers are caught by the link check.
cmake_minimum_required(VERSION 3.25)

# The room of a path relative to src/: "core", "app/<folder>", "app/platform/linux", "ui/<folder>",
# "main".
function(tappino_room REL OUT)
  if(REL MATCHES "^core/")
    set(_room core)
  elseif(REL MATCHES "^app/platform/linux/")
    set(_room app/platform/linux)
  elseif(REL MATCHES "^app/([^/]+)/")
    set(_room app/${CMAKE_MATCH_1})
  elseif(REL MATCHES "^app/")
    set(_room app)
  elseif(REL MATCHES "^ui/([^/]+)/")
    set(_room ui/${CMAKE_MATCH_1})
  elseif(REL MATCHES "^ui/")
    set(_room ui)
  else()
    set(_room main)
  endif()
  set(${OUT} ${_room} PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE _files RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*.cpp ${SOURCE_DIR}/*.h)
list(SORT _files)
set(_errors "")
set(_rooms "")
foreach(_file IN LISTS _files)
  tappino_room(${_file} _from)
  get_filename_component(_dir ${_file} DIRECTORY)
  file(STRINGS ${SOURCE_DIR}/${_file} _lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(_line IN LISTS _lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" _inc "${_line}")
    # Quoted includes resolve next to the file first, then from src/.
    if(_dir AND EXISTS ${SOURCE_DIR}/${_dir}/${_inc})
      file(RELATIVE_PATH _target ${SOURCE_DIR} ${SOURCE_DIR}/${_dir}/${_inc})
    elseif(EXISTS ${SOURCE_DIR}/${_inc})
      set(_target ${_inc})
    else()
      continue()  # generated or third-party
    endif()
    tappino_room(${_target} _to)
    if(_from STREQUAL _to)
      continue()
    endif()
    if(_from STREQUAL "core")
      string(APPEND _errors "  ${_file}: the core includes ${_inc}\n")
    elseif(_from MATCHES "^app" AND _to MATCHES "^ui(/|$)")
      string(APPEND _errors "  ${_file}: the application library includes the widget ${_inc}\n")
    elseif(_to STREQUAL "app/platform/linux" AND NOT _from STREQUAL "main")
      string(APPEND _errors "  ${_file}: only the entry may include the Linux library (${_inc}); "
                            "use the interfaces in app/platform/\n")
    elseif(_from STREQUAL "app/platform/linux" AND _to STREQUAL "app/model")
      string(APPEND _errors "  ${_file}: the Linux library includes the model (${_inc}); it implements "
                            "the interfaces in app/platform/ and is handed what it needs\n")
    elseif((_from MATCHES "^app/" AND _to MATCHES "^app/") OR (_from MATCHES "^ui/" AND _to MATCHES "^ui/"))
      string(MAKE_C_IDENTIFIER ${_from} _id)
      list(APPEND _edges_${_id} ${_to})
      list(APPEND _why_${_id} "${_to}=${_file}")
      list(APPEND _rooms ${_from})
    endif()
  endforeach()
endforeach()

# A cycle between rooms (of the application library, or of the widgets): an include from one room
# to another that reaches back. The rooms are few, so a plain closure will do.
list(REMOVE_DUPLICATES _rooms)
foreach(_room IN LISTS _rooms)
  string(MAKE_C_IDENTIFIER ${_room} _id)
  set(_reach_${_id} ${_edges_${_id}})
  list(REMOVE_DUPLICATES _reach_${_id})
  set(_queue ${_reach_${_id}})
  while(_queue)
    list(POP_FRONT _queue _next)
    string(MAKE_C_IDENTIFIER ${_next} _nid)
    foreach(_n IN LISTS _edges_${_nid})
      if(NOT _n IN_LIST _reach_${_id})
        list(APPEND _reach_${_id} ${_n})
        list(APPEND _queue ${_n})
      endif()
    endforeach()
  endwhile()
endforeach()
foreach(_room IN LISTS _rooms)
  string(MAKE_C_IDENTIFIER ${_room} _id)
  foreach(_pair IN LISTS _why_${_id})
    string(REGEX MATCH "^[^=]+" _to "${_pair}")
    string(REGEX REPLACE "^[^=]+=" "" _file "${_pair}")
    string(MAKE_C_IDENTIFIER ${_to} _tid)
    if(_room IN_LIST _reach_${_tid})
      string(APPEND _errors "  ${_file}: includes ${_to}, which includes ${_room} back: an include cycle\n")
    endif()
  endforeach()
endforeach()

if(_errors)
  message(FATAL_ERROR "The layer rule is broken (docs/develop.md, The layer rule):\n${_errors}")
endif()
file(WRITE ${STAMP} "")
