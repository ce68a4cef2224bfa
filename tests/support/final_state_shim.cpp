// Preloaded into a real executable (LD_PRELOAD) to keep what its run leaves
// behind, as the renderer releases it at the end:
//   EMBERLUX_FIRE_BUFFER=path  the 120415 bytes of the fire buffer, when the
//                              block that posix_memalign gave for it is freed
//   EMBERLUX_PICTURE=path      the 480000 bytes of the 800x600 8-bit offscreen
//                              picture, row by row, when SDL_FreeSurface is
//                              called on it
//   EMBERLUX_PICTURE_PLACE=path  where that picture's storage lay: its
//                              address modulo 64 and its pitch, as text
// Every call passes through to the real function.
#include <SDL.h>
#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "real_function.h"

namespace {

constexpr size_t kFireBufferBytes = 120415;

void* fireBuffer = nullptr;   // the block handed out for the fire buffer
bool pictureSaved = false;    // the first 8-bit 800x600 surface is the picture

void Save(const char* path, const uint8_t* bytes, size_t rowBytes, size_t rows, size_t stride) {
  FILE* out = fopen(path, "wb");
  if (!out) return;  // the test reports the missing file
  for (size_t row = 0; row < rows; ++row) fwrite(bytes + row * stride, 1, rowBytes, out);
  fclose(out);
}

}  // namespace

extern "C" {

int posix_memalign(void** block, size_t alignment, size_t size) {
  const int result = Real<int (*)(void**, size_t, size_t)>("posix_memalign")(block, alignment, size);
  if (result == 0 && size == kFireBufferBytes && !fireBuffer) fireBuffer = *block;
  return result;
}

void free(void* block) {
  // Resolved once; a free that dlsym itself makes meanwhile is left undone.
  static void (*realFree)(void*) = nullptr;
  static bool resolving = false;
  if (!realFree) {
    if (resolving) return;
    resolving = true;
    realFree = Real<void (*)(void*)>("free");
    resolving = false;
  }
  if (block && block == fireBuffer) {
    fireBuffer = nullptr;
    if (const char* path = getenv("EMBERLUX_FIRE_BUFFER"))
      Save(path, static_cast<const uint8_t*>(block), kFireBufferBytes, 1, 0);
  }
  realFree(block);
}

void SDL_FreeSurface(SDL_Surface* surface) {
  const char* path = getenv("EMBERLUX_PICTURE");
  if (path && !pictureSaved && surface && surface->pixels && surface->format &&
      surface->format->BitsPerPixel == 8 && surface->w == 800 && surface->h == 600) {
    Save(path, static_cast<const uint8_t*>(surface->pixels), 800, 600, size_t(surface->pitch));
    pictureSaved = true;
    if (const char* place = getenv("EMBERLUX_PICTURE_PLACE"))
      if (FILE* out = fopen(place, "w")) {
        fprintf(out, "%zu %d\n", size_t(reinterpret_cast<uintptr_t>(surface->pixels) % 64),
                surface->pitch);
        fclose(out);
      }
  }
  Real<void (*)(SDL_Surface*)>("SDL_FreeSurface")(surface);
}

}  // extern "C"
