// Student's t distribution: its two-sided tail and its quantiles, for the
// intervals and tests on log times (verdicts.h, paired_ratios.h).
#pragma once

// The chance that |T| >= |t| for T with `df` degrees of freedom (df > 0).
double StudentTwoSidedP(double t, double df);

// The value q with P(T <= q) = `p`, for p in (0.5, 1).
double StudentQuantile(double p, double df);
