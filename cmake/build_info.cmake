# What the runner and the benchmark say about how they were made: the
# project's version (with `git describe` where the source is a git tree), the
# compiler, the flags every build gets, and the SDL 1.2 headers. The header is
# rewritten at every build, so the version follows new commits; it is only
# touched when something in it changed.
string(TOUPPER "${CMAKE_BUILD_TYPE}" _type)
set(_flags "${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_${_type}}")
get_target_property(_options emberlux_flags INTERFACE_COMPILE_OPTIONS)
list(JOIN _options " " _options)
string(STRIP "${_flags} ${_options}" _flags)
if(SDL12_VERSION)
  set(_sdl "${SDL12_VERSION}")
else()
  set(_sdl "${SDL_VERSION_STRING}")
endif()

set(EMBERLUX_BUILD_INFO_DIR ${CMAKE_BINARY_DIR}/generated)
add_custom_target(emberlux_build_info_header
  COMMAND ${CMAKE_COMMAND}
    -DOUT=${EMBERLUX_BUILD_INFO_DIR}/build_info.h
    -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
    -DVERSION=${PROJECT_VERSION}
    "-DCOMPILER=${CMAKE_CXX_COMPILER_ID} ${CMAKE_CXX_COMPILER_VERSION}"
    "-DFLAGS=${_flags}"
    -DSDL=${_sdl}
    -P ${PROJECT_SOURCE_DIR}/cmake/write_build_info.cmake
  BYPRODUCTS ${EMBERLUX_BUILD_INFO_DIR}/build_info.h
  VERBATIM)
add_library(emberlux_build_info INTERFACE)
add_dependencies(emberlux_build_info emberlux_build_info_header)
target_include_directories(emberlux_build_info INTERFACE ${EMBERLUX_BUILD_INFO_DIR})
