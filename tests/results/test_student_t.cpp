// The Student t quantile, which skips working out P where the side is
// already sure and keeps what it found, against the plain bisection that
// works out P at every step: the very same number, to the bit, over the
// levels and degrees of freedom the comparisons ask for and beyond.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "student_t.h"

namespace {

// The bisection on P(|T| >= q) with P worked out at every step.
double PlainQuantile(double p, double df) {
  const double tail = 2 * (1 - p);
  double low = 0, high = 1;
  while (StudentTwoSidedP(high, df) > tail && high < 1e12) high *= 2;
  for (int i = 0; i < 200 && high - low > 1e-12 * high; ++i) {
    const double mid = (low + high) / 2;
    (StudentTwoSidedP(mid, df) > tail ? low : high) = mid;
  }
  return (low + high) / 2;
}

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(StudentQuantile, TheSameAsThePlainBisectionToTheBit) {
  std::vector<double> levels = {0.51, 0.6, 0.75, 0.9, 0.95, 0.975, 0.99, 0.995, 0.9995, 1 - 1e-9};
  for (int m = 1; m <= 64; ++m) levels.push_back(1 - 0.05 / m / 2);  // Holm's steps
  std::vector<double> freedoms = {1, 1.5, 2, 3, 4, 5, 7, 8, 9, 15, 30, 100, 999, 1000, 1e5};
  for (double df = 1; df < 40; df += 0.37) freedoms.push_back(df);  // Welch's, not whole
  for (double p : levels)
    for (double df : freedoms) {
      const double want = PlainQuantile(p, df);
      for (int twice = 0; twice < 2; ++twice) {  // worked out, then as kept
        const double got = StudentQuantile(p, df);
        ASSERT_TRUE(SameBits(got, want)) << "p " << p << " df " << df << ": " << got << " against "
                                         << want;
      }
    }
  // Seeded levels and degrees as many comparisons ask for them, in the
  // tails where the side is taken as sure closest to the tail sought.
  std::mt19937_64 random(23);
  std::uniform_real_distribution<double> unit(0, 1);
  for (int i = 0; i < 5000; ++i) {
    const double df = 1 + unit(random) * (i % 4 == 0 ? 2000 : 60);
    const double p = 1 - 0.025 / double(1 + random() % 100) * (0.5 + unit(random));
    ASSERT_TRUE(SameBits(StudentQuantile(p, df), PlainQuantile(p, df))) << "p " << p << " df " << df;
  }
  // The known value: the 97.5% point of t with 8 degrees of freedom.
  EXPECT_NEAR(StudentQuantile(0.975, 8), 2.306004, 1e-6);
}

}  // namespace
