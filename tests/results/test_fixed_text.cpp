// The fixed-decimal and significant-digit writers against printf itself: the CSV and the comparison
// tables must not change by a byte, so every value is checked to the
// character, the ties and the edges by name and millions of seeded values
// besides.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "text.h"

namespace {

std::string Printf(double value, int decimals) {
  char text[512];
  snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

std::string PrintfG(double value, int digits) {
  char text[512];
  snprintf(text, sizeof text, "%.*g", digits, value);
  return text;
}

double Next(double v, int steps) {
  for (int i = 0; i < steps; ++i) v = std::nextafter(v, HUGE_VAL);
  for (int i = 0; i > steps; --i) v = std::nextafter(v, -HUGE_VAL);
  return v;
}

TEST(FixedText, EdgesAsPrintfWritesThem) {
  const double inf = std::numeric_limits<double>::infinity();
  const double edges[] = {
      0.0, -0.0, 0.5, 1.5, 2.5, -2.5, 0.125, 0.375, -0.125, 0.0625, 1.0625,  // exact ties: to even
      0.005, 1.005, 2.675, 0.045, 1.115, 9.995, 99.995, 0.0005, 1.0005,      // near ties, not exact
      -0.001, -0.004, -0.005, -0.006,  // rounding to a negative zero
      0.995, 9.5, 99.5, 999.9999, 0.9999999, 1e-9, 5e-324, 2.2250738585072014e-308,
      1e15, 1e16 + 2, 1e22, 1e23, 9007199254740993.0, 1e39, 1e40, 1e41, 1e300, -1e300,
      std::numeric_limits<double>::max(), -std::numeric_limits<double>::max(), inf, -inf,
      std::nan(""), -std::nan("")};
  for (double v : edges)
    for (int decimals = 0; decimals <= 9; ++decimals) {
      SCOPED_TRACE(Printf(v, 17) + " to " + std::to_string(decimals) + " decimals");
      EXPECT_EQ(FixedText(v, decimals), Printf(v, decimals));
      if (decimals > 0) {
        EXPECT_EQ(SignificantText(v, decimals), PrintfG(v, decimals));
      }
    }
  // p-values: where %g turns to an exponent, and its ties
  for (double v : {1e-4, 9.995e-5, 9.9949e-5, 1e-5, 0.000123456, 0.0001235, 999.5, 1000.0, 1e5,
                   123456.0, 0.9995, 0.99949, 1.0, 0.05, 0.125, 0.0625, 1e-300})
    for (int digits = 1; digits <= 17; ++digits)
      EXPECT_EQ(SignificantText(v, digits), PrintfG(v, digits)) << Printf(v, 20) << " " << digits;
}

TEST(FixedText, AppendsToWhatIsThere) {
  std::string out = "x=";
  AppendFixed(out, 2.345, 2);
  AppendFixed(out, -1.0 / 3, 3);
  EXPECT_EQ(out, "x=" + Printf(2.345, 2) + Printf(-1.0 / 3, 3));
}

// Seeded: figures of the size a run has (seconds, rates, shares), each next
// to a tie of its decimals and a few steps off it, and doubles of any digits.
TEST(FixedText, MillionsOfSeededValuesAsPrintf) {
  std::mt19937_64 random(20261226);
  std::uniform_real_distribution<double> figure(0, 2000);
  std::uniform_int_distribution<int> step(-3, 3);
  long mismatches = 0;
  for (int i = 0; i < 3000000 && mismatches < 20; ++i) {
    const int decimals = i % 5;
    double v;
    switch (i % 3) {
      case 0: v = i % 5 ? figure(random) : std::ldexp(figure(random), -int(i % 60)); break;
      case 1: {  // a tie of `decimals`, or a few ulps from it
        const double unit = std::pow(10.0, -decimals);
        v = Next((std::floor(figure(random) / unit) + 0.5) * unit, step(random));
        break;
      }
      default: {  // any mantissa, from 2^-40 to 2^140 (printf writes longer ones itself)
        const uint64_t bits = (random() & ((uint64_t(1) << 52) - 1)) |
                              uint64_t(1023 - 40 + int(random() % 180)) << 52;
        std::memcpy(&v, &bits, sizeof v);
      }
    }
    if (i % 2) v = -v;
    const std::string got = FixedText(v, decimals) + " " + SignificantText(v, decimals + 1);
    const std::string want = Printf(v, decimals) + " " + PrintfG(v, decimals + 1);
    if (got != want) {
      ++mismatches;
      ADD_FAILURE() << Printf(v, 17) << " to " << decimals << ": " << got << ", printf " << want;
    }
  }
  EXPECT_EQ(mismatches, 0);
}

}  // namespace
