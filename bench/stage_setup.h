// A fire buffer and a picture set up as the renderer sets them up, with the
// fire burning: the buffer has been through frames of seeding and spreading.
#pragma once

#include <SDL.h>
#include <cstddef>
#include <cstdint>

// The program keeps the picture on a 64-byte boundary (a cache line), so
// that no 32-byte store of the AVX2 Zoom straddles a 32-byte boundary, and
// the fire buffer on a 16-byte one, as the packed stages need.

struct StageSetup {
  uint8_t* fireBuffer;
  void* pixels;
  SDL_Surface* offscreen;
  uint32_t sourceX[FIRE_SOURCES];
};

// Null members on failure; the caller checks.
StageSetup MakeStageSetup();
void FreeStageSetup(StageSetup& setup);
