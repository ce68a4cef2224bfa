// The build options' spelled values. Each deliverable's build sets FIRE_KERNEL,
// FIRE_PRESENT, FIRE_SOURCES and FIRE_HEADER; the sources compare against these.
#pragma once

#define FIRE_KERNEL_SCALAR 1
#define FIRE_KERNEL_MMX 2
#define FIRE_KERNEL_SSE2 3
#define FIRE_KERNEL_AVX2 4
#define FIRE_KERNEL_NEON 5  // 64-bit ARM
#define FIRE_KERNEL_SVE 6   // 64-bit ARM, any vector length
#define FIRE_KERNEL_RVV 7   // 64-bit RISC-V
#define FIRE_KERNEL_AVX512 8
// The compiler's forms: the plain stage code built with the vectoriser on for
// a set. Their stage objects are built as FIRE_KERNEL_SCALAR; these values are
// what the program and the tests around them see.
#define FIRE_KERNEL_AUTO_SSE2 9
#define FIRE_KERNEL_AUTO_AVX2 10
#define FIRE_KERNEL_AUTO_AVX512 11
#define FIRE_KERNEL_AUTO_NEON 12    // 64-bit ARM
#define FIRE_KERNEL_AUTO_SVE 13     // 64-bit ARM, any vector length
#define FIRE_KERNEL_AUTO_RVV 14     // 64-bit RISC-V

#define FIRE_HEADER_COUNT 1
#define FIRE_HEADER_PERCENT 2
