// Skips a stage test program whose form this processor cannot run (the AVX2
// form without AVX2), rather than letting it die on an illegal instruction.
// The RVV form under the emulator must run at the vector length that its
// QEMU_CPU names: a test registered for a length that it does not run at
// would prove nothing about that length.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "cpu_features.h"
#include "fire_options.h"

namespace {

#if defined(__riscv)
// The vector registers' length in bits (the vlenb register holds bytes).
long VectorBits() {
  long bytes;
  __asm__(".option push\n\t"
          ".option arch, +v\n\t"
          "csrr %[bytes], vlenb\n\t"
          ".option pop"
          : [bytes] "=r"(bytes));
  return bytes * 8;
}
#endif

class FormEnvironment : public testing::Environment {
 public:
  void SetUp() override {
    if (FIRE_KERNEL == FIRE_KERNEL_AVX2 && !CpuHasAvx2()) GTEST_SKIP() << "no AVX2 here";
#if defined(__riscv)
    if (FIRE_KERNEL != FIRE_KERNEL_RVV) return;
    const char* cpu = getenv("QEMU_CPU");
    if (!CpuHasRvv()) {
      // Under the emulator the processor is chosen for the test: no V is a fault.
      if (cpu) FAIL() << "QEMU_CPU=" << cpu << " has no V";
      GTEST_SKIP() << "no V here";
    }
    const char* vlen = cpu ? strstr(cpu, "vlen=") : nullptr;
    if (vlen) {
      ASSERT_EQ(VectorBits(), atol(vlen + 5)) << "QEMU_CPU=" << cpu;
    }
    printf("vector length: %ld bits\n", VectorBits());
#endif
  }
};

testing::Environment* const formEnvironment =
    testing::AddGlobalTestEnvironment(new FormEnvironment);

}  // namespace
