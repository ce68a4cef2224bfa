// The Fire stage: one in-place pass of the heat spread filter. Each byte i of
// the band becomes
//   (b[i] + b[i+400] + 2 b[i+800] + b[i+1199] + 2 b[i+1200] + b[i+1201]) / 8 - 1
// (0 stays 0), computed from the buffer as it was before the pass: every input
// lies at i or above and the pass runs upward through memory, so it never
// reads a byte it has already written.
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

inline void SpreadByte(uint8_t* p) {
  int sum = p[0] + p[400] + 2 * p[800] + p[1199] + 2 * p[1200] + p[1201];
  int v = sum >> 3;
  if (v > 0) --v;
  p[0] = uint8_t(v);
}

}  // namespace

// Bytes 40000 to 118799 (rows 100 to 296), five bytes per step. The
// compiler's forms are this same code built with the vectoriser on for a set,
// under their own names (FIRE_SPREAD_FORM: SpreadFireAutoAvx2 and so on).
void FIRE_SPREAD_FORM(uint8_t* fireBuffer) {
  uint8_t* p = fireBuffer + kSpreadFirst;
  for (int step = 0; step < kSpreadBytes / 5; ++step, p += 5) {
    SpreadByte(p);
    SpreadByte(p + 1);
    SpreadByte(p + 2);
    SpreadByte(p + 3);
    SpreadByte(p + 4);
  }
}

#else  // the packed forms share their constants

namespace {

// Bytes one pass writes; the packed loops count it down by their width.
const int32_t spreadBytes = kSpreadBytes;
// Four 16-bit lanes of 1 when read as one 8-byte value: 01 00 01 00 ...
// (the AVX2 form has constants of its own)
#if FIRE_KERNEL == FIRE_KERNEL_MMX || FIRE_KERNEL == FIRE_KERNEL_SSE2
alignas(8) const uint32_t decayPair[2] = {0x00010001, 0x00010001};
#endif

}  // namespace

#if FIRE_KERNEL == FIRE_KERNEL_MMX

// Bytes 40001 to 118800: eight bytes per step, in 16-bit lanes, four bytes in
// each accumulator (mm0 low, mm1 high). mm6 holds the decay, mm7 zero; mm2 and
// mm3 widen each input in turn. No load needs alignment.
void SpreadFireMmx(uint8_t* fireBuffer) {
  uint8_t* g = fireBuffer + kSpreadFirst + 1;
  int32_t count = spreadBytes;
  __asm__ volatile(
      "pxor      %%mm7, %%mm7\n\t"
      "movq      %[decay], %%mm6\n\t"
      "1:\n\t"
      // the byte itself, weight 1: starts both accumulators
      "movq      (%[g]), %%mm0\n\t"
      "movq      %%mm0, %%mm1\n\t"
      "punpcklbw %%mm7, %%mm0\n\t"
      "punpckhbw %%mm7, %%mm1\n\t"
      // +400, one row down, weight 1
      "movq      400(%[g]), %%mm2\n\t"
      "movq      %%mm2, %%mm3\n\t"
      "punpcklbw %%mm7, %%mm2\n\t"
      "punpckhbw %%mm7, %%mm3\n\t"
      "paddw     %%mm2, %%mm0\n\t"
      "paddw     %%mm3, %%mm1\n\t"
      // +800, two rows down, weight 2: added twice
      "movq      800(%[g]), %%mm2\n\t"
      "movq      %%mm2, %%mm3\n\t"
      "punpcklbw %%mm7, %%mm2\n\t"
      "punpckhbw %%mm7, %%mm3\n\t"
      "paddw     %%mm2, %%mm0\n\t"
      "paddw     %%mm3, %%mm1\n\t"
      "paddw     %%mm2, %%mm0\n\t"
      "paddw     %%mm3, %%mm1\n\t"
      // +1199, three rows down and one column left, weight 1
      "movq      1199(%[g]), %%mm2\n\t"
      "movq      %%mm2, %%mm3\n\t"
      "punpcklbw %%mm7, %%mm2\n\t"
      "punpckhbw %%mm7, %%mm3\n\t"
      "paddw     %%mm2, %%mm0\n\t"
      "paddw     %%mm3, %%mm1\n\t"
      // +1200, three rows down, weight 2: added twice
      "movq      1200(%[g]), %%mm2\n\t"
      "movq      %%mm2, %%mm3\n\t"
      "punpcklbw %%mm7, %%mm2\n\t"
      "punpckhbw %%mm7, %%mm3\n\t"
      "paddw     %%mm2, %%mm0\n\t"
      "paddw     %%mm3, %%mm1\n\t"
      "paddw     %%mm2, %%mm0\n\t"
      "paddw     %%mm3, %%mm1\n\t"
      // +1201, three rows down and one column right, weight 1
      "movq      1201(%[g]), %%mm2\n\t"
      "movq      %%mm2, %%mm3\n\t"
      "punpcklbw %%mm7, %%mm2\n\t"
      "punpckhbw %%mm7, %%mm3\n\t"
      "paddw     %%mm2, %%mm0\n\t"
      "paddw     %%mm3, %%mm1\n\t"
      // divide by 8, take 1 off (stopping at 0), narrow and join the halves
      "psraw     $3, %%mm0\n\t"
      "psraw     $3, %%mm1\n\t"
      "psubusb   %%mm6, %%mm0\n\t"
      "psubusb   %%mm6, %%mm1\n\t"
      "packuswb  %%mm7, %%mm0\n\t"
      "packuswb  %%mm7, %%mm1\n\t"
      "psllq     $32, %%mm1\n\t"
      "por       %%mm1, %%mm0\n\t"
      "movq      %%mm0, (%[g])\n\t"
      "add       $8, %[g]\n\t"
      "sub       $8, %[count]\n\t"
      "jnz       1b\n\t"
      "emms\n\t"
      : [g] "+r"(g), [count] "+r"(count)
      : [decay] "m"(decayPair)
      : "mm0", "mm1", "mm2", "mm3", "mm6", "mm7",
        "st", "st(1)", "st(2)", "st(3)", "st(4)", "st(5)", "st(6)", "st(7)",
        "cc", "memory");
}

