// The Zoom stage: buffer rows 100 to 291 (bytes 40000 to 116799) copied at
// double size into surface rows 216 to 599, each heat byte a 2x2 block of
// pixels. The source runs on without a gap; each source row fills two
// surface rows, 800 bytes apart, so d moves on 1600 bytes per row. Rows are
// exactly 800 bytes apart: the surface's pitch is not read.
//
// FIRE_KERNEL selects the form built here: scalar, MMX, SSE2 or AVX2 on
// x86-64, scalar, NEON or SVE on 64-bit ARM, scalar or RVV on 64-bit RISC-V.
#include "fire_layout.h"
#include "fire_stages.h"
#include "rvv_asm.h"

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

// Five source bytes per step, each stored as four single bytes; 80 steps a row.
void ZoomFireScalar(const uint8_t* fireBuffer, SDL_Surface* offscreen) {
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
// 32-byte result, stored to both surface rows. Nothing crosses between the
// halves: each pair of 32-byte stores costs one load and one shuffle, and a
// 400-byte row has no tail. The row is written out (.rept, as in the NEON
// form), so only the row loop branches. ymm7 holds the byte pattern. The
// picture's storage is aligned to 16 only, so the stores are unaligned.
void ZoomFireAvx2(const uint8_t* fireBuffer, SDL_Surface* offscreen) {
  const uint8_t* s = fireBuffer + kZoomSourceFirst;
  uint8_t* d = static_cast<uint8_t*>(offscreen->pixels) + kZoomFirstPixel;
  int32_t rows = kZoomRows;
  __asm__ volatile(
      "vmovdqa        %[pattern], %%ymm7\n\t"
      "1:\n\t"
      ".set           block, 0\n\t"
      ".rept          25\n\t"
      // 16 bytes of heat doubled into 32, to the upper row and 800 bytes on
      "vbroadcasti128 block*16(%[s]), %%ymm0\n\t"
      "vpshufb        %%ymm7, %%ymm0, %%ymm0\n\t"
      "vmovdqu        %%ymm0, block*32(%[d])\n\t"
      "vmovdqu        %%ymm0, 800+block*32(%[d])\n\t"
      ".set           block, block+1\n\t"
      ".endr\n\t"
      "add            $400, %[s]\n\t"
      "add            $1600, %[d]\n\t"  // the next row, past the second copy
      "dec            %[rows]\n\t"
      "jnz            1b\n\t"
      "vzeroupper\n\t"
      : [s] "+r"(s), [d] "+r"(d), [rows] "+r"(rows)
      : [pattern] "m"(doubleBytes)
      : "xmm0", "xmm7", "cc", "memory");
}

#elif FIRE_KERNEL == FIRE_KERNEL_NEON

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

#elif FIRE_KERNEL == FIRE_KERNEL_RVV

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

#else
#error "FIRE_KERNEL must be FIRE_KERNEL_SCALAR, FIRE_KERNEL_MMX, FIRE_KERNEL_SSE2, FIRE_KERNEL_AVX2, FIRE_KERNEL_NEON, FIRE_KERNEL_SVE or FIRE_KERNEL_RVV"
#endif
