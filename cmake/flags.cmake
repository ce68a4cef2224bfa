# Which stage forms this processor gets, and the flags of every target.
#
# Optimised, no debug information, the processor's baseline and nothing
# newer: on x86-64 its baseline with SSE2, on 64-bit ARM ARMv8-A, whose NEON
# every such processor has, on 64-bit RISC-V RV64GC (the V extension only
# inside the RVV forms' asm blocks). The optimisation flags are the ones the figures in
# the docs were measured with; -DEMBERLUX_FLAGS=... changes them for a release
# build (CMAKE_CXX_FLAGS_RELEASE is replaced by them, and said so if set).
set(EMBERLUX_FLAGS "-O2 -DNDEBUG" CACHE STRING
  "Optimisation flags of a release build (the measured ones by default)")
if(DEFINED CACHE{CMAKE_CXX_FLAGS_RELEASE}
   AND NOT "$CACHE{CMAKE_CXX_FLAGS_RELEASE}" STREQUAL "-O3 -DNDEBUG"
   AND NOT "$CACHE{CMAKE_CXX_FLAGS_RELEASE}" STREQUAL "${EMBERLUX_FLAGS}")
  message(NOTICE "Emberlux: CMAKE_CXX_FLAGS_RELEASE (\"$CACHE{CMAKE_CXX_FLAGS_RELEASE}\") is not "
    "used; a release build takes EMBERLUX_FLAGS (\"${EMBERLUX_FLAGS}\"): set -DEMBERLUX_FLAGS=... instead")
endif()
set(CMAKE_CXX_FLAGS_RELEASE "${EMBERLUX_FLAGS}")

# Each processor gets its own set of stage forms, and builds nothing else.
set(EMBERLUX_X86_64 OFF)
set(EMBERLUX_ARM64 OFF)
set(EMBERLUX_RISCV64 OFF)
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$")
  set(EMBERLUX_X86_64 ON)
  set(EMBERLUX_KERNELS scalar mmx sse2 avx2 avx512 auto-sse2 auto-avx2 auto-avx512)
  set(EMBERLUX_TARGET_FLAGS -march=x86-64 -mtune=generic)
elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^(aarch64|arm64|ARM64)$")
  set(EMBERLUX_ARM64 ON)
  # SVE's instructions are enabled inside its forms' own asm blocks alone:
  # -march=...+sve on a whole target would let the compiler vectorise plain
  # loops with SVE, which dies on a processor that has NEON only. The
  # compiler's SVE form gets +sve on its own stage library, nothing else.
  set(EMBERLUX_KERNELS scalar neon sve auto-neon auto-sve)
  set(EMBERLUX_TARGET_FLAGS -march=armv8-a -mtune=generic)
elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^(riscv64|RISCV64)$")
  set(EMBERLUX_RISCV64 ON)
  set(EMBERLUX_KERNELS scalar rvv auto-rvv)
  set(EMBERLUX_TARGET_FLAGS -march=rv64gc -mabi=lp64d)
else()
  message(FATAL_ERROR "Emberlux builds for x86-64, 64-bit ARM and 64-bit RISC-V, "
    "not for ${CMAKE_SYSTEM_PROCESSOR}")
endif()
set(EMBERLUX_WARNING_FLAGS -Wall -Wextra)

# Every target of the project links this: warnings, the processor's baseline,
# and the sanitizers where asked for.
add_library(emberlux_flags INTERFACE)
target_compile_options(emberlux_flags INTERFACE ${EMBERLUX_WARNING_FLAGS} ${EMBERLUX_TARGET_FLAGS})

# AddressSanitizer and UndefinedBehaviorSanitizer over everything, for the
# tests (scripts/test builds this in out/sanitize). Any report stops the run.
option(EMBERLUX_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
set(EMBERLUX_SANITIZE_FLAGS "")
if(EMBERLUX_SANITIZE)
  set(EMBERLUX_SANITIZE_FLAGS
    -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_compile_options(emberlux_flags INTERFACE ${EMBERLUX_SANITIZE_FLAGS})
  target_link_options(emberlux_flags INTERFACE -fsanitize=address,undefined)
endif()
