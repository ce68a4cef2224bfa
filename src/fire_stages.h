// The per-frame steps of the renderer. The Fire and Zoom stages come in one
// form per kernel, each named for its form; the build names the one that
// SpreadFire and ZoomFire call. A stage library holds exactly one form.
#pragma once

#include <SDL.h>
#include <cstdint>

#include "fire_options.h"

// Lays the band of heat 70 and moves and writes each fire source's window.
void SeedFire(uint8_t* fireBuffer, uint32_t* sourceX);

// One in-place pass of the heat spread filter. spread_fire.cpp:
void SpreadFireScalar(uint8_t* fireBuffer);
void SpreadFireMmx(uint8_t* fireBuffer);
void SpreadFireSse2(uint8_t* fireBuffer);
void SpreadFireAvx2(uint8_t* fireBuffer);
// avx512/spread_fire.cpp, arm/spread_fire.cpp, riscv/spread_fire.cpp
void SpreadFireAvx512(uint8_t* fireBuffer);
void SpreadFireNeon(uint8_t* fireBuffer);
void SpreadFireSve(uint8_t* fireBuffer);
void SpreadFireRvv(uint8_t* fireBuffer);
// The compiler's forms: SpreadFireScalar's code vectorised by the compiler
// for a set, each built from spread_fire.cpp under its own name.
void SpreadFireAutoSse2(uint8_t* fireBuffer);
void SpreadFireAutoAvx2(uint8_t* fireBuffer);
void SpreadFireAutoAvx512(uint8_t* fireBuffer);
void SpreadFireAutoNeon(uint8_t* fireBuffer);
void SpreadFireAutoSve(uint8_t* fireBuffer);
void SpreadFireAutoRvv(uint8_t* fireBuffer);

// The shown rows of the buffer, doubled into the lower 384 rows of the
// picture. zoom_fire.cpp:
void ZoomFireScalar(const uint8_t* fireBuffer, SDL_Surface* offscreen);
void ZoomFireMmx(const uint8_t* fireBuffer, SDL_Surface* offscreen);
void ZoomFireSse2(const uint8_t* fireBuffer, SDL_Surface* offscreen);
void ZoomFireAvx2(const uint8_t* fireBuffer, SDL_Surface* offscreen);
// avx512/zoom_fire.cpp, arm/zoom_fire.cpp, riscv/zoom_fire.cpp
void ZoomFireAvx512(const uint8_t* fireBuffer, SDL_Surface* offscreen);
void ZoomFireNeon(const uint8_t* fireBuffer, SDL_Surface* offscreen);
void ZoomFireSve(const uint8_t* fireBuffer, SDL_Surface* offscreen);
void ZoomFireRvv(const uint8_t* fireBuffer, SDL_Surface* offscreen);
// The compiler's forms of ZoomFireScalar, from zoom_fire.cpp.
void ZoomFireAutoSse2(const uint8_t* fireBuffer, SDL_Surface* offscreen);
void ZoomFireAutoAvx2(const uint8_t* fireBuffer, SDL_Surface* offscreen);
void ZoomFireAutoAvx512(const uint8_t* fireBuffer, SDL_Surface* offscreen);
void ZoomFireAutoNeon(const uint8_t* fireBuffer, SDL_Surface* offscreen);
void ZoomFireAutoSve(const uint8_t* fireBuffer, SDL_Surface* offscreen);
void ZoomFireAutoRvv(const uint8_t* fireBuffer, SDL_Surface* offscreen);

// The form of this build: FIRE_SPREAD_FORM and FIRE_ZOOM_FORM name it
// (SpreadFireSse2, ZoomFireSse2), set with FIRE_KERNEL from the build's kernel
// by src/CMakeLists.txt (emberlux_kernel_definitions).
#if defined(FIRE_SPREAD_FORM) && defined(FIRE_ZOOM_FORM)
inline void SpreadFire(uint8_t* b) { FIRE_SPREAD_FORM(b); }
inline void ZoomFire(const uint8_t* b, SDL_Surface* s) { FIRE_ZOOM_FORM(b, s); }
#endif
