// The SVE vector length that a test was registered for: CTest runs the SVE
// tests under the emulator once per length, with QEMU_CPU set to
// "max,sve-default-vector-length=BYTES", which qemu reads and the test reads
// back. 0 where no length was asked for (a native run, or qemu's default).
#pragma once

#include <cstdlib>
#include <cstring>

inline int AskedSveBytes() {
  const char* cpu = getenv("QEMU_CPU");
  const char* key = "sve-default-vector-length=";
  const char* at = cpu ? strstr(cpu, key) : nullptr;
  return at ? atoi(at + strlen(key)) : 0;
}