#elif FIRE_KERNEL == FIRE_KERNEL_SSE2

// Bytes 40000 to 118799: sixteen bytes per step, in 16-bit lanes, eight bytes
// in each accumulator (xmm0 low, xmm1 high). xmm6 holds the decay, xmm7 zero;
// xmm2 and xmm3 widen each input in turn. The loads at g, +400, +800 and +1200
// and the store are aligned (the buffer starts on a 16-byte boundary and 40000
// and 400 are multiples of 16); the diagonal loads at +1199 and +1201 are not.
void SpreadFireSse2(uint8_t* fireBuffer) {
  uint8_t* g = fireBuffer + kSpreadFirst;
  int32_t count = spreadBytes;
  __asm__ volatile(
      // the decay pair in both halves of xmm6, then xmm7 cleared to zero
      "movq      %[decay], %%xmm6\n\t"
      "movq      %[decay], %%xmm7\n\t"
      "pslldq    $8, %%xmm7\n\t"
      "pxor      %%xmm7, %%xmm6\n\t"
      "pxor      %%xmm7, %%xmm7\n\t"
      "1:\n\t"
      // the byte itself, weight 1: starts both accumulators
      "movapd    (%[g]), %%xmm0\n\t"
      "movapd    %%xmm0, %%xmm1\n\t"
      "punpcklbw %%xmm7, %%xmm0\n\t"
      "punpckhbw %%xmm7, %%xmm1\n\t"
      // +400, one row down, weight 1
      "movapd    400(%[g]), %%xmm2\n\t"
      "movapd    %%xmm2, %%xmm3\n\t"
      "punpcklbw %%xmm7, %%xmm2\n\t"
      "punpckhbw %%xmm7, %%xmm3\n\t"
      "paddw     %%xmm2, %%xmm0\n\t"
      "paddw     %%xmm3, %%xmm1\n\t"
      // +800, two rows down, weight 2: added twice
      "movapd    800(%[g]), %%xmm2\n\t"
      "movapd    %%xmm2, %%xmm3\n\t"
      "punpcklbw %%xmm7, %%xmm2\n\t"
      "punpckhbw %%xmm7, %%xmm3\n\t"
      "paddw     %%xmm2, %%xmm0\n\t"
      "paddw     %%xmm3, %%xmm1\n\t"
      "paddw     %%xmm2, %%xmm0\n\t"
      "paddw     %%xmm3, %%xmm1\n\t"
      // +1199, three rows down and one column left, weight 1 (unaligned)
      "movupd    1199(%[g]), %%xmm2\n\t"
      "movapd    %%xmm2, %%xmm3\n\t"
      "punpcklbw %%xmm7, %%xmm2\n\t"
      "punpckhbw %%xmm7, %%xmm3\n\t"
      "paddw     %%xmm2, %%xmm0\n\t"
      "paddw     %%xmm3, %%xmm1\n\t"
      // +1200, three rows down, weight 2: added twice
      "movapd    1200(%[g]), %%xmm2\n\t"
      "movapd    %%xmm2, %%xmm3\n\t"
      "punpcklbw %%xmm7, %%xmm2\n\t"
      "punpckhbw %%xmm7, %%xmm3\n\t"
      "paddw     %%xmm2, %%xmm0\n\t"
      "paddw     %%xmm3, %%xmm1\n\t"
      "paddw     %%xmm2, %%xmm0\n\t"
      "paddw     %%xmm3, %%xmm1\n\t"
      // +1201, three rows down and one column right, weight 1 (unaligned)
      "movupd    1201(%[g]), %%xmm2\n\t"
      "movapd    %%xmm2, %%xmm3\n\t"
      "punpcklbw %%xmm7, %%xmm2\n\t"
      "punpckhbw %%xmm7, %%xmm3\n\t"
      "paddw     %%xmm2, %%xmm0\n\t"
      "paddw     %%xmm3, %%xmm1\n\t"
      // divide by 8, take 1 off (stopping at 0), narrow and join the halves
      "psraw     $3, %%xmm0\n\t"
      "psraw     $3, %%xmm1\n\t"
      "psubusb   %%xmm6, %%xmm0\n\t"
      "psubusb   %%xmm6, %%xmm1\n\t"
      "packuswb  %%xmm7, %%xmm0\n\t"
      "packuswb  %%xmm7, %%xmm1\n\t"
      "pslldq    $8, %%xmm1\n\t"
      "por       %%xmm1, %%xmm0\n\t"
      "movapd    %%xmm0, (%[g])\n\t"
      "add       $16, %[g]\n\t"
      "sub       $16, %[count]\n\t"
      "jnz       1b\n\t"
      : [g] "+r"(g), [count] "+r"(count)
      : [decay] "m"(decayPair)
      : "xmm0", "xmm1", "xmm2", "xmm3", "xmm6", "xmm7", "cc", "memory");
}

