// Skips a stage test program whose form this processor cannot run (the AVX2
// form without AVX2, the AVX-512 one without AVX-512F and BW, as
// /proc/cpuinfo lists them; the SVE form without SVE, as the kernel answers
// PR_SVE_GET_VL), rather than letting it die on an illegal instruction. The
// processor is asked apart from the program's own check, which must then
// agree. Where the test was registered for one SVE vector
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

// The set each form needs, the hand-written one's and the compiler's alike.
constexpr bool kAvx2 = FIRE_KERNEL == FIRE_KERNEL_AVX2 || FIRE_KERNEL == FIRE_KERNEL_AUTO_AVX2;
constexpr bool kAvx512 =
    FIRE_KERNEL == FIRE_KERNEL_AVX512 || FIRE_KERNEL == FIRE_KERNEL_AUTO_AVX512;
constexpr bool kSve = FIRE_KERNEL == FIRE_KERNEL_SVE || FIRE_KERNEL == FIRE_KERNEL_AUTO_SVE;
#if defined(__riscv)
constexpr bool kRvv = FIRE_KERNEL == FIRE_KERNEL_RVV || FIRE_KERNEL == FIRE_KERNEL_AUTO_RVV;
#endif

class FormEnvironment : public testing::Environment {
 public:
  void SetUp() override {
    if (kAvx2 && !CpuinfoOffers("avx2"))
      GTEST_SKIP() << "not run: /proc/cpuinfo lists no avx2 here";
    if (kAvx512 && !CpuinfoOffers("avx512"))
      GTEST_SKIP() << "not run: /proc/cpuinfo lists no avx512f and avx512bw (or no avx2) here";
    if (kAvx2) {
      ASSERT_TRUE(CpuHasAvx2()) << "the processor has AVX2, the program's check says not";
    }
    if (kAvx512) {
      ASSERT_TRUE(CpuHasAvx512()) << "the processor has AVX-512F and BW, the program's check says not";
    }
    if (kSve) {
      if (!ProcessorHas("sve")) {
        if (AskedSveBytes() > 0) FAIL() << "no SVE, though a vector length was asked for";
        GTEST_SKIP() << "no SVE here (PR_SVE_GET_VL refused)";
      }
      ASSERT_TRUE(CpuHasSve()) << "the processor has SVE, the program's check says not";
    }
#if defined(__riscv)
    if (!kRvv) return;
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
