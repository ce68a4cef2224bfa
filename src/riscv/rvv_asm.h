// What the RISC-V vector forms' asm blocks share. The V instructions are
// enabled inside each block only (.option arch, +v), so the rest of the
// program is plain RV64GC and runs on a processor without V.
#pragma once

// The vector registers that a block uses, for its clobber list. GCC 13 and
// later know them and need them listed; GCC 12 knows no vector registers and
// rejects their names (it never uses them itself, having no V support).
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ < 13
#define FIRE_RVV_CLOBBERS(...)
#else
#define FIRE_RVV_CLOBBERS(...) __VA_ARGS__,
#endif
