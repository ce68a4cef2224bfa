// A short stream of independent vector ORs whose speed on an idle core is
// known (four per cycle on the processors here), timed on the wall clock.
// Its chains must be enough for the ORs' latency, or the stream measures the
// latency rather than the ports.
// Run before and after a measurement, it tells a CPU that is shared, with
// another tenant's thread on the same physical core or with another
// runnable thread on the same CPU, from one that is not: either slows the
// stream down, while a clock calibration notices nothing.
#pragma once

#include <cstdint>

// A probe this many times slower than the best one seen marks the CPU as
// contended. A busy sibling thread on the core halves the ORs' rate; on an
// idle core nine probes in ten are within 5% of the best and hardly any
// beyond 15%. Measured here, repetitions whose probe came out 1.2 times its
// best ran their kernels a median 1.18 times slower than their fastest.
constexpr double kContendedSlowdown = 1.15;

// About half a millisecond of ORs on an idle core, short beside a repetition.
constexpr int kProbeRounds = 200000;

// A repetition whose wall time exceeds its CPU time by this much waited for
// its CPU (another runnable thread there) during the measurement.
constexpr double kWaitedShare = 1.05;

struct ContentionProbe {
  int64_t bestNanoseconds = 0;  // 0: no probe yet
};

// The ORs of one probe round: 32 on ARM and RISC-V (eight chains of four),
// 30 on x86-64 (fifteen chains of two).
#if defined(__x86_64__)
constexpr int kProbeOrsPerRound = 30;
constexpr int kProbeChains = 15;
#else
constexpr int kProbeOrsPerRound = 32;
constexpr int kProbeChains = 8;
#endif

// Nanoseconds of wall time for `rounds` rounds of kProbeOrsPerRound ORs.
int64_t TimeOrStream(int rounds);

#if defined(__x86_64__)
// Nanoseconds of wall time for `rounds` rounds of kProbeOrsPerRound ORs in a
// single chain: the latency of one OR, beside which the probe's chains must
// be many enough that the ports, not the latency, bound the probe.
int64_t TimeOrChain(int rounds);
#endif

// Runs one probe, keeps the best time, and returns this probe's time over the
// best one (1.0 for the best itself).
double ProbeSlowdown(ContentionProbe& probe, int rounds = kProbeRounds);

// Whether a repetition ran on a contended CPU: either probe around it over
// kContendedSlowdown, or its wall time over kWaitedShare times its CPU time.
bool ContendedRepetition(double probeBefore, double probeAfter, double wallSeconds,
                         double cpuSeconds);

// What a repetition records: the slower of its two probes (the one that can
// say it was contended) and whether it was.
struct RepetitionMarks {
  double probe = 0;
  bool contended = false;
};
RepetitionMarks MarkRepetition(double probeBefore, double probeAfter, double wallSeconds,
                               double cpuSeconds);
