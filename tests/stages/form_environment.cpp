// Skips a stage test program whose form this processor cannot run (the AVX2
// form without AVX2, the AVX-512 one without AVX-512F and BW, as
// /proc/cpuinfo lists them; the SVE form without SVE), rather than letting it
// die on an illegal instruction. Where the test was registered for one SVE vector
// length (under the emulator), no SVE is a failure: the emulator was not
// given the processor asked for. The RVV form under the emulator must run at
// the vector length that its QEMU_CPU names, for the same reason.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "asked_sve_length.h"
#include "cpu_features.h"
#include "cpuinfo_flags.h"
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
    if (FIRE_KERNEL == FIRE_KERNEL_AVX2 && !CpuinfoOffers("avx2"))
      GTEST_SKIP() << "not run: /proc/cpuinfo lists no avx2 here";
    if (FIRE_KERNEL == FIRE_KERNEL_AVX512 && !CpuinfoOffers("avx512"))
      GTEST_SKIP() << "not run: /proc/cpuinfo lists no avx512f and avx512bw (or no avx2) here";
    if (FIRE_KERNEL == FIRE_KERNEL_SVE && !CpuHasSve()) {
      if (AskedSveBytes() > 0) FAIL() << "no SVE, though a vector length was asked for";
      GTEST_SKIP() << "no SVE here";
    }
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
