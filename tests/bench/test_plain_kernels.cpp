// The benchmark's compiler-vectorised peers must compute what the stages
// compute, or their times mean nothing.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <vector>

#include "aligned_block.h"
#include "cpu_features.h"
#include "fire_reference.h"
#include "plain_kernels.h"
#include "processor_has.h"
#if defined(__x86_64__)
#include "cpuinfo_flags.h"
#include "widening_avx2.h"
#endif

namespace {

// Runs kernels on seeded random heat and compares their output byte for byte with the reference
// models. The spread works in place, so the expected bytes are copied from the buffer before it
// runs. In the first test the zoom then reads that spread buffer, so both stages are checked in
// sequence.
TEST(PlainKernels, MatchTheReferences) {
  struct Form {
    const char* name;
    void (*spread)(uint8_t*);
    void (*zoom)(const uint8_t*, SDL_Surface*);
    bool needsAvx2;
  } forms[] = {{"baseline", SpreadFirePlainBaseline, ZoomFirePlainBaseline, false},
#if defined(__x86_64__)  // 64-bit ARM and RISC-V have the baseline alone
               {"avx2", SpreadFirePlainAvx2, ZoomFirePlainAvx2, true},
#endif
  };
  std::mt19937 random(5);
  for (const Form& form : forms) {
    // Skips one form with continue; GTEST_SKIP would end the whole test.
    if (form.needsAvx2 && !ProcessorHas("avx2")) {
      printf("%s: skipped, no AVX2 here (not among /proc/cpuinfo's flags)\n", form.name);
      continue;
    }
    AlignedBlock buffer(kBufferBytes), pixels(480000);
    for (int i = 0; i < kBufferBytes; ++i) buffer.bytes[i] = uint8_t(random());
    std::vector<uint8_t> expected(buffer.bytes, buffer.bytes + kBufferBytes);
    ReferenceSpread(expected.data(), 40000);
    form.spread(buffer.bytes);
    // Compares the whole buffer, so a write outside the filtered bytes 40000 to 118799 also fails.
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), buffer.bytes)) << form.name;

    std::vector<uint8_t> picture(480000, 0);
    ReferenceZoom(buffer.bytes, picture.data());
    // Only pixels is set; pitch, w and h stay zero, so a zoom form cannot take its row step from
    // them.
    SDL_Surface surface{};
    surface.pixels = pixels.bytes;
    form.zoom(buffer.bytes, &surface);
    EXPECT_TRUE(std::equal(picture.begin(), picture.end(), pixels.bytes)) << form.name;
  }
}

#if defined(__x86_64__)
// The AVX2 Fire of widened inputs, a row of the benchmark beside the form.
TEST(PlainKernels, WideningAvx2FireMatchesTheReference) {
  if (!CpuinfoHasFlag("avx2")) GTEST_SKIP() << "not run: /proc/cpuinfo lists no avx2 here";
  std::mt19937 random(6);
  for (int trial = 0; trial < 8; ++trial) {
    AlignedBlock buffer(kBufferBytes);
    // The filter's weights add up to 8: bytes up to 255 give sums up to 2040, past 8 bits, while
    // 24 keeps them within 192.
    const int top = trial % 2 ? 255 : 24;  // and sums around the rounding steps
    for (int i = 0; i < kBufferBytes; ++i) buffer.bytes[i] = uint8_t(random() % (top + 1));
    std::vector<uint8_t> expected(buffer.bytes, buffer.bytes + kBufferBytes);
    ReferenceSpread(expected.data(), 40000);
    SpreadFireAvx2Widening(buffer.bytes);
    ASSERT_TRUE(std::equal(expected.begin(), expected.end(), buffer.bytes)) << "trial " << trial;
  }
}
#endif

}  // namespace
