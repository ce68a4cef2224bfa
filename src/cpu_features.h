// What the processor and the operating system offer, for the builds that
// need more than the x86-64 baseline.
#pragma once

// True when the processor has AVX2 and the operating system saves the 32-byte
// registers across context switches.
bool CpuHasAvx2();

// True when the processor has AVX2, AVX-512F and AVX-512BW and the operating
// system saves the opmask registers and all 64 bytes of the 32 vector
// registers across context switches.
bool CpuHasAvx512();

#if defined(__x86_64__) || defined(__i386__)
#include <cstdint>

// CpuHasAvx512's answer from what the processor and the OS report: ECX of
// CPUID leaf 1 (OSXSAVE, AVX), EBX of leaf 7 (AVX2, AVX-512F, AVX-512BW) and
// XCR0 as XGETBV reads it.
bool Avx512Usable(uint32_t leaf1Ecx, uint32_t leaf7Ebx, uint64_t xcr0);
#endif

// True when the processor has SVE (scalable vectors, on 64-bit ARM) and the
// kernel lets programs use it.
bool CpuHasSve();

// True when this processor can run a build that needs `needs`, as the list of
// builds names it: "-" (or "") for nothing beyond the baseline, "avx2",
// "avx512", "sve", "rvv". An unknown name is never offered.
bool CpuOffers(const char* needs);

// True when the processor has the RISC-V vector extension 1.0 (V) and the
// kernel lets programs use it.
bool CpuHasRvv();
