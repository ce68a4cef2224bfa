// Skips a stage test program whose form this processor cannot run (the AVX2
// form without AVX2), rather than letting it die on an illegal instruction.
#include <gtest/gtest.h>

#include "cpu_features.h"
#include "fire_options.h"

namespace {

class FormEnvironment : public testing::Environment {
 public:
  void SetUp() override {
    if (FIRE_KERNEL == FIRE_KERNEL_AVX2 && !CpuHasAvx2()) GTEST_SKIP() << "no AVX2 here";
  }
};

testing::Environment* const formEnvironment =
    testing::AddGlobalTestEnvironment(new FormEnvironment);

}  // namespace
