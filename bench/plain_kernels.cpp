// Built twice, with PLAIN_SUFFIX Baseline and Avx2 (the latter with -mavx2
// for this file alone), so the compiler's own vectors are measured beside the
// hand-written ones. The loops are the obvious ones, one byte at a time.
#include "plain_kernels.h"

#define PLAIN_CAT2(a, b) a##b
#define PLAIN_CAT(a, b) PLAIN_CAT2(a, b)
#define PLAIN_NAME(name) PLAIN_CAT(name, PLAIN_SUFFIX)

void PLAIN_NAME(SpreadFirePlain)(uint8_t* b) {
  for (int i = 40000; i < 118800; ++i) {
    const int sum = b[i] + b[i + 400] + 2 * b[i + 800] + b[i + 1199] + 2 * b[i + 1200] + b[i + 1201];
    const int v = sum >> 3;
    b[i] = uint8_t(v > 0 ? v - 1 : 0);
  }
}

void PLAIN_NAME(ZoomFirePlain)(const uint8_t* fireBuffer, SDL_Surface* offscreen) {
  uint8_t* pixels = static_cast<uint8_t*>(offscreen->pixels);
  for (int r = 0; r < 192; ++r) {
    const uint8_t* s = fireBuffer + 40000 + 400 * r;
    uint8_t* d = pixels + 172800 + 1600 * r;
    for (int x = 0; x < 400; ++x) {
      d[2 * x] = s[x];
      d[2 * x + 1] = s[x];
      d[800 + 2 * x] = s[x];
      d[801 + 2 * x] = s[x];
    }
  }
}
