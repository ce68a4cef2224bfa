// The two stages written as a user would write them and left to the
// compiler at -O3: once for the x86-64 baseline (SSE2), once with AVX2.
#pragma once

#include <SDL.h>
#include <cstdint>

void SpreadFirePlainBaseline(uint8_t* fireBuffer);
void SpreadFirePlainAvx2(uint8_t* fireBuffer);
void ZoomFirePlainBaseline(const uint8_t* fireBuffer, SDL_Surface* offscreen);
void ZoomFirePlainAvx2(const uint8_t* fireBuffer, SDL_Surface* offscreen);
