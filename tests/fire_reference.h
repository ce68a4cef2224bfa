// Plain, obviously correct models of the Fire and Zoom stages, written apart
// from the program's own forms, for the tests to compare them against.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

constexpr int kBufferBytes = 120415;

// The heat spread filter as a two-buffer update: every new value of bytes
// first .. first+78799 comes from the buffer as it was before.
inline void ReferenceSpread(uint8_t* buffer, int first) {
  std::vector<uint8_t> before(buffer, buffer + kBufferBytes);
  for (int i = first; i < first + 78800; ++i) {
    const uint8_t* b = before.data();
    int sum = b[i] + b[i + 400] + 2 * b[i + 800] + b[i + 1199] + 2 * b[i + 1200] + b[i + 1201];
    int v = sum / 8;
    buffer[i] = uint8_t(v > 0 ? v - 1 : 0);
  }
}

// Buffer row 100 + r, column x as the 2x2 block at surface row 216 + 2r,
// columns 2x and 2x + 1.
inline void ReferenceZoom(const uint8_t* buffer, uint8_t* pixels) {
  for (int r = 0; r < 192; ++r)
    for (int x = 0; x < 400; ++x) {
      const uint8_t heat = buffer[40000 + 400 * r + x];
      for (int dy = 0; dy < 2; ++dy)
        for (int dx = 0; dx < 2; ++dx) pixels[(216 + 2 * r + dy) * 800 + 2 * x + dx] = heat;
    }
}
