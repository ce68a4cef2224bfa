#include "student_t.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <unordered_map>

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

}  // namespace

double StudentTwoSidedP(double t, double df) {
  return TwoSidedP(t, df, LogBetaFront(df / 2, 0.5));
}

namespace {

// How far from the tail sought a P must be, relatively, for its side to be
// sure: far more than P's rounding can move it between two t a hair apart,
// which grows with the degrees of freedom. Measured, as P's departure from
// a straight line over 200 steps of 1e-13 of t: in the tails the intervals
// ask for (P of 0.05 and under) at most 5e-15 up to 9 degrees, 9e-15 up to
// 30, 6e-14 up to 300 and 1.5e-13 up to 900; near P of 1, up to 4e-12 at 10
// degrees. The margins below are some ten times those at least: each step of
// the bisection left to work out costs a P.
double Clear(double df, double tail) {
  return std::min(1e-6, (tail <= 0.05 ? 1e-13 : 1e-11) * (1 + df));
}

// Whether P(|T| >= t) > tail, as the bisection asks it. P falls as t grows,
// so once P at some t is found clear of the tail on one side, every t
// beyond it is on that side too and P need not be worked out there: the
// bisection takes the very steps it would take working out P at each.
struct TailSide {
  double tail, df;
  double clear = Clear(df, tail);
  double logFront = LogBetaFront(df / 2, 0.5);
  double surelyAbove = 0;                 // P(t) > tail for t <= this
  double surelyBelow = HUGE_VAL;          // P(t) <= tail for t >= this
  bool Above(double t) {
    if (t <= surelyAbove) return true;
    if (t >= surelyBelow) return false;
    return P(t) > tail;
  }
  double P(double t) {
    const double P = TwoSidedP(t, df, logFront);
    if (P > tail * (1 + clear)) surelyAbove = std::max(surelyAbove, t);
    else if (P < tail * (1 - clear)) surelyBelow = std::min(surelyBelow, t);
    return P;
  }
};

// The normal quantile for p in (0.5, 1), to about 4.5e-4 (Abramowitz and
// Stegun 26.2.23): a start for Newton's steps, nothing more.
double NormalQuantile(double p) {
  const double t = std::sqrt(-2 * std::log(1 - p));
  return t - (2.515517 + 0.802853 * t + 0.010328 * t * t) /
                 (1 + 1.432788 * t + 0.189269 * t * t + 0.001308 * t * t * t);
}

// Where P(|T| >= t) is about `tail`: the Cornish-Fisher start from the
// normal quantile, then Newton's steps on P (its slope is twice the
// density). Each step's P goes through `side`, which learns from it.
// `elasticity`: how many times its relative step P moves, relatively, there.
double NearQuantile(double p, TailSide& side, double& elasticity) {
  elasticity = 1;
  const double z = NormalQuantile(p), v = side.df, z2 = z * z;
  double t = z + z * (z2 + 1) / (4 * v) + z * ((5 * z2 + 16) * z2 + 3) / (96 * v * v);
  const double logScale = std::lgamma((v + 1) / 2) - std::lgamma(v / 2) - 0.5 * std::log(v * M_PI);
  for (int i = 0; i < 6 && std::isfinite(t) && t > 0; ++i) {
    const double P = side.P(t);
    const double density = std::exp(logScale - (v + 1) / 2 * std::log1p(t * t / v));
    const double step = (P - side.tail) / (2 * density);
    if (P > 0) elasticity = 2 * density * t / P;
    t += std::max(-t / 2, std::min(step, t));  // no step past half or double
    // Newton's steps square the error: after one of 1e-8, what is left is
    // under P's own rounding, so that the two points either side (below)
    // can lie as close as P's margin allows.
    if (std::fabs(step) < 1e-8 * t) break;
  }
  return t;
}

// The quantile by bisection, to 1e-12 of itself.
double BisectQuantile(double p, double df) {
  TailSide side{2 * (1 - p), df};
  double elasticity;
  const double near = NearQuantile(p, side, elasticity);
  // Just either side of it, where P differs from the tail by about twice its
  // margin, P is clear of the tail: from there on, only the last steps of the
  // bisection need P worked out. (Were a side not clear after all, it would
  // only cost those steps a P each: no side is taken as sure unless P said so.)
  if (std::isfinite(near) && near > 0) {
    const double off = 2 * side.clear / std::max(elasticity, 1e-3);
    side.Above(near * (1 - off));
    side.Above(near * (1 + off));
  }
  double low = 0, high = 1;
  while (side.Above(high) && high < 1e12) high *= 2;
  for (int i = 0; i < 200 && high - low > 1e-12 * high; ++i) {
    const double mid = (low + high) / 2;
    (side.Above(mid) ? low : high) = mid;
  }
  return (low + high) / 2;
}

// The two numbers to the bit, as one key.
struct Key {
  uint64_t p, df;
  bool operator==(const Key& o) const { return p == o.p && df == o.df; }
};
struct KeyHash {
  size_t operator()(const Key& k) const { return size_t(k.p * 0x9E3779B97F4A7C15ull ^ k.df); }
};

}  // namespace

double StudentQuantile(double p, double df) {
  // The comparisons of many sets ask for the same few quantiles again and
  // again (the same level at the same rounds): each is worked out once.
  // Welch's degrees of freedom are hardly ever whole and never come twice:
  // keeping them would only fill the table.
  if (df != std::floor(df)) return BisectQuantile(p, df);
  thread_local std::unordered_map<Key, double, KeyHash> known;
  Key key;
  std::memcpy(&key.p, &p, sizeof p);
  std::memcpy(&key.df, &df, sizeof df);
  const auto it = known.find(key);
  if (it != known.end()) return it->second;
  const double q = BisectQuantile(p, df);
  if (known.size() >= 65536) known.clear();  // a bound on the memory
  known.emplace(key, q);
  return q;
}
