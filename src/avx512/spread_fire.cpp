// The Fire stage in 64-byte vectors: the AVX-512 form of the heat spread pass
// (src/spread_fire.cpp defines the filter and holds the plain form and the
// other x86 forms). It needs AVX-512F and AVX-512BW, which the build checks
// for at start-up; the instructions are enabled for this function alone
// (the target attribute), so nothing else in the program uses them.
#include "fire_layout.h"
#include "fire_stages.h"

#if !defined(FIRE_KERNEL) || FIRE_KERNEL != FIRE_KERNEL_AVX512
#error "FIRE_KERNEL must be FIRE_KERNEL_AVX512 in the AVX-512 stage files"
#endif

namespace {

// Bytes one pass writes; the loop counts it down by 64.
const int32_t spreadBytes = kSpreadBytes;
// VPMADDUBSW's weights, as in the AVX2 form: bytes 1, 2 for an input and one
// of weight 2, bytes 1, 1 for the two diagonals; bytes of 1 are the decay too.
const uint32_t weightsOneTwo = 0x02010201;
const uint32_t weightsOneOne = 0x01010101;

}  // namespace

// Bytes 40000 to 118799, as in the SSE2 form: sixty-four bytes per step, the
// AVX2 form's mix on 64-byte registers. The six inputs go in three pairs,
// each interleaved byte by byte within the 16-byte quarters (VPUNPCKLBW,
// VPUNPCKHBW), weighed and summed into 16-bit lanes by VPMADDUBSW: the byte
// itself with +800 (1, 2), +400 with +1200 (1, 2), +1199 with +1201 (1, 1).
// Two adds, a shift by 3, the pack (within the quarters, so the bytes come
// back in order) and a saturating subtract of 1: 20 vector operations per 64
// bytes. 78800 bytes are 1231 steps and 16 bytes; the last step runs on a
// mask of 16 bytes (k1), whose loads read nothing beyond the band's last
// input, byte 120000, and whose store writes only the band. No access needs
// alignment. zmm5 holds the 1, 2 weights, zmm6 the bytes of 1.
__attribute__((target("avx512f,avx512bw"))) void SpreadFireAvx512(uint8_t* fireBuffer) {
  uint8_t* g = fireBuffer + kSpreadFirst;
  int32_t count = spreadBytes - 16;
  uint64_t mask;
  __asm__ volatile(
      "vpbroadcastd %[oneTwo], %%zmm5\n\t"
      "vpbroadcastd %[oneOne], %%zmm6\n\t"
      "1:\n\t"
      // the byte itself and +800: b + 2 b800
      "vmovdqu64  (%[g]), %%zmm0\n\t"
      "vmovdqu64  800(%[g]), %%zmm1\n\t"
      "vpunpcklbw %%zmm1, %%zmm0, %%zmm2\n\t"
      "vpunpckhbw %%zmm1, %%zmm0, %%zmm3\n\t"
      "vpmaddubsw %%zmm5, %%zmm2, %%zmm2\n\t"
      "vpmaddubsw %%zmm5, %%zmm3, %%zmm3\n\t"
      // +400 and +1200: b400 + 2 b1200
      "vmovdqu64  400(%[g]), %%zmm0\n\t"
      "vmovdqu64  1200(%[g]), %%zmm1\n\t"
      "vpunpcklbw %%zmm1, %%zmm0, %%zmm4\n\t"
      "vpunpckhbw %%zmm1, %%zmm0, %%zmm0\n\t"
      "vpmaddubsw %%zmm5, %%zmm4, %%zmm4\n\t"
      "vpmaddubsw %%zmm5, %%zmm0, %%zmm0\n\t"
      "vpaddw     %%zmm4, %%zmm2, %%zmm2\n\t"
      "vpaddw     %%zmm0, %%zmm3, %%zmm3\n\t"
      // the diagonals +1199 and +1201: b1199 + b1201
      "vmovdqu64  1199(%[g]), %%zmm0\n\t"
      "vmovdqu64  1201(%[g]), %%zmm1\n\t"
      "vpunpcklbw %%zmm1, %%zmm0, %%zmm4\n\t"
      "vpunpckhbw %%zmm1, %%zmm0, %%zmm0\n\t"
      "vpmaddubsw %%zmm6, %%zmm4, %%zmm4\n\t"
      "vpmaddubsw %%zmm6, %%zmm0, %%zmm0\n\t"
      "vpaddw     %%zmm4, %%zmm2, %%zmm2\n\t"
      "vpaddw     %%zmm0, %%zmm3, %%zmm3\n\t"
      // divide by 8, narrow both halves into one, in order, take 1 off
      "vpsrlw     $3, %%zmm2, %%zmm2\n\t"
      "vpsrlw     $3, %%zmm3, %%zmm3\n\t"
      "vpackuswb  %%zmm3, %%zmm2, %%zmm2\n\t"
      "vpsubusb   %%zmm6, %%zmm2, %%zmm2\n\t"
      "vmovdqu64  %%zmm2, (%[g])\n\t"
      "add        $64, %[g]\n\t"
      "sub        $64, %[count]\n\t"
      "jnz        1b\n\t"
      // the last 16 bytes: the same step with its loads and store masked
      "mov        $0xffff, %[mask]\n\t"
      "kmovq      %[mask], %%k1\n\t"
      "vmovdqu8   (%[g]), %%zmm0%{%%k1%}%{z%}\n\t"
      "vmovdqu8   800(%[g]), %%zmm1%{%%k1%}%{z%}\n\t"
      "vpunpcklbw %%zmm1, %%zmm0, %%zmm2\n\t"
      "vpunpckhbw %%zmm1, %%zmm0, %%zmm3\n\t"
      "vpmaddubsw %%zmm5, %%zmm2, %%zmm2\n\t"
      "vpmaddubsw %%zmm5, %%zmm3, %%zmm3\n\t"
      "vmovdqu8   400(%[g]), %%zmm0%{%%k1%}%{z%}\n\t"
      "vmovdqu8   1200(%[g]), %%zmm1%{%%k1%}%{z%}\n\t"
      "vpunpcklbw %%zmm1, %%zmm0, %%zmm4\n\t"
      "vpunpckhbw %%zmm1, %%zmm0, %%zmm0\n\t"
      "vpmaddubsw %%zmm5, %%zmm4, %%zmm4\n\t"
      "vpmaddubsw %%zmm5, %%zmm0, %%zmm0\n\t"
      "vpaddw     %%zmm4, %%zmm2, %%zmm2\n\t"
      "vpaddw     %%zmm0, %%zmm3, %%zmm3\n\t"
      "vmovdqu8   1199(%[g]), %%zmm0%{%%k1%}%{z%}\n\t"
      "vmovdqu8   1201(%[g]), %%zmm1%{%%k1%}%{z%}\n\t"
      "vpunpcklbw %%zmm1, %%zmm0, %%zmm4\n\t"
      "vpunpckhbw %%zmm1, %%zmm0, %%zmm0\n\t"
      "vpmaddubsw %%zmm6, %%zmm4, %%zmm4\n\t"
      "vpmaddubsw %%zmm6, %%zmm0, %%zmm0\n\t"
      "vpaddw     %%zmm4, %%zmm2, %%zmm2\n\t"
      "vpaddw     %%zmm0, %%zmm3, %%zmm3\n\t"
      // divide, narrow, decay, store the 16 bytes
      "vpsrlw     $3, %%zmm2, %%zmm2\n\t"
      "vpsrlw     $3, %%zmm3, %%zmm3\n\t"
      "vpackuswb  %%zmm3, %%zmm2, %%zmm2\n\t"
      "vpsubusb   %%zmm6, %%zmm2, %%zmm2\n\t"
      "vmovdqu8   %%zmm2, (%[g])%{%%k1%}\n\t"
      "vzeroupper\n\t"
      : [g] "+r"(g), [count] "+r"(count), [mask] "=&r"(mask)
      : [oneTwo] "m"(weightsOneTwo), [oneOne] "m"(weightsOneOne)
      : "xmm0", "xmm1", "xmm2", "xmm3", "xmm4", "xmm5", "xmm6", "k1", "cc", "memory");
}
