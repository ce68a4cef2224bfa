#include "contention_probe.h"

#include <chrono>

int64_t TimeOrStream(int rounds) {
  const auto start = std::chrono::steady_clock::now();
  // Independent chains of ORs: nothing waits on anything but the vector
  // ports, so the rate is theirs alone. On ARM and RISC-V eight chains, four
  // ORs each per round.
#if defined(__aarch64__)
  asm volatile(
      "1:\n\t"
      "orr     v0.16b, v0.16b, v16.16b\n\t"
      "orr     v1.16b, v1.16b, v16.16b\n\t"
      "orr     v2.16b, v2.16b, v16.16b\n\t"
      "orr     v3.16b, v3.16b, v16.16b\n\t"
      "orr     v4.16b, v4.16b, v16.16b\n\t"
      "orr     v5.16b, v5.16b, v16.16b\n\t"
      "orr     v6.16b, v6.16b, v16.16b\n\t"
      "orr     v7.16b, v7.16b, v16.16b\n\t"
      "orr     v0.16b, v0.16b, v16.16b\n\t"
      "orr     v1.16b, v1.16b, v16.16b\n\t"
      "orr     v2.16b, v2.16b, v16.16b\n\t"
      "orr     v3.16b, v3.16b, v16.16b\n\t"
      "orr     v4.16b, v4.16b, v16.16b\n\t"
      "orr     v5.16b, v5.16b, v16.16b\n\t"
      "orr     v6.16b, v6.16b, v16.16b\n\t"
      "orr     v7.16b, v7.16b, v16.16b\n\t"
      "orr     v0.16b, v0.16b, v16.16b\n\t"
      "orr     v1.16b, v1.16b, v16.16b\n\t"
      "orr     v2.16b, v2.16b, v16.16b\n\t"
      "orr     v3.16b, v3.16b, v16.16b\n\t"
      "orr     v4.16b, v4.16b, v16.16b\n\t"
      "orr     v5.16b, v5.16b, v16.16b\n\t"
      "orr     v6.16b, v6.16b, v16.16b\n\t"
      "orr     v7.16b, v7.16b, v16.16b\n\t"
      "orr     v0.16b, v0.16b, v16.16b\n\t"
      "orr     v1.16b, v1.16b, v16.16b\n\t"
      "orr     v2.16b, v2.16b, v16.16b\n\t"
      "orr     v3.16b, v3.16b, v16.16b\n\t"
      "orr     v4.16b, v4.16b, v16.16b\n\t"
      "orr     v5.16b, v5.16b, v16.16b\n\t"
      "orr     v6.16b, v6.16b, v16.16b\n\t"
      "orr     v7.16b, v7.16b, v16.16b\n\t"
      "subs    %w[rounds], %w[rounds], #1\n\t"
      "b.ne    1b\n\t"
      : [rounds] "+r"(rounds)
      :
      : "v0", "v1", "v2", "v3", "v4", "v5", "v6", "v7", "v16", "cc");
#elif defined(__riscv)
  // Integer ORs: the vector unit is not there on every RISC-V processor.
  asm volatile(
      "1:\n\t"
      "or      t0, t0, a7\n\t"
      "or      t1, t1, a7\n\t"
      "or      t2, t2, a7\n\t"
      "or      t3, t3, a7\n\t"
      "or      t4, t4, a7\n\t"
      "or      t5, t5, a7\n\t"
      "or      t6, t6, a7\n\t"
      "or      a6, a6, a7\n\t"
      "or      t0, t0, a7\n\t"
      "or      t1, t1, a7\n\t"
      "or      t2, t2, a7\n\t"
      "or      t3, t3, a7\n\t"
      "or      t4, t4, a7\n\t"
      "or      t5, t5, a7\n\t"
      "or      t6, t6, a7\n\t"
      "or      a6, a6, a7\n\t"
      "or      t0, t0, a7\n\t"
      "or      t1, t1, a7\n\t"
      "or      t2, t2, a7\n\t"
      "or      t3, t3, a7\n\t"
      "or      t4, t4, a7\n\t"
      "or      t5, t5, a7\n\t"
      "or      t6, t6, a7\n\t"
      "or      a6, a6, a7\n\t"
      "or      t0, t0, a7\n\t"
      "or      t1, t1, a7\n\t"
      "or      t2, t2, a7\n\t"
      "or      t3, t3, a7\n\t"
      "or      t4, t4, a7\n\t"
      "or      t5, t5, a7\n\t"
      "or      t6, t6, a7\n\t"
      "or      a6, a6, a7\n\t"
      "addi    %[rounds], %[rounds], -1\n\t"
      "bnez    %[rounds], 1b\n\t"
      : [rounds] "+r"(rounds)
      :
      : "t0", "t1", "t2", "t3", "t4", "t5", "t6", "a6", "a7");
#else
  // Fifteen chains, as many as the sixteen registers hold beside the one ORed
  // in, two ORs each per round: a chain's ORs wait on each other, and with a
  // latency of two cycles (Zen 5) eight chains could keep only four ORs a
  // cycle in flight, so the stream measured the latency instead of the ports.
  // Fifteen keep four ports busy up to a latency of three cycles.
  asm volatile(
      "1:\n\t"
      "por     %%xmm15, %%xmm0\n\t"
      "por     %%xmm15, %%xmm1\n\t"
      "por     %%xmm15, %%xmm2\n\t"
      "por     %%xmm15, %%xmm3\n\t"
      "por     %%xmm15, %%xmm4\n\t"
      "por     %%xmm15, %%xmm5\n\t"
      "por     %%xmm15, %%xmm6\n\t"
      "por     %%xmm15, %%xmm7\n\t"
      "por     %%xmm15, %%xmm8\n\t"
      "por     %%xmm15, %%xmm9\n\t"
      "por     %%xmm15, %%xmm10\n\t"
      "por     %%xmm15, %%xmm11\n\t"
      "por     %%xmm15, %%xmm12\n\t"
      "por     %%xmm15, %%xmm13\n\t"
      "por     %%xmm15, %%xmm14\n\t"
      "por     %%xmm15, %%xmm0\n\t"
      "por     %%xmm15, %%xmm1\n\t"
      "por     %%xmm15, %%xmm2\n\t"
      "por     %%xmm15, %%xmm3\n\t"
      "por     %%xmm15, %%xmm4\n\t"
      "por     %%xmm15, %%xmm5\n\t"
      "por     %%xmm15, %%xmm6\n\t"
      "por     %%xmm15, %%xmm7\n\t"
      "por     %%xmm15, %%xmm8\n\t"
      "por     %%xmm15, %%xmm9\n\t"
      "por     %%xmm15, %%xmm10\n\t"
      "por     %%xmm15, %%xmm11\n\t"
      "por     %%xmm15, %%xmm12\n\t"
      "por     %%xmm15, %%xmm13\n\t"
      "por     %%xmm15, %%xmm14\n\t"
      "dec     %[rounds]\n\t"
      "jnz     1b\n\t"
      : [rounds] "+r"(rounds)
      :
      : "xmm0", "xmm1", "xmm2", "xmm3", "xmm4", "xmm5", "xmm6", "xmm7", "xmm8", "xmm9",
        "xmm10", "xmm11", "xmm12", "xmm13", "xmm14", "xmm15", "cc");
#endif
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

RepetitionMarks MarkRepetition(double probeBefore, double probeAfter, double wallSeconds,
                               double cpuSeconds) {
  RepetitionMarks marks;
  marks.probe = probeBefore > probeAfter ? probeBefore : probeAfter;
  marks.contended = ContendedRepetition(probeBefore, probeAfter, wallSeconds, cpuSeconds);
  return marks;
}

#if defined(__x86_64__)
int64_t TimeOrChain(int rounds) {
  if (rounds < 1) rounds = 1;
  const auto start = std::chrono::steady_clock::now();
  // One chain: each OR waits for the one before it.
  asm volatile(
      "1:\n\t"
      ".rept   30\n\t"
      "por     %%xmm1, %%xmm0\n\t"
      ".endr\n\t"
      "dec     %[rounds]\n\t"
      "jnz     1b\n\t"
      : [rounds] "+r"(rounds)
      :
      : "xmm0", "xmm1", "cc");
  const auto end = std::chrono::steady_clock::now();
  return std::chrono::duration_cast<std::chrono::nanoseconds>(end - start).count();
}
#endif
