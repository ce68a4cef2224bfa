// Built twice, with PLAIN_SUFFIX Baseline and Avx2 (the latter with -mavx2
// for this file alone), so the compiler's own vectors are measured beside the
// hand-written ones. The loops are the obvious ones, one byte at a time.
#include "plain_kernels.h"

#include "fire_layout.h"

#define PLAIN_CAT2(a, b) a##b
#define PLAIN_CAT(a, b) PLAIN_CAT2(a, b)
#define PLAIN_NAME(name) PLAIN_CAT(name, PLAIN_SUFFIX)

void PLAIN_NAME(SpreadFirePlain)(uint8_t* b) {
  constexpr int row = kRowBytes;
  for (int i = kSpreadFirst; i < kSpreadFirst + kSpreadBytes; ++i) {
    const int sum = b[i] + b[i + row] + 2 * b[i + 2 * row] + b[i + 3 * row - 1] +
                    2 * b[i + 3 * row] + b[i + 3 * row + 1];
    const int v = sum >> 3;
    b[i] = uint8_t(v > 0 ? v - 1 : 0);
  }
}

void PLAIN_NAME(ZoomFirePlain)(const uint8_t* fireBuffer, SDL_Surface* offscreen) {
  uint8_t* pixels = static_cast<uint8_t*>(offscreen->pixels);
  for (int r = 0; r < kZoomRows; ++r) {
    const uint8_t* s = fireBuffer + kZoomSourceFirst + kRowBytes * r;
    uint8_t* d = pixels + kZoomFirstPixel + 2 * kPitch * r;
    for (int x = 0; x < kRowBytes; ++x) {
      d[2 * x] = s[x];
      d[2 * x + 1] = s[x];
      d[kPitch + 2 * x] = s[x];
      d[kPitch + 2 * x + 1] = s[x];
    }
  }
}
