// The AVX2 Fire as it was before its pairs went through VPMADDUBSW: each of
// the six inputs widened to 16-bit lanes on its own and added (31 vector
// operations per 32 bytes, against the form's 20). A row of emberlux-bench
// only, to show what the new mix buys; the builds never hold it.
#include "widening_avx2.h"

#include "fire_layout.h"

namespace {

// Four 16-bit lanes of 1 when read as one 8-byte value: 01 00 01 00 ...
alignas(8) const uint32_t decayPair[2] = {0x00010001, 0x00010001};

}  // namespace

// Bytes 40000 to 118799, as in the SSE2 form: thirty-two bytes per step, in
// 16-bit lanes, sixteen bytes in each accumulator. The byte unpacks work
// within each 16-byte half of a register, so the low accumulator holds bytes
// 0-7 and 16-23 of the group and the high one bytes 8-15 and 24-31; the final
// pack works within the halves too and so puts them back in order, each half
// taking its low then its high bytes: no cross-lane step is needed. The
// three-operand forms need no register copies. 400 is no multiple of 32 and
// the buffer is aligned to 16 only, so every load and the store are unaligned.
// ymm6 holds the decay, ymm7 zero; ymm2 to ymm4 widen each input in turn.
void SpreadFireAvx2Widening(uint8_t* fireBuffer) {
  uint8_t* g = fireBuffer + kSpreadFirst;
  // 78800 is a multiple of 16 but not of 32: 2462 steps of 32 bytes, then
  // one of 16.
  int32_t count = kSpreadBytes - 16;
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
