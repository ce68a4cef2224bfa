// A zero-filled block on a 16-byte boundary, as the renderer allocates them.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>

struct AlignedBlock {
  explicit AlignedBlock(size_t size) : size(size) {
    if (posix_memalign(reinterpret_cast<void**>(&bytes), 16, size) != 0) abort();
    memset(bytes, 0, size);
  }
  ~AlignedBlock() { free(bytes); }
  AlignedBlock(const AlignedBlock&) = delete;
  AlignedBlock& operator=(const AlignedBlock&) = delete;

  uint8_t* bytes = nullptr;
  size_t size;
};
