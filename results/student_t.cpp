#include "student_t.h"

#include <algorithm>
#include <cmath>

namespace {

// The continued fraction of the regularised incomplete beta function,
// evaluated by the modified Lentz method.
double BetaFraction(double a, double b, double x) {
  constexpr double kTiny = 1e-300, kEpsilon = 1e-15;
  double c = 1, d = 1 - (a + b) * x / (a + 1);
  if (std::fabs(d) < kTiny) d = kTiny;
  d = 1 / d;
  double h = d;
  for (int m = 1; m <= 300; ++m) {
    const double m2 = 2.0 * m;
    double aa = m * (b - m) * x / ((a - 1 + m2) * (a + m2));
    d = 1 + aa * d;
    if (std::fabs(d) < kTiny) d = kTiny;
    c = 1 + aa / c;
    if (std::fabs(c) < kTiny) c = kTiny;
    d = 1 / d;
    h *= d * c;
    aa = -(a + m) * (a + b + m) * x / ((a + m2) * (a + 1 + m2));
    d = 1 + aa * d;
    if (std::fabs(d) < kTiny) d = kTiny;
    c = 1 + aa / c;
    if (std::fabs(c) < kTiny) c = kTiny;
    d = 1 / d;
    const double step = d * c;
    h *= step;
    if (std::fabs(step - 1) < kEpsilon) break;
  }
  return h;
}

// log(Gamma(a + b) / (Gamma(a) Gamma(b))), the front of I_x(a, b) that does
// not depend on x: a bisection at one a and b works it out once.
double LogBetaFront(double a, double b) {
  return std::lgamma(a + b) - std::lgamma(a) - std::lgamma(b);
}

// I_x(a, b), given LogBetaFront(a, b).
double RegularisedBeta(double a, double b, double x, double logFront) {
  if (x <= 0) return 0;
  if (x >= 1) return 1;
  const double front = std::exp(logFront + a * std::log(x) + b * std::log1p(-x));
  if (x < (a + 1) / (a + b + 2)) return front * BetaFraction(a, b, x) / a;
  return 1 - front * BetaFraction(b, a, 1 - x) / b;
}

// P(|T| >= |t|), given LogBetaFront(df / 2, 0.5).
double TwoSidedP(double t, double df, double logFront) {
  if (!std::isfinite(t)) return 0;
  return RegularisedBeta(df / 2, 0.5, df / (df + t * t), logFront);
}

// Where Newton starts: the normal quantile of the tail (Abramowitz and
// Stegun 26.2.23, to 5e-4) widened for df by the first terms of its
// Cornish-Fisher expansion. From three degrees up it is within a few parts
// in a thousand, so two or three steps finish; below, q = 1 does as well.
double StartingQuantile(double logTail, double df) {
  if (df < 3 || logTail > std::log(0.5)) return 1;
  const double w = std::sqrt(-2 * logTail);
  const double z = w - (2.515517 + w * (0.802853 + w * 0.010328)) /
                           (1 + w * (1.432788 + w * (0.189269 + w * 0.001308)));
  const double z3 = z * z * z;
  return z + (z3 + z) / (4 * df) + (5 * z3 * z * z + 16 * z3 + 3 * z) / (96 * df * df);
}

}  // namespace

double StudentTwoSidedP(double t, double df) {
  return TwoSidedP(t, df, LogBetaFront(df / 2, 0.5));
}

double StudentQuantile(double p, double df) {
  // Newton's method on the log of the upper tail against the log of q: the
  // tail falls as a power of q far out, so it is near a straight line there
  // and a step from q = 1 lands close at any level. A step that leaves the
  // bracket kept so far is a bisection instead.
  const double logTail = std::log(1 - p), logFront = LogBetaFront(df / 2, 0.5);
  const double logDensityFront =
      std::lgamma((df + 1) / 2) - std::lgamma(df / 2) - 0.5 * std::log(df * M_PI);
  double u = std::log(StartingQuantile(logTail, df)), low = -60, high = 60;  // u = log q
  for (int i = 0; i < 200; ++i) {
    const double q = std::exp(u), tail = TwoSidedP(q, df, logFront) / 2;
    const double h = std::log(tail) - logTail;  // falls as u grows
    (h > 0 ? low : high) = u;
    const double density = std::exp(logDensityFront - (df + 1) / 2 * std::log1p(q * q / df));
    double next = u + h * tail / (density * q);
    if (!(next >= low && next <= high)) next = (low + high) / 2;
    // Newton doubles the digits each step: a step this small leaves the
    // next one under P's own rounding.
    if (std::fabs(next - u) < 1e-9) return std::exp(next);
    u = next;
  }
  return std::exp(u);
}
