/*
 * Times loops of dependent instructions and divides the fastest timing by its million links, since
 * interruptions can only lengthen a run. CyclesPerImul needs the result of NanosecondsPerCycle to
 * turn its own time into cycles. On processors other than x86-64 both return 0.
 */
#include "cycle_time.h"

#include <chrono>
#include <cstdint>

#if defined(__x86_64__)

namespace {

constexpr int kRounds = 100000;  // of 10 links: a million, about 0.3 ms

// Nanoseconds of kRounds rounds of ten dependent adds (or multiplies).
template <bool multiply>
double TimeChain() {
  // The assembly counts rounds down to zero, hence a variable and not the constant.
  uint64_t value = 1, rounds = kRounds;
  const auto start = std::chrono::steady_clock::now();
  if (multiply)
    __asm__ volatile(
        "1:\n\t"
        ".rept   10\n\t"
        "imul    %[value], %[value]\n\t"
        ".endr\n\t"
        "dec     %[rounds]\n\t"
        "jnz     1b\n\t"
        : [value] "+r"(value), [rounds] "+r"(rounds)
        :
        : "cc");
  else
    __asm__ volatile(
        "1:\n\t"
        ".rept   10\n\t"
        "add     %[value], %[value]\n\t"
        ".endr\n\t"
        "dec     %[rounds]\n\t"
        "jnz     1b\n\t"
        : [value] "+r"(value), [rounds] "+r"(rounds)
        :
        : "cc");
  const auto end = std::chrono::steady_clock::now();
  return double(std::chrono::duration_cast<std::chrono::nanoseconds>(end - start).count());
}

template <bool multiply>
double LeastOf(int timings) {
  // The first timing seeds the minimum, so no artificial starting value is needed.
  double least = TimeChain<multiply>();
  for (int i = 1; i < timings; ++i) {
    const double t = TimeChain<multiply>();
    least = t < least ? t : least;
  }
  return least;
}

}  // namespace

// For example, a least time of 300000 ns over 1000000 adds gives 0.3 ns a cycle.
double NanosecondsPerCycle() { return LeastOf<false>(20) / (10.0 * kRounds); }

double CyclesPerImul(double nanosecondsPerCycle) {
  // Zero means no cycle is known, and dividing by it would give infinity.
  if (nanosecondsPerCycle <= 0) return 0;
  return LeastOf<true>(20) / (10.0 * kRounds) / nanosecondsPerCycle;
}

#else

// No chain of known cycles is timed on the other processors.
double NanosecondsPerCycle() { return 0; }
double CyclesPerImul(double) { return 0; }

#endif
