// The Zoom stage on 64-bit ARM: the NEON and SVE forms of the double-size
// copy (src/zoom_fire.cpp describes the copy and holds the plain form, which
// ARM builds too). FIRE_KERNEL selects the form built here.
#include "fire_layout.h"
#include "fire_stages.h"

#ifndef FIRE_KERNEL
#error "FIRE_KERNEL must be set by the build"
#endif

#if FIRE_KERNEL == FIRE_KERNEL_NEON

// Thirty-two source bytes per step: LD2 puts the even bytes in v1 and the odd
// ones in v2, each is copied once more (to v0 and v3), and ST4, which takes one
// byte from v0, v1, v2 and v3 in turn, writes every source byte twice: 64
// bytes of one surface row. The same store goes to the lower row; the stores'
// register post-increments move d down a row and back up to the next block,
// so no add is needed. A row is 12 such steps (written out by .rept, so the
// row has no inner loop) and one of 16 bytes on 8-byte halves, whose lower
// store moves d on to the next row. No access needs alignment.
void ZoomFireNeon(const uint8_t* fireBuffer, SDL_Surface* offscreen) {
  const uint8_t* s = fireBuffer + kZoomSourceFirst;
  uint8_t* d = static_cast<uint8_t*>(offscreen->pixels) + kZoomFirstPixel;
  int32_t rows = kZoomRows;
  const int64_t down = kPitch;       // from a block of the upper row to the lower row
  const int64_t back = 64 - kPitch;  // from there to the upper row's next block
  __asm__ volatile(
      "1:\n\t"
      ".rept     12\n\t"
      // 32 bytes of heat, split into even and odd bytes, each pair doubled
      "ld2       {v1.16b, v2.16b}, [%[s]], #32\n\t"
      "mov       v0.16b, v1.16b\n\t"
      "mov       v3.16b, v2.16b\n\t"
      // the upper surface row, then the lower one 800 bytes on
      "st4       {v0.16b, v1.16b, v2.16b, v3.16b}, [%[d]], %[down]\n\t"
      "st4       {v0.16b, v1.16b, v2.16b, v3.16b}, [%[d]], %[back]\n\t"
      ".endr\n\t"
      // the row's last 16 bytes; the lower store ends where the next row starts
      "ld2       {v1.8b, v2.8b}, [%[s]], #16\n\t"
      "mov       v0.8b, v1.8b\n\t"
      "mov       v3.8b, v2.8b\n\t"
      "st4       {v0.8b, v1.8b, v2.8b, v3.8b}, [%[d]], %[down]\n\t"
      "st4       {v0.8b, v1.8b, v2.8b, v3.8b}, [%[d]], #32\n\t"
      "subs      %w[rows], %w[rows], #1\n\t"
      "b.ne      1b\n\t"
      : [s] "+r"(s), [d] "+r"(d), [rows] "+r"(rows)
      : [down] "r"(down), [back] "r"(back)
      : "v0", "v1", "v2", "v3", "cc", "memory");
}

#elif FIRE_KERNEL == FIRE_KERNEL_SVE

// A row at any vector length, as the NEON form does it on whole vectors: LD2B
// puts the even bytes of a vector's worth of source pairs in z1 and the odd
// ones in z2, each is copied once more (to z0 and z3), and ST4B, which takes
// one byte from z0, z1, z2 and z3 in turn, writes every source byte twice,
// once to each surface row. The predicate counts pairs (200 a row): WHILELO
// makes it from the pairs done, so the row's last step, short at every
// vector length that does not divide 200 pairs, stores only inside the row.
// The source index runs two bytes a pair and the surface index four, so the
// three counts move on together; each row starts them afresh. No access
// needs alignment. The SVE instructions are enabled for this block alone; the
// z registers are listed as clobbered by their v names, as in the Fire form.
void ZoomFireSve(const uint8_t* fireBuffer, SDL_Surface* offscreen) {
  const uint8_t* s = fireBuffer + kZoomSourceFirst;
  uint8_t* d = static_cast<uint8_t*>(offscreen->pixels) + kZoomFirstPixel;
  uint8_t* lower = d + kPitch;  // the second copy of the row
  int32_t rows = kZoomRows;
  const uint64_t pairs = kRowBytes / 2;
  uint64_t done, from, to;      // pairs done, source and surface bytes done
  __asm__ volatile(
      ".arch_extension sve\n\t"
      "1:\n\t"
      "mov       %[done], #0\n\t"
      "mov       %[from], #0\n\t"
      "mov       %[to], #0\n\t"
      "whilelo   p0.b, %[done], %[pairs]\n\t"
      "2:\n\t"
      // a vector of source pairs, split into even and odd bytes, each doubled
      "ld2b      {z1.b, z2.b}, p0/z, [%[s], %[from]]\n\t"
      "mov       z0.d, z1.d\n\t"
      "mov       z3.d, z2.d\n\t"
      // the upper surface row, then the lower one 800 bytes on
      "st4b      {z0.b, z1.b, z2.b, z3.b}, p0, [%[d], %[to]]\n\t"
      "st4b      {z0.b, z1.b, z2.b, z3.b}, p0, [%[lower], %[to]]\n\t"
      "incb      %[done]\n\t"
      "incb      %[from], all, mul #2\n\t"
      "incb      %[to], all, mul #4\n\t"
      "whilelo   p0.b, %[done], %[pairs]\n\t"
      "b.first   2b\n\t"
      // the next source row, two surface rows further down
      "add       %[s], %[s], #400\n\t"
      "add       %[d], %[d], #1600\n\t"
      "add       %[lower], %[lower], #1600\n\t"
      "subs      %w[rows], %w[rows], #1\n\t"
      "b.ne      1b\n\t"
      ".arch_extension nosve\n\t"
      : [s] "+r"(s), [d] "+r"(d), [lower] "+r"(lower), [rows] "+r"(rows),
        [done] "=&r"(done), [from] "=&r"(from), [to] "=&r"(to)
      : [pairs] "r"(pairs)
      : "v0", "v1", "v2", "v3", "p0", "cc", "memory");
}

#else
#error "FIRE_KERNEL must be FIRE_KERNEL_NEON or FIRE_KERNEL_SVE in the ARM stage files"
#endif
