// Skips a stage test program whose form this processor cannot run (the AVX2
// form without AVX2, the SVE form without SVE), rather than letting it die on
// an illegal instruction. Where the test was registered for one SVE vector
// length (under the emulator), no SVE is a failure: the emulator was not
// given the processor asked for.
#include <gtest/gtest.h>

#include "asked_sve_length.h"

#include "cpu_features.h"
#include "fire_options.h"

namespace {

class FormEnvironment : public testing::Environment {
 public:
  void SetUp() override {
    if (FIRE_KERNEL == FIRE_KERNEL_AVX2 && !CpuHasAvx2()) GTEST_SKIP() << "no AVX2 here";
    if (FIRE_KERNEL == FIRE_KERNEL_SVE && !CpuHasSve()) {
      if (AskedSveBytes() > 0) FAIL() << "no SVE, though a vector length was asked for";
      GTEST_SKIP() << "no SVE here";
    }
  }
};

testing::Environment* const formEnvironment =
    testing::AddGlobalTestEnvironment(new FormEnvironment);

}  // namespace
