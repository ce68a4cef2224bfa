// The Fire stage: one in-place pass of the heat spread filter. Each byte i of
// the band becomes
//   (b[i] + b[i+400] + 2 b[i+800] + b[i+1199] + 2 b[i+1200] + b[i+1201]) / 8 - 1
// (0 stays 0), computed from the buffer as it was before the pass: every input
// lies at i or above and the pass runs upward through memory, so it never
// reads a byte it has already written.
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

inline void SpreadByte(uint8_t* p) {
  int sum = p[0] + p[400] + 2 * p[800] + p[1199] + 2 * p[1200] + p[1201];
  int v = sum >> 3;
  if (v > 0) --v;
  p[0] = uint8_t(v);
}

}  // namespace

// Bytes 40000 to 118799 (rows 100 to 296), five bytes per step.
void SpreadFireScalar(uint8_t* fireBuffer) {
  uint8_t* p = fireBuffer + kSpreadFirst;
  for (int step = 0; step < kSpreadBytes / 5; ++step, p += 5) {
    SpreadByte(p);
    SpreadByte(p + 1);
    SpreadByte(p + 2);
    SpreadByte(p + 3);
    SpreadByte(p + 4);
  }
}

#else  // the packed forms share their two constants

namespace {

// Bytes one pass writes; the packed loops count it down by their width.
const int32_t spreadBytes = kSpreadBytes;
// Four 16-bit lanes of 1 when read as one 8-byte value: 01 00 01 00 ...
alignas(8) const uint32_t decayPair[2] = {0x00010001, 0x00010001};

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

// Bytes 40000 to 118799, as in the SSE2 form: thirty-two bytes per step, in
// 16-bit lanes, sixteen bytes in each accumulator. The byte unpacks work
// within each 16-byte half of a register, so the low accumulator holds bytes
// 0-7 and 16-23 of the group and the high one bytes 8-15 and 24-31; the final
// pack works within the halves too and so puts them back in order, each half
// taking its low then its high bytes: no cross-lane step is needed. The
// three-operand forms need no register copies. 400 is no multiple of 32 and
// the buffer is aligned to 16 only, so every load and the store are unaligned.
// ymm6 holds the decay, ymm7 zero; ymm2 to ymm4 widen each input in turn.
void SpreadFireAvx2(uint8_t* fireBuffer) {
  uint8_t* g = fireBuffer + kSpreadFirst;
  // 78800 is a multiple of 16 but not of 32: 2462 steps of 32 bytes, then
  // one of 16.
  int32_t count = spreadBytes - 16;
  __asm__ volatile(
      "vpbroadcastq %[decay], %%ymm6\n\t"
      "vpxor      %%ymm7, %%ymm7, %%ymm7\n\t"
      "1:\n\t"
      // the byte itself, weight 1: starts both accumulators
      "vmovdqu    (%[g]), %%ymm2\n\t"
      "vpunpcklbw %%ymm7, %%ymm2, %%ymm0\n\t"
      "vpunpckhbw %%ymm7, %%ymm2, %%ymm1\n\t"
      // +400, one row down, weight 1
      "vmovdqu    400(%[g]), %%ymm2\n\t"
      "vpunpcklbw %%ymm7, %%ymm2, %%ymm3\n\t"
      "vpunpckhbw %%ymm7, %%ymm2, %%ymm4\n\t"
      "vpaddw     %%ymm3, %%ymm0, %%ymm0\n\t"
      "vpaddw     %%ymm4, %%ymm1, %%ymm1\n\t"
      // +800, two rows down, weight 2: added twice
      "vmovdqu    800(%[g]), %%ymm2\n\t"
      "vpunpcklbw %%ymm7, %%ymm2, %%ymm3\n\t"
      "vpunpckhbw %%ymm7, %%ymm2, %%ymm4\n\t"
      "vpaddw     %%ymm3, %%ymm0, %%ymm0\n\t"
      "vpaddw     %%ymm4, %%ymm1, %%ymm1\n\t"
      "vpaddw     %%ymm3, %%ymm0, %%ymm0\n\t"
      "vpaddw     %%ymm4, %%ymm1, %%ymm1\n\t"
      // +1199, three rows down and one column left, weight 1
      "vmovdqu    1199(%[g]), %%ymm2\n\t"
      "vpunpcklbw %%ymm7, %%ymm2, %%ymm3\n\t"
      "vpunpckhbw %%ymm7, %%ymm2, %%ymm4\n\t"
      "vpaddw     %%ymm3, %%ymm0, %%ymm0\n\t"
      "vpaddw     %%ymm4, %%ymm1, %%ymm1\n\t"
      // +1200, three rows down, weight 2: added twice
      "vmovdqu    1200(%[g]), %%ymm2\n\t"
      "vpunpcklbw %%ymm7, %%ymm2, %%ymm3\n\t"
      "vpunpckhbw %%ymm7, %%ymm2, %%ymm4\n\t"
      "vpaddw     %%ymm3, %%ymm0, %%ymm0\n\t"
      "vpaddw     %%ymm4, %%ymm1, %%ymm1\n\t"
      "vpaddw     %%ymm3, %%ymm0, %%ymm0\n\t"
      "vpaddw     %%ymm4, %%ymm1, %%ymm1\n\t"
      // +1201, three rows down and one column right, weight 1
      "vmovdqu    1201(%[g]), %%ymm2\n\t"
      "vpunpcklbw %%ymm7, %%ymm2, %%ymm3\n\t"
      "vpunpckhbw %%ymm7, %%ymm2, %%ymm4\n\t"
      "vpaddw     %%ymm3, %%ymm0, %%ymm0\n\t"
      "vpaddw     %%ymm4, %%ymm1, %%ymm1\n\t"
      // divide by 8, take 1 off (stopping at 0), narrow both into one, in order
      "vpsraw     $3, %%ymm0, %%ymm0\n\t"
      "vpsraw     $3, %%ymm1, %%ymm1\n\t"
      "vpsubusb   %%ymm6, %%ymm0, %%ymm0\n\t"
      "vpsubusb   %%ymm6, %%ymm1, %%ymm1\n\t"
      "vpackuswb  %%ymm1, %%ymm0, %%ymm0\n\t"
      "vmovdqu    %%ymm0, (%[g])\n\t"
      "add        $32, %[g]\n\t"
      "sub        $32, %[count]\n\t"
      "jnz        1b\n\t"
      // the last 16 bytes: the same step on 16-byte registers
      "vmovdqu    (%[g]), %%xmm2\n\t"
      "vpunpcklbw %%xmm7, %%xmm2, %%xmm0\n\t"
      "vpunpckhbw %%xmm7, %%xmm2, %%xmm1\n\t"
      "vmovdqu    400(%[g]), %%xmm2\n\t"
      "vpunpcklbw %%xmm7, %%xmm2, %%xmm3\n\t"
      "vpunpckhbw %%xmm7, %%xmm2, %%xmm4\n\t"
      "vpaddw     %%xmm3, %%xmm0, %%xmm0\n\t"
      "vpaddw     %%xmm4, %%xmm1, %%xmm1\n\t"
      "vmovdqu    800(%[g]), %%xmm2\n\t"
      "vpunpcklbw %%xmm7, %%xmm2, %%xmm3\n\t"
      "vpunpckhbw %%xmm7, %%xmm2, %%xmm4\n\t"
      "vpaddw     %%xmm3, %%xmm0, %%xmm0\n\t"
      "vpaddw     %%xmm4, %%xmm1, %%xmm1\n\t"
      "vpaddw     %%xmm3, %%xmm0, %%xmm0\n\t"
      "vpaddw     %%xmm4, %%xmm1, %%xmm1\n\t"
      "vmovdqu    1199(%[g]), %%xmm2\n\t"
      "vpunpcklbw %%xmm7, %%xmm2, %%xmm3\n\t"
      "vpunpckhbw %%xmm7, %%xmm2, %%xmm4\n\t"
      "vpaddw     %%xmm3, %%xmm0, %%xmm0\n\t"
      "vpaddw     %%xmm4, %%xmm1, %%xmm1\n\t"
      "vmovdqu    1200(%[g]), %%xmm2\n\t"
      "vpunpcklbw %%xmm7, %%xmm2, %%xmm3\n\t"
      "vpunpckhbw %%xmm7, %%xmm2, %%xmm4\n\t"
      "vpaddw     %%xmm3, %%xmm0, %%xmm0\n\t"
      "vpaddw     %%xmm4, %%xmm1, %%xmm1\n\t"
      "vpaddw     %%xmm3, %%xmm0, %%xmm0\n\t"
      "vpaddw     %%xmm4, %%xmm1, %%xmm1\n\t"
      "vmovdqu    1201(%[g]), %%xmm2\n\t"
      "vpunpcklbw %%xmm7, %%xmm2, %%xmm3\n\t"
      "vpunpckhbw %%xmm7, %%xmm2, %%xmm4\n\t"
      "vpaddw     %%xmm3, %%xmm0, %%xmm0\n\t"
      "vpaddw     %%xmm4, %%xmm1, %%xmm1\n\t"
      // divide, decay, narrow, store
      "vpsraw     $3, %%xmm0, %%xmm0\n\t"
      "vpsraw     $3, %%xmm1, %%xmm1\n\t"
      "vpsubusb   %%xmm6, %%xmm0, %%xmm0\n\t"
      "vpsubusb   %%xmm6, %%xmm1, %%xmm1\n\t"
      "vpackuswb  %%xmm1, %%xmm0, %%xmm0\n\t"
      "vmovdqu    %%xmm0, (%[g])\n\t"
      "vzeroupper\n\t"
      : [g] "+r"(g), [count] "+r"(count)
      : [decay] "m"(decayPair)
      : "xmm0", "xmm1", "xmm2", "xmm3", "xmm4", "xmm6", "xmm7", "cc", "memory");
}

#elif FIRE_KERNEL == FIRE_KERNEL_NEON

// Bytes 40000 to 118799, as in the SSE2 form: sixteen bytes per step, in
// 16-bit lanes, the low eight bytes in v16, v18 and v20 and the high eight in
// v17, v19 and v21. The widening adds (UADDL/UADDL2) add two byte vectors into
// 16-bit sums in a third register, so no input is copied or unpacked first.
// With A the sum of the weight-1 inputs and B that of the weight-2 ones,
// (A + 2B) / 8 is (A / 2 + B) / 4, both rounding down: one accumulate-shift
// (USRA) and one shift-narrow (SHRN, which also packs the bytes) divide. g
// reads the byte and the three straight below it, and stores; diag reads the
// diagonals at +1199 and +1201. v30 holds 1 in every byte for the decay.
// No access needs alignment.
void SpreadFireNeon(uint8_t* fireBuffer) {
  uint8_t* g = fireBuffer + kSpreadFirst;
  const uint8_t* diag = g + 1199;
  int32_t count = spreadBytes;
  __asm__ volatile(
      "movi      v30.16b, #1\n\t"
      "1:\n\t"
      // the byte itself, +400, +800 and +1200; then +1201 and +1199
      "ldr       q0, [%[g]]\n\t"
      "ldr       q1, [%[g], #400]\n\t"
      "ldr       q2, [%[g], #800]\n\t"
      "ldr       q3, [%[g], #1200]\n\t"
      "ldur      q5, [%[diag], #2]\n\t"
      "ldr       q4, [%[diag]], #16\n\t"
      // weight 1: the byte and +400, plus the two diagonals
      "uaddl     v16.8h, v0.8b, v1.8b\n\t"
      "uaddl2    v17.8h, v0.16b, v1.16b\n\t"
      "uaddl     v18.8h, v4.8b, v5.8b\n\t"
      "uaddl2    v19.8h, v4.16b, v5.16b\n\t"
      "add       v16.8h, v16.8h, v18.8h\n\t"
      "add       v17.8h, v17.8h, v19.8h\n\t"
      // weight 2: +800 and +1200, to which half the weight-1 sum is added
      "uaddl     v20.8h, v2.8b, v3.8b\n\t"
      "uaddl2    v21.8h, v2.16b, v3.16b\n\t"
      "usra      v20.8h, v16.8h, #1\n\t"
      "usra      v21.8h, v17.8h, #1\n\t"
      // divide by 4 into bytes, take 1 off (stopping at 0), store
      "shrn      v0.8b, v20.8h, #2\n\t"
      "shrn2     v0.16b, v21.8h, #2\n\t"
      "uqsub     v0.16b, v0.16b, v30.16b\n\t"
      "str       q0, [%[g]], #16\n\t"
      "subs      %w[count], %w[count], #16\n\t"
      "b.ne      1b\n\t"
      : [g] "+r"(g), [diag] "+r"(diag), [count] "+r"(count)
      :
      : "v0", "v1", "v2", "v3", "v4", "v5", "v16", "v17", "v18", "v19", "v20", "v21", "v30",
        "cc", "memory");
}

#elif FIRE_KERNEL == FIRE_KERNEL_SVE

// Bytes 40000 to 118799, as in the SSE2 form, at any vector length: half a
// vector of bytes per step, one byte in each 16-bit lane. The loads widen as
// they load (LD1B into .h lanes zero-extends each byte) and the store narrows
// as it stores (ST1B from .h lanes keeps each lane's low byte), so nothing is
// unpacked or packed: plain SVE, no SVE2. With A the sum of the weight-1
// inputs and B that of the weight-2 ones, (A + 2B) / 8 is (A / 2 + B) / 4, as
// in the NEON form. WHILELO makes the predicate of each step from the count
// of lanes done, so the last step, short wherever the half vector does not
// divide 78800, loads and stores only the lanes inside the band: no scalar
// tail, and no byte read beyond 120000. One index (in bytes, the same for all
// six inputs) runs over the six rows' addresses. The SVE instructions are
// enabled for this block alone; the rest of the object stays ARMv8-A. The z
// registers are listed as clobbered by the v names of their low halves, the
// ones GCC knows without SVE.
void SpreadFireSve(uint8_t* fireBuffer) {
  uint8_t* g = fireBuffer + kSpreadFirst;
  const uint8_t* down1 = g + 400;
  const uint8_t* down2 = g + 800;
  const uint8_t* down3 = g + 1200;
  const uint8_t* left3 = g + 1199;
  const uint8_t* right3 = g + 1201;
  uint64_t done = 0;
  const uint64_t bytes = uint64_t(spreadBytes);
  __asm__ volatile(
      ".arch_extension sve\n\t"
      "whilelo   p0.h, %[done], %[bytes]\n\t"
      "1:\n\t"
      // the byte itself, +400, +800 and +1200; then +1199 and +1201
      "ld1b      {z0.h}, p0/z, [%[g], %[done]]\n\t"
      "ld1b      {z1.h}, p0/z, [%[down1], %[done]]\n\t"
      "ld1b      {z2.h}, p0/z, [%[down2], %[done]]\n\t"
      "ld1b      {z3.h}, p0/z, [%[down3], %[done]]\n\t"
      "ld1b      {z4.h}, p0/z, [%[left3], %[done]]\n\t"
      "ld1b      {z5.h}, p0/z, [%[right3], %[done]]\n\t"
      // weight 1: the byte and +400, plus the two diagonals
      "add       z0.h, z0.h, z1.h\n\t"
      "add       z4.h, z4.h, z5.h\n\t"
      "add       z0.h, z0.h, z4.h\n\t"
      // weight 2: +800 and +1200, to which half the weight-1 sum is added
      "add       z2.h, z2.h, z3.h\n\t"
      "lsr       z0.h, z0.h, #1\n\t"
      "add       z0.h, z0.h, z2.h\n\t"
      // divide by 4, take 1 off (stopping at 0), store the low bytes
      "lsr       z0.h, z0.h, #2\n\t"
      "uqsub     z0.h, z0.h, #1\n\t"
      "st1b      {z0.h}, p0, [%[g], %[done]]\n\t"
      "inch      %[done]\n\t"
      "whilelo   p0.h, %[done], %[bytes]\n\t"
      "b.first   1b\n\t"
      ".arch_extension nosve\n\t"
      : [done] "+r"(done)
      : [g] "r"(g), [down1] "r"(down1), [down2] "r"(down2), [down3] "r"(down3),
        [left3] "r"(left3), [right3] "r"(right3), [bytes] "r"(bytes)
      : "v0", "v1", "v2", "v3", "v4", "v5", "p0", "cc", "memory");
}

#elif FIRE_KERNEL == FIRE_KERNEL_RVV

// Bytes 40000 to 118799, as in the SSE2 form, strip-mined: each step takes vl
// bytes, as many as vsetvli grants of what is left (e8 with register groups
// of four: 64 bytes at VLEN 128, 512 at VLEN 1024), so the last step takes
// the remainder and no tail follows, at any vector length. The inputs load
// into v0, v4, v8, v12, v24 and v28; the widening adds (VWADDU) sum them into
// 16-bit lanes in v16-v23 without unpacking first, the weight-2 inputs added
// twice; one narrowing shift (VNSRL) divides by 8 and packs to bytes, and a
// saturating subtract of 1 takes the decay. Vector loads take no offset, so
// the five addresses below g are made afresh each step. No access needs
// alignment.
void SpreadFireRvv(uint8_t* fireBuffer) {
  uint8_t* g = fireBuffer + kSpreadFirst;
  uint64_t count = spreadBytes;
  uint64_t vl;
  uint8_t *a400, *a800, *a1199, *a1200, *a1201;
  __asm__ volatile(
      ".option   push\n\t"
      ".option   arch, +v\n\t"
      "1:\n\t"
      "vsetvli   %[vl], %[count], e8, m4, ta, ma\n\t"
      // the byte itself, +400, +800 and +1200, then +1199 and +1201
      "addi      %[a400], %[g], 400\n\t"
      "addi      %[a800], %[g], 800\n\t"
      "addi      %[a1200], %[g], 1200\n\t"
      "addi      %[a1199], %[g], 1199\n\t"
      "addi      %[a1201], %[g], 1201\n\t"
      "vle8.v    v0, (%[g])\n\t"
      "vle8.v    v4, (%[a400])\n\t"
      "vle8.v    v8, (%[a800])\n\t"
      "vle8.v    v12, (%[a1200])\n\t"
      "vle8.v    v24, (%[a1199])\n\t"
      "vle8.v    v28, (%[a1201])\n\t"
      // the byte and +400, weight 1: start the 16-bit sums
      "vwaddu.vv v16, v0, v4\n\t"
      // +800, weight 2: added twice
      "vwaddu.wv v16, v16, v8\n\t"
      "vwaddu.wv v16, v16, v8\n\t"
      // +1199, weight 1
      "vwaddu.wv v16, v16, v24\n\t"
      // +1200, weight 2: added twice
      "vwaddu.wv v16, v16, v12\n\t"
      "vwaddu.wv v16, v16, v12\n\t"
      // +1201, weight 1
      "vwaddu.wv v16, v16, v28\n\t"
      // divide by 8 into bytes, take 1 off (stopping at 0), store
      "vnsrl.wi  v0, v16, 3\n\t"
      "vssubu.vx v0, v0, %[one]\n\t"
      "vse8.v    v0, (%[g])\n\t"
      "add       %[g], %[g], %[vl]\n\t"
      "sub       %[count], %[count], %[vl]\n\t"
      "bnez      %[count], 1b\n\t"
      ".option   pop\n\t"
      : [g] "+r"(g), [count] "+r"(count), [vl] "=&r"(vl), [a400] "=&r"(a400),
        [a800] "=&r"(a800), [a1199] "=&r"(a1199), [a1200] "=&r"(a1200), [a1201] "=&r"(a1201)
      : [one] "r"(1L)
      : FIRE_RVV_CLOBBERS("v0", "v1", "v2", "v3", "v4", "v5", "v6", "v7", "v8", "v9", "v10",
                          "v11", "v12", "v13", "v14", "v15", "v16", "v17", "v18", "v19", "v20",
                          "v21", "v22", "v23", "v24", "v25", "v26", "v27", "v28", "v29", "v30",
                          "v31")
        "cc", "memory");
}

#else
#error "FIRE_KERNEL must be FIRE_KERNEL_SCALAR, FIRE_KERNEL_MMX, FIRE_KERNEL_SSE2, FIRE_KERNEL_AVX2, FIRE_KERNEL_NEON, FIRE_KERNEL_SVE or FIRE_KERNEL_RVV"
#endif
#endif
