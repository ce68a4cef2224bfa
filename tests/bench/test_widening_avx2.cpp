// The benchmark's row of the AVX2 Fire as it was before VPMADDUBSW must
// compute what the stage computes, or its time means nothing. (The compiler's
// forms, its other rows beside the hand-written ones, are the builds' own
// stage libraries, tested with every form in tests/stages.)
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "aligned_block.h"
#include "cpuinfo_flags.h"
#include "fire_reference.h"
#include "widening_avx2.h"

namespace {

// The AVX2 Fire of widened inputs, a row of the benchmark beside the form.
TEST(WideningAvx2, FireMatchesTheReference) {
  if (!CpuinfoHasFlag("avx2")) GTEST_SKIP() << "not run: /proc/cpuinfo lists no avx2 here";
  std::mt19937 random(6);
  for (int trial = 0; trial < 8; ++trial) {
    AlignedBlock buffer(kBufferBytes);
    const int top = trial % 2 ? 255 : 24;  // and sums around the rounding steps
    for (int i = 0; i < kBufferBytes; ++i) buffer.bytes[i] = uint8_t(random() % (top + 1));
    std::vector<uint8_t> expected(buffer.bytes, buffer.bytes + kBufferBytes);
    ReferenceSpread(expected.data(), 40000);
    SpreadFireAvx2Widening(buffer.bytes);
    ASSERT_TRUE(std::equal(expected.begin(), expected.end(), buffer.bytes)) << "trial " << trial;
  }
}

}  // namespace
