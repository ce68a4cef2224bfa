// The Zoom stage: buffer rows 100 to 291 (bytes 40000 to 116799) copied at
// double size into surface rows 216 to 599, each heat byte a 2x2 block of
// pixels. The source runs on without a gap; each source row fills two
// surface rows, 800 bytes apart, so d moves on 1600 bytes per row. Rows are
// exactly 800 bytes apart: the surface's pitch is not read.
//
// FIRE_KERNEL selects the form built here: the plain one, which every
// processor builds, or MMX, SSE2 or AVX2 on x86-64. The other families' forms
// sit in files of their own (arm/, riscv/), chosen by src/CMakeLists.txt.
#include "fire_layout.h"
#include "fire_stages.h"

#ifndef FIRE_KERNEL
#error "FIRE_KERNEL must be set by the build"
#endif

#if FIRE_KERNEL == FIRE_KERNEL_SCALAR

namespace {

// Source byte k of a step as a 2x2 block: two pixels in each surface row.
inline void ZoomByte(const uint8_t* s, uint8_t* d, int k) {
  const uint8_t heat = s[k];
  d[2 * k] = heat;
  d[2 * k + 1] = heat;
  d[kPitch + 2 * k] = heat;
  d[kPitch + 2 * k + 1] = heat;
}

}  // namespace

// Five source bytes per step, each stored as four single bytes; 80 steps a
// row. The compiler's forms build this same code under their own names
// (FIRE_ZOOM_FORM: ZoomFireAutoAvx2 and so on).
void FIRE_ZOOM_FORM(const uint8_t* fireBuffer, SDL_Surface* offscreen) {
  const uint8_t* s = fireBuffer + kZoomSourceFirst;
  uint8_t* d = static_cast<uint8_t*>(offscreen->pixels) + kZoomFirstPixel;
  for (int row = 0; row < kZoomRows; ++row) {
    for (int step = 0; step < kRowBytes / 5; ++step, s += 5, d += 10) {
      ZoomByte(s, d, 0);
      ZoomByte(s, d, 1);
      ZoomByte(s, d, 2);
      ZoomByte(s, d, 3);
      ZoomByte(s, d, 4);
    }
    d += kPitch;  // past the second copy of the row
  }
}

#elif FIRE_KERNEL == FIRE_KERNEL_MMX

// Sixteen source bytes per step, as two 8-byte vectors, each interleaved with
// itself into a low and a high result; the four results are stored to both
// surface rows. 25 steps a row.
void ZoomFireMmx(const uint8_t* fireBuffer, SDL_Surface* offscreen) {
  const uint8_t* s = fireBuffer + kZoomSourceFirst;
  uint8_t* d = static_cast<uint8_t*>(offscreen->pixels) + kZoomFirstPixel;
  int32_t rows = kZoomRows;
  int32_t steps;
  __asm__ volatile(
      "1:\n\t"
      "mov       $25, %[steps]\n\t"
      "2:\n\t"
      // two 8-byte vectors of heat, each doubled byte by byte
      "movq      (%[s]), %%mm0\n\t"
      "movq      8(%[s]), %%mm2\n\t"
      "movq      %%mm0, %%mm1\n\t"
      "movq      %%mm2, %%mm3\n\t"
      "punpcklbw %%mm0, %%mm0\n\t"
      "punpckhbw %%mm1, %%mm1\n\t"
      "punpcklbw %%mm2, %%mm2\n\t"
      "punpckhbw %%mm3, %%mm3\n\t"
      // the upper surface row
      "movq      %%mm0, (%[d])\n\t"
      "movq      %%mm1, 8(%[d])\n\t"
      "movq      %%mm2, 16(%[d])\n\t"
      "movq      %%mm3, 24(%[d])\n\t"
      // the lower surface row, 800 bytes on
      "movq      %%mm0, 800(%[d])\n\t"
      "movq      %%mm1, 808(%[d])\n\t"
      "movq      %%mm2, 816(%[d])\n\t"
      "movq      %%mm3, 824(%[d])\n\t"
      "add       $16, %[s]\n\t"
      "add       $32, %[d]\n\t"
      "dec       %[steps]\n\t"
      "jnz       2b\n\t"
      "add       $800, %[d]\n\t"
      "dec       %[rows]\n\t"
      "jnz       1b\n\t"
      "emms\n\t"
      : [s] "+r"(s), [d] "+r"(d), [rows] "+r"(rows), [steps] "=&r"(steps)
      :
      : "mm0", "mm1", "mm2", "mm3",
        "st", "st(1)", "st(2)", "st(3)", "st(4)", "st(5)", "st(6)", "st(7)",
        "cc", "memory");
}

