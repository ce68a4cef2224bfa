// Plain, obviously correct models of the seeding and of the Fire and Zoom
// stages, written apart from the program's own code, for the tests to compare
// it against; and a whole run of the renderer put together from them.
#pragma once

#include <cstdint>
#include <cstdlib>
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

// The seeding written out step by step from its description: the band of heat
// 70, then each source in turn moves (from the third frame on) and writes its
// 10 x 3 window column by column, upper row first.
struct SeedModel {
  explicit SeedModel(int sources) : position(size_t(sources), 5) {}

  void Frame(uint8_t* buffer, uint32_t finished) {
    for (int i = 118800; i < 120000; ++i) buffer[i] = 70;
    for (long& p : position) {
      if (finished >= 2) {
        const bool leftward = rand() % 100 <= 50;
        const long step = rand() & 7;
        const long moved = leftward ? p - step : p + step;
        if (moved < 11 && leftward) p = rand() % 400 + 10;
        else if (moved > 389 && !leftward) p = rand() % 400 + 10;
        else p = moved;
      }
      for (int column = 0; column < 10; ++column)
        for (int row = 0; row < 3; ++row)
          buffer[118395 + p + column + 400 * row] = uint8_t(rand() & 0xff);
    }
  }

  std::vector<long> position;
};

// What a whole run leaves behind: the fire buffer and the 800x600 picture.
struct ReferenceRun {
  std::vector<uint8_t> buffer = std::vector<uint8_t>(kBufferBytes, 0);
  std::vector<uint8_t> picture;
};

// A run of `frames` frames from a cleared buffer, each seeded, spread from
// byte `spreadFirst` on and zoomed, drawing from rand() as it stands. Rows 0
// to 215 of the picture keep `topIndex`, the palette index the renderer fills
// the picture with before the first frame.
inline ReferenceRun RunReference(int frames, int sources, int spreadFirst, uint8_t topIndex) {
  ReferenceRun run;
  run.picture.assign(480000, topIndex);
  SeedModel seeding(sources);
  for (int frame = 0; frame < frames; ++frame) {
    seeding.Frame(run.buffer.data(), uint32_t(frame));
    ReferenceSpread(run.buffer.data(), spreadFirst);
  }
  ReferenceZoom(run.buffer.data(), run.picture.data());
  return run;
}
