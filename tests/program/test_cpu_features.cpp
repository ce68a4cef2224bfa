// The AVX-512 builds' start-up check, from the bits the processor and the
// operating system report: every one of them is needed, the OS's saving of
// the opmask and zmm state as much as the instructions themselves.
#include <gtest/gtest.h>

#include <cstdint>

#include "cpu_features.h"

namespace {

// CPUID leaf 1 ECX, leaf 7 EBX, and XCR0.
constexpr uint32_t kOsXsave = 1u << 27, kAvx = 1u << 28;
constexpr uint32_t kAvx2 = 1u << 5, kAvx512F = 1u << 16, kAvx512Bw = 1u << 30;
constexpr uint64_t kSse = 1u << 1, kYmm = 1u << 2, kOpmask = 1u << 5, kZmmHigh256 = 1u << 6,
                   kHigh16Zmm = 1u << 7;
constexpr uint32_t kLeaf1 = kOsXsave | kAvx;
constexpr uint32_t kLeaf7 = kAvx2 | kAvx512F | kAvx512Bw;
constexpr uint64_t kXcr0 = 1 | kSse | kYmm | kOpmask | kZmmHigh256 | kHigh16Zmm;

TEST(CpuFeatures, Avx512NeedsTheInstructionsAndTheOsState) {
  struct Case {
    const char* what;
    uint32_t leaf1, leaf7;
    uint64_t xcr0;
    bool usable;
  } const cases[] = {
      {"everything", kLeaf1, kLeaf7, kXcr0, true},
      {"AVX-512 VBMI and more besides", kLeaf1 | 1u, kLeaf7 | (1u << 31), kXcr0 | (1u << 9), true},
      {"no OSXSAVE", kLeaf1 & ~kOsXsave, kLeaf7, kXcr0, false},
      {"no AVX", kLeaf1 & ~kAvx, kLeaf7, kXcr0, false},
      {"no AVX2", kLeaf1, kLeaf7 & ~kAvx2, kXcr0, false},
      {"no AVX-512F", kLeaf1, kLeaf7 & ~kAvx512F, kXcr0, false},
      {"no AVX-512BW", kLeaf1, kLeaf7 & ~kAvx512Bw, kXcr0, false},
      {"OS saves no SSE state", kLeaf1, kLeaf7, kXcr0 & ~kSse, false},
      {"OS saves no ymm halves", kLeaf1, kLeaf7, kXcr0 & ~kYmm, false},
      {"OS saves no opmask registers", kLeaf1, kLeaf7, kXcr0 & ~kOpmask, false},
      {"OS saves no upper zmm halves", kLeaf1, kLeaf7, kXcr0 & ~kZmmHigh256, false},
      {"OS saves no zmm16-31", kLeaf1, kLeaf7, kXcr0 & ~kHigh16Zmm, false},
      {"OS saves only AVX state", kLeaf1, kLeaf7, 1 | kSse | kYmm, false},
  };
  for (const Case& c : cases) EXPECT_EQ(Avx512Usable(c.leaf1, c.leaf7, c.xcr0), c.usable) << c.what;
}

}  // namespace
