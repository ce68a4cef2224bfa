// Whether two sets of runs differ beyond their noise, without assuming how
// the noise is distributed: the Mann-Whitney U test.
#pragma once

#include <vector>

// The fewest runs on each side for the test to say anything.
constexpr int kRankTestMinRuns = 5;

// The two-sided p-value of the Mann-Whitney U test of `a` against `b`, by the
// normal approximation with the correction for ties and for continuity. 1
// when every value is the same.
double MannWhitneyP(const std::vector<double>& a, const std::vector<double>& b);
