# Writes build_info.h (see build_info.cmake); run at build time with -P.
set(version "${VERSION}")
find_package(Git QUIET)
if(GIT_FOUND AND EXISTS "${SOURCE_DIR}/.git")
  execute_process(COMMAND ${GIT_EXECUTABLE} describe --tags --always --dirty
    WORKING_DIRECTORY ${SOURCE_DIR} OUTPUT_VARIABLE described
    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE failed)
  if(NOT failed AND described)
    set(version "${VERSION} (git ${described})")
  endif()
endif()
set(text "// Made by cmake/write_build_info.cmake at build time; not in the source tree.
#pragma once
#define EMBERLUX_VERSION \"${version}\"
#define EMBERLUX_COMPILER \"${COMPILER}\"
#define EMBERLUX_BUILD_FLAGS \"${FLAGS}\"
#define EMBERLUX_SDL_HEADERS \"${SDL}\"
")
if(EXISTS "${OUT}")
  file(READ "${OUT}" old)
endif()
if(NOT old STREQUAL text)
  file(WRITE "${OUT}" "${text}")
endif()
