// The Student t quantile: the inverse of the two-sided tail to the tail's
// own precision, over the levels and degrees of freedom the comparisons ask
// for and beyond, and the values of the printed tables.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "student_t.h"

namespace {

TEST(StudentQuantile, InvertsTheTail) {
  std::vector<double> levels = {0.51, 0.6, 0.75, 0.9, 0.95, 0.975, 0.99, 0.995, 0.9995, 1 - 1e-9};
  for (int m = 1; m <= 64; ++m) levels.push_back(1 - 0.05 / m / 2);  // Holm's steps
  std::vector<double> freedoms = {1, 1.5, 2, 3, 4, 5, 7, 8, 9, 15, 30, 100, 999, 1000, 1e5};
  for (double df = 1; df < 40; df += 0.37) freedoms.push_back(df);  // Welch's, not whole
  std::mt19937_64 random(23);
  std::uniform_real_distribution<double> unit(0, 1);
  for (int i = 0; i < 2000; ++i) {
    levels.push_back(1 - 0.025 / double(1 + random() % 100) * (0.5 + unit(random)));
    freedoms.push_back(1 + unit(random) * (i % 4 == 0 ? 2000 : 60));
  }
  for (double p : levels)
    for (size_t k = 0; k < freedoms.size(); k += levels.size() > 200 ? 7 : 1) {
      const double df = freedoms[k], q = StudentQuantile(p, df);
      ASSERT_TRUE(q > 0 && std::isfinite(q)) << "p " << p << " df " << df;
      const double tail = StudentTwoSidedP(q, df) / 2;
      // To the tail's own rounding, which grows with the degrees of freedom.
      EXPECT_NEAR(tail / (1 - p), 1, 1e-11 * (1 + df / 1000)) << "p " << p << " df " << df << ": q " << q;
    }
}

TEST(StudentQuantile, TheTablesValues) {
  struct Case {
    double p, df, q;
  } cases[] = {{0.975, 8, 2.306004}, {0.975, 1, 12.706205}, {0.995, 1, 63.656741},
               {0.975, 2, 4.302653}, {0.9995, 3, 12.923979}, {0.95, 30, 1.697261},
               {0.975, 1000, 1.962339}, {0.9, 5, 1.475884}};
  for (const Case& c : cases) EXPECT_NEAR(StudentQuantile(c.p, c.df), c.q, 1e-6) << c.p << " " << c.df;
}

}  // namespace
