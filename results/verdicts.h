// The verdict of each row of a comparison, with a test that has power at
// the few runs a set holds. Each row is Welch's t test on the logarithms of
// the runs' times (for a speed-up, of the per-round ratios): a ratio of
// times is a difference of logs, and the logs of times that vary by a few
// percent are near normal. Holm's method over the rows keeps the chance of
// any false call at kFamilyErrorRate. Each row's interval is taken at the
// level of the Holm step that decided it, so that a verdict and its interval
// always agree:
// - different: the interval excludes 1 ("slower by X%");
// - the same: not different, and the interval lies within +-margin (two one-
//   sided tests at the same level: an equivalence test);
// - cannot tell: neither, with about how many runs a side would call it 4
//   times in 5 (or show it the same), were its difference and spread what
//   the runs show.
#pragma once

#include <vector>

#include "result_set.h"

// The runs' logs on each side and the least variance the clock allows each
// (verdicts never trust a spread below the instrument's): fills the row's
// logDifference, standardError and degreesOfFreedom and its p.
void WelchOnLogs(const std::vector<double>& logBefore, const std::vector<double>& logAfter,
                 double floorBefore, double floorAfter, ComparedRow& row);

// A difference of log means made of parts that vary apart, each with its
// variance (of its share of the difference) and degrees of freedom: fills the
// row's Welch figures, the degrees of freedom by Satterthwaite.
struct VariancePart {
  double variance, degreesOfFreedom;
};
void WelchOfParts(double logDifference, const std::vector<VariancePart>& parts, ComparedRow& row);

// Holm's method over `family` (rows with their Welch figures filled) at the
// family-wise error rate `alpha`, then each row's interval, ratio, verdict
// and runs needed, for `margin`.
void DecideFamily(const std::vector<ComparedRow*>& family, double margin, double alpha);

// Holm's step-down adjustment: each p-value raised so that calling those
// under kFamilyErrorRate keeps the family's error rate at it.
std::vector<double> HolmAdjusted(const std::vector<double>& p);

// The default margin of "the same": +-5%. An unchanged build's speed-ups at
// the default plan's six rounds reach it in most pairs; 2% they reach in
// under 3% (docs/comparison.md).
constexpr double kDefaultMargin = 0.05;
