# SDL 1.2, from the classic library (libsdl1.2-dev) or the compatibility layer
# over SDL 2 (libsdl1.2-compat-dev). Both ship pkg-config's `sdl` module; CMake's
# FindSDL is the fallback. Either way the result is the target emberlux::sdl.
find_package(PkgConfig QUIET)
if(PKG_CONFIG_FOUND)
  pkg_check_modules(SDL12 QUIET IMPORTED_TARGET sdl)
endif()

add_library(emberlux_sdl INTERFACE)
add_library(emberlux::sdl ALIAS emberlux_sdl)
if(SDL12_FOUND)
  target_link_libraries(emberlux_sdl INTERFACE PkgConfig::SDL12)
  message(STATUS "SDL 1.2 ${SDL12_VERSION} (pkg-config)")
else()
  find_package(SDL QUIET)
  if(NOT SDL_FOUND)
    message(FATAL_ERROR
      "SDL 1.2 was not found. Install it with:\n"
      "  sudo apt-get install libsdl1.2-dev\n"
      "(or libsdl1.2-compat-dev), or run scripts/install-deps.")
  endif()
  target_include_directories(emberlux_sdl INTERFACE ${SDL_INCLUDE_DIR})
  target_link_libraries(emberlux_sdl INTERFACE ${SDL_LIBRARY})
  message(STATUS "SDL 1.2 ${SDL_VERSION_STRING} (FindSDL)")
endif()
