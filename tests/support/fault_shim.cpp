// Preloaded into a real executable (LD_PRELOAD) to make one step of its
// start-up fail, as a machine without a video mode or memory would:
//   EMBERLUX_FAULT=video-mode   SDL_SetVideoMode refuses the mode
//   EMBERLUX_FAULT=fire-buffer  the 120415-byte aligned allocation fails
//   EMBERLUX_FAULT=picture      the 480000-byte aligned allocation fails
//   EMBERLUX_FAULT=surface      SDL_CreateRGBSurfaceFrom fails
// Anything else passes every call through to the real function.
#include <SDL.h>
#include <dlfcn.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "real_function.h"

namespace {

bool Fault(const char* name) {
  const char* fault = getenv("EMBERLUX_FAULT");
  return fault && strcmp(fault, name) == 0;
}

}  // namespace

extern "C" {

SDL_Surface* SDL_SetVideoMode(int width, int height, int bpp, Uint32 flags) {
  if (Fault("video-mode")) {
    SDL_SetError("injected: no %dx%d mode", width, height);
    return nullptr;
  }
  return Real<SDL_Surface* (*)(int, int, int, Uint32)>("SDL_SetVideoMode")(width, height, bpp, flags);
}

SDL_Surface* SDL_CreateRGBSurfaceFrom(void* pixels, int width, int height, int depth, int pitch,
                                      Uint32 r, Uint32 g, Uint32 b, Uint32 a) {
  if (Fault("surface")) {
    SDL_SetError("injected: out of memory");
    return nullptr;
  }
  using F = SDL_Surface* (*)(void*, int, int, int, int, Uint32, Uint32, Uint32, Uint32);
  return Real<F>("SDL_CreateRGBSurfaceFrom")(pixels, width, height, depth, pitch, r, g, b, a);
}

int posix_memalign(void** block, size_t alignment, size_t size) {
  if ((size == 120415 && Fault("fire-buffer")) || (size == 480000 && Fault("picture")))
    return ENOMEM;
  return Real<int (*)(void**, size_t, size_t)>("posix_memalign")(block, alignment, size);
}

}  // extern "C"
