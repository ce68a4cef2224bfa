// A run's seconds of one figure by the reading a statistic takes (the
// unrounded totals or the printout's seconds), a build's over its
// runs, and their median: what the speed-ups, the costs and the comparisons
// all start from.
#pragma once

#include <string>
#include <vector>

#include "result_set.h"

// The median of the values (the mean of the middle two for an even count);
// 0 for none.
double Median(std::vector<double> v);
// Their mean (0 for none), and their sample variance (0 under two values).
double Mean(const std::vector<double>& v);
double SampleVariance(const std::vector<double>& v);
// Times as the printout gives them are rounded to 0.01 s, so a 0.00 means
// under 0.005 s: the ratios and their logarithms take it as that.
constexpr double kSmallestTime = 0.005;

// Which of a run's figures a statistic takes: the unrounded totals, where
// every run on both sides of it has them, or the seconds the printout gave.
enum class Reading { Printed, Unrounded };

// Whether every run of the build carries its unrounded totals (and it has a run).
bool Unrounded(const SetBuild& build);
// Whether every build of the set that ran does.
bool Unrounded(const ResultSet& set);
// The reading two sides share: unrounded only when both are.
inline Reading Common(bool a, bool b) { return a && b ? Reading::Unrounded : Reading::Printed; }

// A run's seconds of `figure` ("run", "fire", "zoom", "blit") by `reading`.
double SecondsOf(const RunFigures& run, const std::string& figure, Reading reading);

// The figure `figure` ("run", "fire", ...) of each of `build`'s runs, by
// `reading` (unrounded needs every run's totals: see Unrounded).
std::vector<double> FigureOf(const SetBuild& build, const std::string& figure, Reading reading);
// By the build's own reading: unrounded when it has them.
std::vector<double> FigureOf(const SetBuild& build, const std::string& figure);
