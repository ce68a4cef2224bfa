// The seeding: every frame feeds the fire from below. It is the only user of
// rand(), which is never seeded, so every run draws the same sequence and the
// order of the draws below fixes every frame's picture.
#include <cstdlib>
#include <cstring>

#include "fire_layout.h"
#include "fire_stages.h"
#include "fire_state.h"

#ifndef FIRE_SOURCES
#error "FIRE_SOURCES must be set by the build"
#endif

namespace {

// A source that would leave columns 11 to 389 lands anywhere from 10 to 409.
uint32_t Replace() { return uint32_t(rand() % 400 + 10); }

uint32_t MoveSource(uint32_t p) {
  const int direction = rand() % 100;
  const int step = rand() & 7;
  if (direction <= 50) {                    // leftward, 51 outcomes of 100
    if (int(p) - step < 11) return Replace();
    return p - uint32_t(step);
  }
  p += uint32_t(step);                      // rightward, 49 outcomes
  if (p > 389) return Replace();
  return p;
}

}  // namespace

void SeedFire(uint8_t* fireBuffer, uint32_t* sourceX) {
  memset(fireBuffer + kBaseBandStart, kBaseBandHeat, kBaseBandBytes);

  for (int i = 0; i < FIRE_SOURCES; ++i) {
    // The sources stand still at 5 for the first two frames.
    if (frameCount >= 2) sourceX[i] = MoveSource(sourceX[i]);

    // A 10 x 3 window of random heat, column by column, upper row first.
    uint8_t* window = fireBuffer + kWindowBase + sourceX[i];
    for (int j = 0; j < 10; ++j) {
      window[j] = uint8_t(rand());
      window[j + kRowBytes] = uint8_t(rand());
      window[j + 2 * kRowBytes] = uint8_t(rand());
    }
  }
}
