/*
 * Allocates and clears both buffers, wraps one in an 8-bit SDL surface, then seeds and spreads the
 * fire for 200 frames.
 */
#include "stage_setup.h"

#include <cstring>

#include "fire_layout.h"
#include "fire_stages.h"
#include "fire_state.h"
#include "platform.h"

StageSetup MakeStageSetup() {
  StageSetup s{};
  for (uint32_t& x : s.sourceX) x = kSourceStart;
  s.fireBuffer = static_cast<uint8_t*>(AlignedMalloc(kFireBufferBytes, kFireBufferAlignment));
  s.pixels = AlignedMalloc(kPictureBytes, kPictureAlignment);
  // Whatever was allocated stays in s, so FreeStageSetup can still release it.
  if (!s.fireBuffer || !s.pixels) return s;
  memset(s.fireBuffer, 0, kFireBufferBytes);
  memset(s.pixels, 0, kPictureBytes);
  s.offscreen =
      SDL_CreateRGBSurfaceFrom(s.pixels, kScreenWidth, kScreenHeight, 8, kPitch, 0, 0, 0, 0);
  for (frameCount = 0; frameCount < 200; ++frameCount) {
    SeedFire(s.fireBuffer, s.sourceX);
    SpreadFireScalar(s.fireBuffer);
  }
  return s;
}

void FreeStageSetup(StageSetup& s) {
  // SDL does not own pixels passed to SDL_CreateRGBSurfaceFrom, so they are freed separately,
  // after the surface.
  if (s.offscreen) SDL_FreeSurface(s.offscreen);
  AlignedFree(s.pixels);
  AlignedFree(s.fireBuffer);
  s = StageSetup{};
}
