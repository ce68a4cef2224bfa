// The Fire stage on 64-bit RISC-V: the RVV form of the heat spread pass
// (src/spread_fire.cpp defines the filter and holds the plain form, which
// RISC-V builds too).
#include "fire_layout.h"
#include "fire_stages.h"
#include "rvv_asm.h"

#if !defined(FIRE_KERNEL) || FIRE_KERNEL != FIRE_KERNEL_RVV
#error "FIRE_KERNEL must be FIRE_KERNEL_RVV in the RISC-V stage files"
#endif

namespace {

// Bytes one pass writes; the loop counts it down by what each step takes.
const int32_t spreadBytes = kSpreadBytes;

}  // namespace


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
