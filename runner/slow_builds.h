// Builds far slower than the rest. The compatibility layer's flips take
// 50-75 s a run, some 14 times the classic library's; in a precision plan of
// two minutes a round of them would eat the whole time and leave the fast
// builds with one or two rounds. So a slow build runs the first
// kSlowBuildRounds rounds only, on a budget of its own: its runs do not count
// against the plan's time, and the plan does not wait for its figures.
#pragma once

#include <string>
#include <vector>

#include "result_set.h"

// Slow: a run over kSlowFactor times the round's lower quartile (the
// fastest quarter's runs: half the builds may be slow ones), and at least
// kSlowSeconds long (a run of a few seconds never eats a plan). On the
// classic library the slowest run is about six times the quartile.
constexpr double kSlowFactor = 10;
constexpr double kSlowSeconds = 10;

// Which of one round's runs (seconds per build; below 0: no run of it in the
// round) are slow.
std::vector<bool> SlowRuns(const std::vector<double>& seconds);

// A build known to be slow before it runs: it presents through the
// compatibility layer on a display (not SDL's dummy driver).
bool ExpectedSlow(const SetBuild& b, bool dummy);

// What the runner says of the slow builds `labels`: "emberlux-sse2-flip
// (compat) and 3 more run 3 rounds of their own, outside the plan's time".
std::string SlowBuildsWord(const std::vector<std::string>& labels);
