/*
 * Builds the table of stage forms once, at the first call, with the architecture macros choosing
 * the packed entries; being static and constant, it lets callers keep pointers to its entries.
 */
#include "kernel_forms.h"

#include "fire_stages.h"

const std::vector<KernelForm>& KernelForms() {
  static const std::vector<KernelForm> forms = {
      {"scalar", "-", SpreadFireScalar, ZoomFireScalar},
#if defined(__aarch64__)
      {"neon", "-", SpreadFireNeon, ZoomFireNeon},
      {"sve", "sve", SpreadFireSve, ZoomFireSve},
#elif defined(__riscv)
      {"rvv", "rvv", SpreadFireRvv, ZoomFireRvv},
#else
      {"mmx", "-", SpreadFireMmx, ZoomFireMmx},
      {"sse2", "-", SpreadFireSse2, ZoomFireSse2},
      {"avx2", "avx2", SpreadFireAvx2, ZoomFireAvx2},
      {"avx512", "avx512", SpreadFireAvx512, ZoomFireAvx512},
#endif
  };
  return forms;
}
