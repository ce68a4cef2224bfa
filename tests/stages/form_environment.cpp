// Skips a stage test program whose form this processor cannot run (the AVX2
// form without AVX2, the SVE form without SVE), rather than letting it die on
// an illegal instruction; the processor is asked apart from the program's
// own check (support/processor_has.h), and that check must agree. Where the test was registered for one SVE vector
// length (under the emulator), no SVE is a failure: the emulator was not
// given the processor asked for. The RVV form under the emulator must run at
// the vector length that its QEMU_CPU names, for the same reason.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "asked_sve_length.h"
#include "cpu_features.h"
#include "fire_options.h"
#include "processor_has.h"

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
    // Whether the processor has the form's instructions is asked apart from
    // the program's own check, which must then agree.
    if (FIRE_KERNEL == FIRE_KERNEL_AVX2) {
      if (!ProcessorHas("avx2")) GTEST_SKIP() << "no AVX2 here (not among /proc/cpuinfo's flags)";
      ASSERT_TRUE(CpuHasAvx2()) << "the processor has AVX2, the program's check says not";
    }
    if (FIRE_KERNEL == FIRE_KERNEL_SVE) {
      if (!ProcessorHas("sve")) {
        if (AskedSveBytes() > 0) FAIL() << "no SVE, though a vector length was asked for";
        GTEST_SKIP() << "no SVE here (PR_SVE_GET_VL refused)";
      }
      ASSERT_TRUE(CpuHasSve()) << "the processor has SVE, the program's check says not";
    }
#if defined(__riscv)
    if (FIRE_KERNEL != FIRE_KERNEL_RVV) return;
    const char* cpu = getenv("QEMU_CPU");
    if (ProcessorHas("rvv")) {
      ASSERT_TRUE(CpuHasRvv()) << "the processor has V, the program's check says not";
    } else {
      // Under the emulator the processor is chosen for the test: no V is a fault.
      if (cpu) FAIL() << "QEMU_CPU=" << cpu << " has no V";
      GTEST_SKIP() << "no V here (none in /proc/cpuinfo's isa)";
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
