# Settings that change how much the build costs, not what it builds (docs/develop.md, Build cost).

# lld links the test programs, each over the whole Qt stack and our static libraries, in a fraction
# of the default linker's time.
option(TAPPINO_LLD "Link with lld when the compiler accepts it" ON)
if(TAPPINO_LLD)
  include(CheckLinkerFlag)
  check_linker_flag(CXX "-fuse-ld=lld" TAPPINO_HAVE_LLD)
  if(TAPPINO_HAVE_LLD)
    add_link_options(-fuse-ld=lld)
  endif()
endif()

# "full": what the build type gives (-g in Debug). "lines": file and line tables only (-g1), enough
# for backtraces and sanitizer reports but not for a debugger's variables; CI builds this way.
set(TAPPINO_DEBUG_INFO "full" CACHE STRING "Debug information: full or lines")
set_property(CACHE TAPPINO_DEBUG_INFO PROPERTY STRINGS full lines)
if(TAPPINO_DEBUG_INFO STREQUAL "lines")
  add_compile_options(-g1)
elseif(NOT TAPPINO_DEBUG_INFO STREQUAL "full")
  message(FATAL_ERROR "TAPPINO_DEBUG_INFO must be full or lines, not ${TAPPINO_DEBUG_INFO}")
endif()

# Sources per unity batch. Every batch parses the Qt, GoogleTest and standard headers once, so
# bigger batches cost less in all; the test programs are few and each gets few batches.
set(TAPPINO_TEST_UNITY_BATCH 32 CACHE STRING "Unity batch size of the test programs")
