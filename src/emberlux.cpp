// The fire renderer: its setup, the frame loop with the stage timings, the
// Blit stage and the teardown.
#include "emberlux.h"

#include <SDL.h>

#include <cstdint>
#include <cstring>

#include "fire_layout.h"
#include "fire_stages.h"
#include "fire_state.h"
#include "platform.h"

#if !defined(FIRE_PRESENT) || !defined(FIRE_SOURCES) || !defined(FIRE_KERNEL)
#error "FIRE_PRESENT, FIRE_SOURCES and FIRE_KERNEL must be set by the build"
#endif

namespace {

// Presents the picture: the whole surface to the window's top left, then a
// flip. Without presenting, neither call is built in at all.
void BlitFire(SDL_Surface* offscreen) {
#if FIRE_PRESENT
  SDL_BlitSurface(offscreen, NULL, screen, NULL);
  SDL_Flip(screen);
#else
  (void)offscreen;
#endif
}

void BuildHeatPalette(SDL_Color* heatPalette) {
  for (int i = 0; i <= 205; ++i) {      // red reaches 255 at entry 205
    heatPalette[i].r = Uint8(i + 50);
    heatPalette[i].g = Uint8(i);
    heatPalette[i].b = 20;
    heatPalette[i].unused = 0;
  }
  for (int i = 206; i < 256; ++i) heatPalette[i] = SDL_Color{0, 0, 0, 0};
}

}  // namespace

void DoEmberlux() {
  int framesLeft = kFrames;
  frameCount = 0;
  tickMark = 0;
  blitTicks = 0;
  zoomTicks = 0;
  fireTicks = 0;
  tickMarkNs = 0;
  blitNs = 0;
  zoomNs = 0;
  fireNs = 0;

  uint32_t sourceX[FIRE_SOURCES];
  for (uint32_t& x : sourceX) x = kSourceStart;

  // Cleared, so that the first frames do not show whatever the allocator left.
  uint8_t* fireBuffer = static_cast<uint8_t*>(AlignedMalloc(kFireBufferBytes, kFireBufferAlignment));
  if (!fireBuffer) FailRun("out of memory for the fire buffer", false);
  memset(fireBuffer, 0, kFireBufferBytes);

  // The picture's storage comes from the aligned allocator, with rows exactly
  // 800 bytes apart. The SSE2 Zoom needs a 16-byte boundary; on a 64-byte one
  // the AVX2 Zoom's 32-byte stores never straddle a 32-byte boundary either,
  // each of which would cost a second store cycle.
  void* pixels = AlignedMalloc(kPictureBytes, kPictureAlignment);
  if (!pixels) {
    AlignedFree(fireBuffer);
    FailRun("out of memory for the offscreen picture", false);
  }
  SDL_Surface* offscreen =
      SDL_CreateRGBSurfaceFrom(pixels, kScreenWidth, kScreenHeight, 8, kPitch, 0, 0, 0, 0);
  if (!offscreen) {
    AlignedFree(pixels);
    AlignedFree(fireBuffer);
    FailRun("cannot create the offscreen surface", true);
  }
  // What the Zoom stage takes for granted, checked once where it is made.
  if (reinterpret_cast<uintptr_t>(offscreen->pixels) % 16 != 0 || offscreen->pitch != kPitch) {
    SDL_FreeSurface(offscreen);
    AlignedFree(pixels);
    AlignedFree(fireBuffer);
    FailRun("the offscreen picture is not on a 16-byte boundary with rows 800 bytes apart",
            false);
  }

  SDL_FillRect(screen, NULL, SDL_MapRGB(screen->format, 0, 0, 0));
  // Grey is matched against the surface's initial palette, before the heat
  // palette replaces it; rows 0 to 215 keep that index for the whole run.
  SDL_FillRect(offscreen, NULL, SDL_MapRGB(offscreen->format, 100, 100, 100));

  SDL_Color heatPalette[256];
  BuildHeatPalette(heatPalette);
  SDL_SetColors(offscreen, heatPalette, 0, 256);

  do {
    SeedFire(fireBuffer, sourceX);

    // Each reading's nanoseconds are taken beside its milliseconds: the
    // unrounded totals come from the very readings the printout rounds.
    tickMark = ReadMilliseconds();
    tickMarkNs = LastReadingNs();
    SpreadFire(fireBuffer);
    fireTicks += ReadMilliseconds() - tickMark;
    fireNs += LastReadingNs() - tickMarkNs;

    tickMark = ReadMilliseconds();
    tickMarkNs = LastReadingNs();
    ZoomFire(fireBuffer, offscreen);
    zoomTicks += ReadMilliseconds() - tickMark;
    zoomNs += LastReadingNs() - tickMarkNs;

    tickMark = ReadMilliseconds();
    tickMarkNs = LastReadingNs();
    BlitFire(offscreen);
    const int32_t blitEnd = ReadMilliseconds();
    const int64_t blitEndNs = LastReadingNs();
    ++frameCount;
    blitTicks += blitEnd - tickMark;
    blitNs += blitEndNs - tickMarkNs;
  } while (--framesLeft > 0);

  AlignedFree(fireBuffer);
  SDL_FreeSurface(offscreen);
  AlignedFree(pixels);
}