#elif FIRE_KERNEL == FIRE_KERNEL_SSE2

// Eighty source bytes per step, as five aligned 16-byte vectors, each
// interleaved with itself into a low and a high result; the ten results are
// stored, aligned, to both surface rows. 5 steps a row. The picture's storage
// must start on a 16-byte boundary (172800 and 800 are multiples of 16): the
// aligned stores fault on any other.
void ZoomFireSse2(const uint8_t* fireBuffer, SDL_Surface* offscreen) {
  const uint8_t* s = fireBuffer + kZoomSourceFirst;
  uint8_t* d = static_cast<uint8_t*>(offscreen->pixels) + kZoomFirstPixel;
  int32_t rows = kZoomRows;
  int32_t steps;
  __asm__ volatile(
      "1:\n\t"
      "mov       $5, %[steps]\n\t"
      "2:\n\t"
      // five 16-byte vectors of heat, each doubled byte by byte
      "movapd    (%[s]), %%xmm0\n\t"
      "movapd    16(%[s]), %%xmm2\n\t"
      "movapd    32(%[s]), %%xmm4\n\t"
      "movapd    48(%[s]), %%xmm6\n\t"
      "movapd    64(%[s]), %%xmm8\n\t"
      "movapd    %%xmm0, %%xmm1\n\t"
      "movapd    %%xmm2, %%xmm3\n\t"
      "movapd    %%xmm4, %%xmm5\n\t"
      "movapd    %%xmm6, %%xmm7\n\t"
      "movapd    %%xmm8, %%xmm9\n\t"
      "punpcklbw %%xmm0, %%xmm0\n\t"
      "punpckhbw %%xmm1, %%xmm1\n\t"
      "punpcklbw %%xmm2, %%xmm2\n\t"
      "punpckhbw %%xmm3, %%xmm3\n\t"
      "punpcklbw %%xmm4, %%xmm4\n\t"
      "punpckhbw %%xmm5, %%xmm5\n\t"
      "punpcklbw %%xmm6, %%xmm6\n\t"
      "punpckhbw %%xmm7, %%xmm7\n\t"
      "punpcklbw %%xmm8, %%xmm8\n\t"
      "punpckhbw %%xmm9, %%xmm9\n\t"
      // the upper surface row
      "movapd    %%xmm0, (%[d])\n\t"
      "movapd    %%xmm1, 16(%[d])\n\t"
      "movapd    %%xmm2, 32(%[d])\n\t"
      "movapd    %%xmm3, 48(%[d])\n\t"
      "movapd    %%xmm4, 64(%[d])\n\t"
      "movapd    %%xmm5, 80(%[d])\n\t"
      "movapd    %%xmm6, 96(%[d])\n\t"
      "movapd    %%xmm7, 112(%[d])\n\t"
      "movapd    %%xmm8, 128(%[d])\n\t"
      "movapd    %%xmm9, 144(%[d])\n\t"
      // the lower surface row, 800 bytes on
      "movapd    %%xmm0, 800(%[d])\n\t"
      "movapd    %%xmm1, 816(%[d])\n\t"
      "movapd    %%xmm2, 832(%[d])\n\t"
      "movapd    %%xmm3, 848(%[d])\n\t"
      "movapd    %%xmm4, 864(%[d])\n\t"
      "movapd    %%xmm5, 880(%[d])\n\t"
      "movapd    %%xmm6, 896(%[d])\n\t"
      "movapd    %%xmm7, 912(%[d])\n\t"
      "movapd    %%xmm8, 928(%[d])\n\t"
      "movapd    %%xmm9, 944(%[d])\n\t"
      "add       $80, %[s]\n\t"
      "add       $160, %[d]\n\t"
      "dec       %[steps]\n\t"
      "jnz       2b\n\t"
      "add       $800, %[d]\n\t"
      "dec       %[rows]\n\t"
      "jnz       1b\n\t"
      : [s] "+r"(s), [d] "+r"(d), [rows] "+r"(rows), [steps] "=&r"(steps)
      :
      : "xmm0", "xmm1", "xmm2", "xmm3", "xmm4", "xmm5", "xmm6", "xmm7",
        "xmm8", "xmm9", "cc", "memory");
}

