// The Zoom stage in 64-byte vectors: the AVX-512 form of the double-size copy
// (src/zoom_fire.cpp describes the copy and holds the plain form and the
// other x86 forms). It needs AVX-512F and AVX-512BW, which the build checks
// for at start-up; the instructions are enabled for this function alone.
#include "fire_layout.h"
#include "fire_stages.h"

#if !defined(FIRE_KERNEL) || FIRE_KERNEL != FIRE_KERNEL_AVX512
#error "FIRE_KERNEL must be FIRE_KERNEL_AVX512 in the AVX-512 stage files"
#endif

namespace {

// Which 8-byte words of 64 source bytes each 16-byte quarter of a result
// takes, twice over: the first half of the source (words 0 to 3), then the
// second (4 to 7).
alignas(64) const uint64_t firstWords[8] = {0, 0, 1, 1, 2, 2, 3, 3};
alignas(64) const uint64_t secondWords[8] = {4, 4, 5, 5, 6, 6, 7, 7};
// Within a quarter holding one 8-byte word twice, each of its bytes twice.
alignas(16) const uint8_t doubleBytes[16] = {0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7};

}  // namespace

// A row as six blocks of 64 source bytes and one of 16. VPERMQ spreads each
// half of a block over a 64-byte register, an 8-byte word in each quarter
// twice, and one in-lane VPSHUFB doubles every byte: 64 bytes of one surface
// row from 32 source bytes, two operations. The last 16 bytes take the same
// two steps on a 32-byte register (VPERMQ by an immediate). The row's 13
// results are stored to the upper row front to back and then to the lower
// row, 800 bytes on, the same way. No access needs alignment; the picture's
// rows start 64-byte aligned (its storage on a 64-byte boundary), their second
// copies 32 bytes past one. zmm13 and zmm14 hold the word orders, zmm15 the
// byte pattern in every quarter.
__attribute__((target("avx512f,avx512bw"))) void ZoomFireAvx512(const uint8_t* fireBuffer,
                                                                SDL_Surface* offscreen) {
  const uint8_t* s = fireBuffer + kZoomSourceFirst;
  uint8_t* d = static_cast<uint8_t*>(offscreen->pixels) + kZoomFirstPixel;
  int32_t rows = kZoomRows;
  __asm__ volatile(
      "vmovdqa64      %[first], %%zmm13\n\t"
      "vmovdqa64      %[second], %%zmm14\n\t"
      "vbroadcasti32x4 %[pattern], %%zmm15\n\t"
      "1:\n\t"
      // the row's first 384 bytes of heat, six blocks
      "vmovdqu64      (%[s]), %%zmm16\n\t"
      "vmovdqu64      64(%[s]), %%zmm17\n\t"
      "vmovdqu64      128(%[s]), %%zmm18\n\t"
      "vmovdqu64      192(%[s]), %%zmm19\n\t"
      "vmovdqu64      256(%[s]), %%zmm20\n\t"
      "vmovdqu64      320(%[s]), %%zmm21\n\t"
      // each half of a block spread over a register
      "vpermq         %%zmm16, %%zmm13, %%zmm0\n\t"
      "vpermq         %%zmm16, %%zmm14, %%zmm1\n\t"
      "vpermq         %%zmm17, %%zmm13, %%zmm2\n\t"
      "vpermq         %%zmm17, %%zmm14, %%zmm3\n\t"
      "vpermq         %%zmm18, %%zmm13, %%zmm4\n\t"
      "vpermq         %%zmm18, %%zmm14, %%zmm5\n\t"
      "vpermq         %%zmm19, %%zmm13, %%zmm6\n\t"
      "vpermq         %%zmm19, %%zmm14, %%zmm7\n\t"
      "vpermq         %%zmm20, %%zmm13, %%zmm8\n\t"
      "vpermq         %%zmm20, %%zmm14, %%zmm9\n\t"
      "vpermq         %%zmm21, %%zmm13, %%zmm10\n\t"
      "vpermq         %%zmm21, %%zmm14, %%zmm11\n\t"
      // and every byte doubled
      ".irp           r, 0,1,2,3,4,5,6,7,8,9,10,11\n\t"
      "vpshufb        %%zmm15, %%zmm\\r, %%zmm\\r\n\t"
      ".endr\n\t"
      // the row's last 16 bytes
      "vmovdqu        384(%[s]), %%xmm12\n\t"
      "vpermq         $0x50, %%ymm12, %%ymm12\n\t"
      "vpshufb        %%ymm15, %%ymm12, %%ymm12\n\t"
      // the upper surface row, then the lower one 800 bytes on
      ".irp           r, 0,1,2,3,4,5,6,7,8,9,10,11\n\t"
      "vmovdqu64      %%zmm\\r, \\r*64(%[d])\n\t"
      ".endr\n\t"
      "vmovdqu        %%ymm12, 768(%[d])\n\t"
      ".irp           r, 0,1,2,3,4,5,6,7,8,9,10,11\n\t"
      "vmovdqu64      %%zmm\\r, 800+\\r*64(%[d])\n\t"
      ".endr\n\t"
      "vmovdqu        %%ymm12, 1568(%[d])\n\t"
      "add            $400, %[s]\n\t"
      "add            $1600, %[d]\n\t"  // the next row, past the second copy
      "dec            %[rows]\n\t"
      "jnz            1b\n\t"
      "vzeroupper\n\t"
      : [s] "+r"(s), [d] "+r"(d), [rows] "+r"(rows)
      : [first] "m"(firstWords), [second] "m"(secondWords), [pattern] "m"(doubleBytes)
      : "xmm0", "xmm1", "xmm2", "xmm3", "xmm4", "xmm5", "xmm6", "xmm7", "xmm8", "xmm9",
        "xmm10", "xmm11", "xmm12", "xmm13", "xmm14", "xmm15", "xmm16", "xmm17", "xmm18",
        "xmm19", "xmm20", "xmm21", "cc", "memory");
}
