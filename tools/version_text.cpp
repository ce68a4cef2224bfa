/*
 * Joins the program name to build details that are string literals fixed at compile time.
 */
#include "version_text.h"

#include "build_info.h"

std::string VersionText(const char* program) {
  return std::string(program) + " " EMBERLUX_VERSION "\n"
         "compiler: " EMBERLUX_COMPILER "\n"
         "flags: " EMBERLUX_BUILD_FLAGS "\n"
         "SDL 1.2 headers: " EMBERLUX_SDL_HEADERS "\n";
}
