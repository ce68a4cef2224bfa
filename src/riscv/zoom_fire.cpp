// The Zoom stage on 64-bit RISC-V: the RVV form of the double-size copy
// (src/zoom_fire.cpp describes the copy and holds the plain form, which
// RISC-V builds too).
#include "fire_layout.h"
#include "fire_stages.h"
#include "rvv_asm.h"

#if !defined(FIRE_KERNEL) || FIRE_KERNEL != FIRE_KERNEL_RVV
#error "FIRE_KERNEL must be FIRE_KERNEL_RVV in the RISC-V stage files"
#endif


// A row of 400 source bytes strip-mined: each step takes vl bytes, as many
// as vsetvli grants of what is left of the row (e8 with register groups of
// four: 64 bytes at VLEN 128, the whole row at VLEN 1024), so a row's last
// step takes the remainder, at any vector length. Each byte is doubled by a
// widening add of itself to itself and a widening multiply-add of itself by
// 255 (VWADDU, VWMACCU): 257 times the byte, the byte in both halves of a
// 16-bit lane, which a 16-bit store (VSE16) writes as two pixels. The same
// store goes to the lower row, 800 bytes on. No access needs alignment.
void ZoomFireRvv(const uint8_t* fireBuffer, SDL_Surface* offscreen) {
  const uint8_t* s = fireBuffer + kZoomSourceFirst;
  uint8_t* d = static_cast<uint8_t*>(offscreen->pixels) + kZoomFirstPixel;
  uint64_t rows = kZoomRows;
  uint64_t left, vl;
  uint8_t* lower;
  __asm__ volatile(
      ".option   push\n\t"
      ".option   arch, +v\n\t"
      "1:\n\t"
      "li        %[left], 400\n\t"
      "2:\n\t"
      "vsetvli   %[vl], %[left], e8, m4, ta, ma\n\t"
      // vl bytes of heat, each doubled into a 16-bit lane
      "vle8.v    v0, (%[s])\n\t"
      "vwaddu.vv v8, v0, v0\n\t"
      "vwmaccu.vx v8, %[m255], v0\n\t"
      // the upper surface row, then the lower one 800 bytes on
      "addi      %[lower], %[d], 800\n\t"
      "vse16.v   v8, (%[d])\n\t"
      "vse16.v   v8, (%[lower])\n\t"
      "add       %[s], %[s], %[vl]\n\t"
      "slli      %[lower], %[vl], 1\n\t"
      "add       %[d], %[d], %[lower]\n\t"
      "sub       %[left], %[left], %[vl]\n\t"
      "bnez      %[left], 2b\n\t"
      "addi      %[d], %[d], 800\n\t"  // past the row's second copy
      "addi      %[rows], %[rows], -1\n\t"
      "bnez      %[rows], 1b\n\t"
      ".option   pop\n\t"
      : [s] "+r"(s), [d] "+r"(d), [rows] "+r"(rows), [left] "=&r"(left), [vl] "=&r"(vl),
        [lower] "=&r"(lower)
      : [m255] "r"(255L)
      : FIRE_RVV_CLOBBERS("v0", "v1", "v2", "v3", "v8", "v9", "v10", "v11", "v12", "v13",
                          "v14", "v15")
        "cc", "memory");
}