#elif FIRE_KERNEL == FIRE_KERNEL_AVX2

namespace {

// VPMADDUBSW multiplies each byte of an interleaved pair by its weight and
// adds the pair: bytes 1, 2 weigh a weight-1 input and a weight-2 one, bytes
// 1, 1 the two diagonals. Bytes of 1 are also the decay.
const uint32_t weightsOneTwo = 0x02010201;
const uint32_t weightsOneOne = 0x01010101;

}  // namespace

// Bytes 40000 to 118799, as in the SSE2 form: thirty-two bytes per step. The
// six inputs go in three pairs, each pair interleaved byte by byte (VPUNPCKLBW
// and VPUNPCKHBW, within each 16-byte half) and weighed and summed into 16-bit
// lanes by one VPMADDUBSW per half: the byte itself with +800 (1, 2), +400
// with +1200 (1, 2), +1199 with +1201 (1, 1). Two adds join the three pair
// sums, a shift divides by 8, the pack (within the halves too, so the bytes
// come back in order) narrows, and a saturating subtract of 1 on the bytes
// takes the decay: 20 vector operations a step, where widening each input
// alone took 31. 400 is no multiple of 32 and the buffer is aligned to 16
// only, so every load and the store are unaligned. ymm5 holds the 1, 2
// weights, ymm6 the bytes of 1.
void SpreadFireAvx2(uint8_t* fireBuffer) {
  uint8_t* g = fireBuffer + kSpreadFirst;
  // 78800 is a multiple of 16 but not of 32: 2462 steps of 32 bytes, then
  // one of 16.
  int32_t count = spreadBytes - 16;
  __asm__ volatile(
      "vpbroadcastd %[oneTwo], %%ymm5\n\t"
      "vpbroadcastd %[oneOne], %%ymm6\n\t"
      "1:\n\t"
      // the byte itself and +800: b + 2 b800
      "vmovdqu    (%[g]), %%ymm0\n\t"
      "vmovdqu    800(%[g]), %%ymm1\n\t"
      "vpunpcklbw %%ymm1, %%ymm0, %%ymm2\n\t"
      "vpunpckhbw %%ymm1, %%ymm0, %%ymm3\n\t"
      "vpmaddubsw %%ymm5, %%ymm2, %%ymm2\n\t"
      "vpmaddubsw %%ymm5, %%ymm3, %%ymm3\n\t"
      // +400 and +1200: b400 + 2 b1200
      "vmovdqu    400(%[g]), %%ymm0\n\t"
      "vmovdqu    1200(%[g]), %%ymm1\n\t"
      "vpunpcklbw %%ymm1, %%ymm0, %%ymm4\n\t"
      "vpunpckhbw %%ymm1, %%ymm0, %%ymm0\n\t"
      "vpmaddubsw %%ymm5, %%ymm4, %%ymm4\n\t"
      "vpmaddubsw %%ymm5, %%ymm0, %%ymm0\n\t"
      "vpaddw     %%ymm4, %%ymm2, %%ymm2\n\t"
      "vpaddw     %%ymm0, %%ymm3, %%ymm3\n\t"
      // the diagonals +1199 and +1201: b1199 + b1201
      "vmovdqu    1199(%[g]), %%ymm0\n\t"
      "vmovdqu    1201(%[g]), %%ymm1\n\t"
      "vpunpcklbw %%ymm1, %%ymm0, %%ymm4\n\t"
      "vpunpckhbw %%ymm1, %%ymm0, %%ymm0\n\t"
      "vpmaddubsw %%ymm6, %%ymm4, %%ymm4\n\t"
      "vpmaddubsw %%ymm6, %%ymm0, %%ymm0\n\t"
      "vpaddw     %%ymm4, %%ymm2, %%ymm2\n\t"
      "vpaddw     %%ymm0, %%ymm3, %%ymm3\n\t"
      // divide by 8, narrow both halves into one, in order, take 1 off
      "vpsrlw     $3, %%ymm2, %%ymm2\n\t"
      "vpsrlw     $3, %%ymm3, %%ymm3\n\t"
      "vpackuswb  %%ymm3, %%ymm2, %%ymm2\n\t"
      "vpsubusb   %%ymm6, %%ymm2, %%ymm2\n\t"
      "vmovdqu    %%ymm2, (%[g])\n\t"
      "add        $32, %[g]\n\t"
      "sub        $32, %[count]\n\t"
      "jnz        1b\n\t"
      // the last 16 bytes: the same step on 16-byte registers
      "vmovdqu    (%[g]), %%xmm0\n\t"
      "vmovdqu    800(%[g]), %%xmm1\n\t"
      "vpunpcklbw %%xmm1, %%xmm0, %%xmm2\n\t"
      "vpunpckhbw %%xmm1, %%xmm0, %%xmm3\n\t"
      "vpmaddubsw %%xmm5, %%xmm2, %%xmm2\n\t"
      "vpmaddubsw %%xmm5, %%xmm3, %%xmm3\n\t"
      "vmovdqu    400(%[g]), %%xmm0\n\t"
      "vmovdqu    1200(%[g]), %%xmm1\n\t"
      "vpunpcklbw %%xmm1, %%xmm0, %%xmm4\n\t"
      "vpunpckhbw %%xmm1, %%xmm0, %%xmm0\n\t"
      "vpmaddubsw %%xmm5, %%xmm4, %%xmm4\n\t"
      "vpmaddubsw %%xmm5, %%xmm0, %%xmm0\n\t"
      "vpaddw     %%xmm4, %%xmm2, %%xmm2\n\t"
      "vpaddw     %%xmm0, %%xmm3, %%xmm3\n\t"
      "vmovdqu    1199(%[g]), %%xmm0\n\t"
      "vmovdqu    1201(%[g]), %%xmm1\n\t"
      "vpunpcklbw %%xmm1, %%xmm0, %%xmm4\n\t"
      "vpunpckhbw %%xmm1, %%xmm0, %%xmm0\n\t"
      "vpmaddubsw %%xmm6, %%xmm4, %%xmm4\n\t"
      "vpmaddubsw %%xmm6, %%xmm0, %%xmm0\n\t"
      "vpaddw     %%xmm4, %%xmm2, %%xmm2\n\t"
      "vpaddw     %%xmm0, %%xmm3, %%xmm3\n\t"
      // divide, narrow, decay, store
      "vpsrlw     $3, %%xmm2, %%xmm2\n\t"
      "vpsrlw     $3, %%xmm3, %%xmm3\n\t"
      "vpackuswb  %%xmm3, %%xmm2, %%xmm2\n\t"
      "vpsubusb   %%xmm6, %%xmm2, %%xmm2\n\t"
      "vmovdqu    %%xmm2, (%[g])\n\t"
      "vzeroupper\n\t"
      : [g] "+r"(g), [count] "+r"(count)
      : [oneTwo] "m"(weightsOneTwo), [oneOne] "m"(weightsOneOne)
      : "xmm0", "xmm1", "xmm2", "xmm3", "xmm4", "xmm5", "xmm6", "cc", "memory");
}

#else
#error "FIRE_KERNEL must be FIRE_KERNEL_SCALAR, FIRE_KERNEL_MMX, FIRE_KERNEL_SSE2 or FIRE_KERNEL_AVX2 in the plain and x86 stage files"
#endif
#endif
