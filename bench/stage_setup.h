// A fire buffer and a picture set up as the renderer sets them up, with the
// fire burning: the buffer has been through frames of seeding and spreading.
#pragma once

#include <SDL.h>
#include <cstdint>

struct StageSetup {
  uint8_t* fireBuffer;
  void* pixels;
  SDL_Surface* offscreen;
  uint32_t sourceX[70];
};

// Null members on failure; the caller checks.
StageSetup MakeStageSetup();
void FreeStageSetup(StageSetup& setup);
