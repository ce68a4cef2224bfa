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

namespace {

// The most decimals added to keep an end off the boundary.
constexpr int kMostAdded = 2;

std::string EndText(double value, int decimals, bool high, double boundary) {
  auto text = [&](int d) { return high ? HighEndText(value, d) : LowEndText(value, d); };
  int d = decimals;
  std::string shown = text(d);
  while (d < decimals + kMostAdded && value != boundary && shown == FixedText(boundary, d))
    shown = text(++d);
  return shown;
}

}  // namespace

std::string IntervalText(double low, double high, int decimals, const std::string& between,
                         double boundary) {
  return EndText(low, decimals, false, boundary) + between +
         EndText(high, decimals, true, boundary);
}
