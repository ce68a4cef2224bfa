/*
 * Only the program's name is joined at run time; the macros must be string literals.
 */
#include "version_text.h"

#include "build_info.h"

std::string VersionText(const char* program) {
  return std::string(program) + " " EMBERLUX_VERSION "\n"
         "built with " EMBERLUX_COMPILER ", " EMBERLUX_BUILD_FLAGS "\n"
         "against the SDL " EMBERLUX_SDL_HEADERS " headers\n";
}
