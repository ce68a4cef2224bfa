// The per-frame steps of the renderer. The Fire and Zoom stages come in one
// form per kernel, each named for its form; FIRE_KERNEL picks the one that
// SpreadFire and ZoomFire call. A stage library holds exactly one form.
#pragma once

#include <SDL.h>
#include <cstdint>

#include "fire_options.h"

// Lays the band of heat 70 and moves and writes each fire source's window.
void SeedFire(uint8_t* fireBuffer, uint32_t* sourceX);

// One in-place pass of the heat spread filter.
void SpreadFireScalar(uint8_t* fireBuffer);
void SpreadFireMmx(uint8_t* fireBuffer);
void SpreadFireSse2(uint8_t* fireBuffer);
void SpreadFireAvx2(uint8_t* fireBuffer);
void SpreadFireNeon(uint8_t* fireBuffer);
void SpreadFireSve(uint8_t* fireBuffer);
void SpreadFireRvv(uint8_t* fireBuffer);

// The shown rows of the buffer, doubled into the lower 384 rows of the picture.
void ZoomFireScalar(const uint8_t* fireBuffer, SDL_Surface* offscreen);
void ZoomFireMmx(const uint8_t* fireBuffer, SDL_Surface* offscreen);
void ZoomFireSse2(const uint8_t* fireBuffer, SDL_Surface* offscreen);
void ZoomFireAvx2(const uint8_t* fireBuffer, SDL_Surface* offscreen);
void ZoomFireNeon(const uint8_t* fireBuffer, SDL_Surface* offscreen);
void ZoomFireSve(const uint8_t* fireBuffer, SDL_Surface* offscreen);
void ZoomFireRvv(const uint8_t* fireBuffer, SDL_Surface* offscreen);

#if defined(FIRE_KERNEL)
#if FIRE_KERNEL == FIRE_KERNEL_SCALAR
inline void SpreadFire(uint8_t* b) { SpreadFireScalar(b); }
inline void ZoomFire(const uint8_t* b, SDL_Surface* s) { ZoomFireScalar(b, s); }
#elif FIRE_KERNEL == FIRE_KERNEL_MMX
inline void SpreadFire(uint8_t* b) { SpreadFireMmx(b); }
inline void ZoomFire(const uint8_t* b, SDL_Surface* s) { ZoomFireMmx(b, s); }
#elif FIRE_KERNEL == FIRE_KERNEL_SSE2
inline void SpreadFire(uint8_t* b) { SpreadFireSse2(b); }
inline void ZoomFire(const uint8_t* b, SDL_Surface* s) { ZoomFireSse2(b, s); }
#elif FIRE_KERNEL == FIRE_KERNEL_AVX2
inline void SpreadFire(uint8_t* b) { SpreadFireAvx2(b); }
inline void ZoomFire(const uint8_t* b, SDL_Surface* s) { ZoomFireAvx2(b, s); }
#elif FIRE_KERNEL == FIRE_KERNEL_NEON
inline void SpreadFire(uint8_t* b) { SpreadFireNeon(b); }
inline void ZoomFire(const uint8_t* b, SDL_Surface* s) { ZoomFireNeon(b, s); }
#elif FIRE_KERNEL == FIRE_KERNEL_SVE
inline void SpreadFire(uint8_t* b) { SpreadFireSve(b); }
inline void ZoomFire(const uint8_t* b, SDL_Surface* s) { ZoomFireSve(b, s); }
#elif FIRE_KERNEL == FIRE_KERNEL_RVV
inline void SpreadFire(uint8_t* b) { SpreadFireRvv(b); }
inline void ZoomFire(const uint8_t* b, SDL_Surface* s) { ZoomFireRvv(b, s); }
#else
#error "FIRE_KERNEL must be FIRE_KERNEL_SCALAR, FIRE_KERNEL_MMX, FIRE_KERNEL_SSE2, FIRE_KERNEL_AVX2, FIRE_KERNEL_NEON, FIRE_KERNEL_SVE or FIRE_KERNEL_RVV"
#endif
#endif
