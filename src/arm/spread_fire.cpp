// The Fire stage on 64-bit ARM: the NEON and SVE forms of the heat spread
// pass (src/spread_fire.cpp defines the filter and holds the plain form, which
// ARM builds too). FIRE_KERNEL selects the form built here.
#include "fire_layout.h"
#include "fire_stages.h"

#ifndef FIRE_KERNEL
#error "FIRE_KERNEL must be set by the build"
#endif

namespace {

// Bytes one pass writes; the packed loops count it down by their width.
const int32_t spreadBytes = kSpreadBytes;

}  // namespace

#if FIRE_KERNEL == FIRE_KERNEL_NEON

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

#else
#error "FIRE_KERNEL must be FIRE_KERNEL_NEON or FIRE_KERNEL_SVE in the ARM stage files"
#endif
