#include "contention_probe.h"

#include <chrono>

int64_t TimeOrStream(int rounds) {
  const auto start = std::chrono::steady_clock::now();
  // Eight independent chains of ORs, four per chain per round: nothing waits
  // on anything but the vector ports, so the rate is theirs alone.
  asm volatile(
      "1:\n\t"
      "por     %%xmm8, %%xmm0\n\t"
      "por     %%xmm8, %%xmm1\n\t"
      "por     %%xmm8, %%xmm2\n\t"
      "por     %%xmm8, %%xmm3\n\t"
      "por     %%xmm8, %%xmm4\n\t"
      "por     %%xmm8, %%xmm5\n\t"
      "por     %%xmm8, %%xmm6\n\t"
      "por     %%xmm8, %%xmm7\n\t"
      "por     %%xmm8, %%xmm0\n\t"
      "por     %%xmm8, %%xmm1\n\t"
      "por     %%xmm8, %%xmm2\n\t"
      "por     %%xmm8, %%xmm3\n\t"
      "por     %%xmm8, %%xmm4\n\t"
      "por     %%xmm8, %%xmm5\n\t"
      "por     %%xmm8, %%xmm6\n\t"
      "por     %%xmm8, %%xmm7\n\t"
      "por     %%xmm8, %%xmm0\n\t"
      "por     %%xmm8, %%xmm1\n\t"
      "por     %%xmm8, %%xmm2\n\t"
      "por     %%xmm8, %%xmm3\n\t"
      "por     %%xmm8, %%xmm4\n\t"
      "por     %%xmm8, %%xmm5\n\t"
      "por     %%xmm8, %%xmm6\n\t"
      "por     %%xmm8, %%xmm7\n\t"
      "por     %%xmm8, %%xmm0\n\t"
      "por     %%xmm8, %%xmm1\n\t"
      "por     %%xmm8, %%xmm2\n\t"
      "por     %%xmm8, %%xmm3\n\t"
      "por     %%xmm8, %%xmm4\n\t"
      "por     %%xmm8, %%xmm5\n\t"
      "por     %%xmm8, %%xmm6\n\t"
      "por     %%xmm8, %%xmm7\n\t"
      "dec     %[rounds]\n\t"
      "jnz     1b\n\t"
      : [rounds] "+r"(rounds)
      :
      : "xmm0", "xmm1", "xmm2", "xmm3", "xmm4", "xmm5", "xmm6", "xmm7", "xmm8", "cc");
  const auto end = std::chrono::steady_clock::now();
  return std::chrono::duration_cast<std::chrono::nanoseconds>(end - start).count();
}

double ProbeSlowdown(ContentionProbe& probe, int rounds) {
  const int64_t ns = TimeOrStream(rounds > 0 ? rounds : 1);
  if (probe.bestNanoseconds == 0 || ns < probe.bestNanoseconds) probe.bestNanoseconds = ns;
  return double(ns) / double(probe.bestNanoseconds);
}

bool ContendedRepetition(double probeBefore, double probeAfter, double wallSeconds,
                         double cpuSeconds) {
  return probeBefore > kContendedSlowdown || probeAfter > kContendedSlowdown ||
         wallSeconds > kWaitedShare * cpuSeconds;
}