#elif FIRE_KERNEL == FIRE_KERNEL_AVX2

namespace {

// Where each byte of a doubled 32-byte result comes from: VPSHUFB picks
// within each 16-byte half, so the low half doubles source bytes 0-7 and the
// high half, from its own copy of the same 16 bytes, bytes 8-15.
alignas(32) const uint8_t doubleBytes[32] = {
    0, 0, 1, 1, 2,  2,  3,  3,  4,  4,  5,  5,  6,  6,  7,  7,
    8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13, 14, 14, 15, 15};

}  // namespace

// A row as 25 blocks of 16 source bytes: VBROADCASTI128 loads a block into
// both 16-byte halves of a register and one in-lane VPSHUFB doubles it into a
// 32-byte result. Each surface row is written front to back: a run of 13
// results is stored to the upper row and then, the same registers, to the
// lower row, and the same again for the other 12; stores that went to the two
// rows in turn every 32 bytes ran 1.2 times slower on Zen 5 than the same
// stores in row order. Nothing crosses between the halves, a 400-byte row has
// no tail, and the row is written out (.irp), so only the row loop branches.
// ymm15 holds the byte pattern. The picture's storage is aligned to 16 only,
// so the stores are unaligned.
void ZoomFireAvx2(const uint8_t* fireBuffer, SDL_Surface* offscreen) {
  const uint8_t* s = fireBuffer + kZoomSourceFirst;
  uint8_t* d = static_cast<uint8_t*>(offscreen->pixels) + kZoomFirstPixel;
  int32_t rows = kZoomRows;
  __asm__ volatile(
      "vmovdqa        %[pattern], %%ymm15\n\t"
      "1:\n\t"
      // blocks 0 to 12: 208 bytes of heat doubled into ymm0-ymm12
      ".irp           r, 0,1,2,3,4,5,6,7,8,9,10,11,12\n\t"
      "vbroadcasti128 \\r*16(%[s]), %%ymm\\r\n\t"
      "vpshufb        %%ymm15, %%ymm\\r, %%ymm\\r\n\t"
      ".endr\n\t"
      // to the upper row, then to the lower row 800 bytes on
      ".irp           r, 0,1,2,3,4,5,6,7,8,9,10,11,12\n\t"
      "vmovdqu        %%ymm\\r, \\r*32(%[d])\n\t"
      ".endr\n\t"
      ".irp           r, 0,1,2,3,4,5,6,7,8,9,10,11,12\n\t"
      "vmovdqu        %%ymm\\r, 800+\\r*32(%[d])\n\t"
      ".endr\n\t"
      // blocks 13 to 24, the rest of the row, into ymm0-ymm11
      ".irp           r, 0,1,2,3,4,5,6,7,8,9,10,11\n\t"
      "vbroadcasti128 208+\\r*16(%[s]), %%ymm\\r\n\t"
      "vpshufb        %%ymm15, %%ymm\\r, %%ymm\\r\n\t"
      ".endr\n\t"
      ".irp           r, 0,1,2,3,4,5,6,7,8,9,10,11\n\t"
      "vmovdqu        %%ymm\\r, 416+\\r*32(%[d])\n\t"
      ".endr\n\t"
      ".irp           r, 0,1,2,3,4,5,6,7,8,9,10,11\n\t"
      "vmovdqu        %%ymm\\r, 1216+\\r*32(%[d])\n\t"
      ".endr\n\t"
      "add            $400, %[s]\n\t"
      "add            $1600, %[d]\n\t"  // the next row, past the second copy
      "dec            %[rows]\n\t"
      "jnz            1b\n\t"
      "vzeroupper\n\t"
      : [s] "+r"(s), [d] "+r"(d), [rows] "+r"(rows)
      : [pattern] "m"(doubleBytes)
      : "xmm0", "xmm1", "xmm2", "xmm3", "xmm4", "xmm5", "xmm6", "xmm7", "xmm8", "xmm9",
        "xmm10", "xmm11", "xmm12", "xmm15", "cc", "memory");
}

#else
#error "FIRE_KERNEL must be FIRE_KERNEL_SCALAR, FIRE_KERNEL_MMX, FIRE_KERNEL_SSE2 or FIRE_KERNEL_AVX2 in the plain and x86 stage files"
#endif
