#include "cpu_features.h"

#if defined(__x86_64__) || defined(__i386__)

#include <cpuid.h>

#include <cstdint>

bool CpuHasAvx2() {
  unsigned eax, ebx, ecx, edx;
  if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx)) return false;
  const bool osSaves = ecx & bit_OSXSAVE;
  const bool avx = ecx & bit_AVX;
  if (!osSaves || !avx) return false;
  // XCR0 bits 1 and 2: the OS saves the SSE and the upper AVX state.
  uint32_t xcr0Low, xcr0High;
  __asm__("xgetbv" : "=a"(xcr0Low), "=d"(xcr0High) : "c"(0));
  if ((xcr0Low & 0x6) != 0x6) return false;
  if (!__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx)) return false;
  return ebx & bit_AVX2;
}

bool Avx512Usable(uint32_t leaf1Ecx, uint32_t leaf7Ebx, uint64_t xcr0) {
  if (!(leaf1Ecx & bit_OSXSAVE) || !(leaf1Ecx & bit_AVX)) return false;
  // XCR0 bits 1 and 2: SSE and the upper AVX halves; 5 to 7: the opmask
  // registers, the upper halves of zmm0-zmm15 and all of zmm16-zmm31.
  if ((xcr0 & 0xe6) != 0xe6) return false;
  // The AVX-512 forms use 32-byte AVX2 steps too.
  return (leaf7Ebx & bit_AVX2) && (leaf7Ebx & bit_AVX512F) && (leaf7Ebx & bit_AVX512BW);
}

bool CpuHasAvx512() {
  unsigned eax, ebx, ecx, edx;
  if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx)) return false;
  const uint32_t leaf1Ecx = ecx;
  // XGETBV exists only where the OS has turned XSAVE on.
  uint32_t xcr0Low = 0, xcr0High = 0;
  if (leaf1Ecx & bit_OSXSAVE) __asm__("xgetbv" : "=a"(xcr0Low), "=d"(xcr0High) : "c"(0));
  if (!__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx)) return false;
  return Avx512Usable(leaf1Ecx, ebx, (uint64_t(xcr0High) << 32) | xcr0Low);
}

#else

// No other processor has AVX2 or AVX-512: their builds are not made there at all.
bool CpuHasAvx2() { return false; }
bool CpuHasAvx512() { return false; }

#endif

#if defined(__aarch64__)

#include <sys/auxv.h>

#ifndef HWCAP_SVE
#define HWCAP_SVE (1UL << 22)  // the kernel's bit, for C libraries that predate it
#endif

// The kernel sets the bit only when both the processor and the kernel
// support SVE.
bool CpuHasSve() { return (getauxval(AT_HWCAP) & HWCAP_SVE) != 0; }

#else

bool CpuHasSve() { return false; }

#endif

#if defined(__riscv)

#include <sys/auxv.h>

// Bit 'V' - 'A' of AT_HWCAP, as for every single-letter extension; the
// kernel sets it only for the ratified 1.0 extension and only when it saves
// the vector registers itself.
bool CpuHasRvv() { return (getauxval(AT_HWCAP) & (1UL << ('V' - 'A'))) != 0; }

#else

bool CpuHasRvv() { return false; }

#endif
