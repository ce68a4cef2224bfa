#include "interval_text.h"

#include <cmath>

#include "text.h"

namespace {

// A value one part in 10^9 off its decimal (0.95 held as 0.9499999...) is
// that decimal, not the one below it.
constexpr double kSlack = 1e-9;

double Scale(int decimals) { return std::pow(10.0, decimals); }

}  // namespace

std::string LowEndText(double value, int decimals) {
  const double s = Scale(decimals);
  return FixedText(std::floor(value * s + kSlack) / s, decimals);
}

std::string HighEndText(double value, int decimals) {
  const double s = Scale(decimals);
  return FixedText(std::ceil(value * s - kSlack) / s, decimals);
}

std::string IntervalText(double low, double high, int decimals, const std::string& between) {
  return LowEndText(low, decimals) + between + HighEndText(high, decimals);
}
