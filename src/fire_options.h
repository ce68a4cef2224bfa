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

#define FIRE_HEADER_COUNT 1
#define FIRE_HEADER_PERCENT 2
