// Whether a run's figures are ones a run can have: the one check of a run,
// made by the runner on each printout it parses and by the reader on each run
// of a results file.
#pragma once

#include <string>

#include "result_set.h"
#include "run_fields.h"

// The longest run believed: a run of 10000 frames over a day is not a run.
constexpr double kLongestRunSeconds = 86400;

// Whether `run` holds figures that a run can have: finite, not negative, a
// video mode, no longer than kLongestRunSeconds, a frame rate that follows
// from 10000 frames in the run's time as printed, stages within the run,
// shares that are percentages adding up to 100 at most, and three stages
// that add up to their sum. `why` says what is wrong, and `field` (when
// given) the figure it is found on, in the order of the printout's lines.
// A run with unrounded totals is checked against them too (PlausibleTotals).
bool PlausibleRun(const RunFigures& run, std::string& why, const RunField** field = nullptr);

// Whether a run's unrounded totals are of the same readings as its printed
// figures: 10000 frames, stages within the run, and each printed total
// within a tick a frame (and the printout's rounding) of its unrounded sum.
bool PlausibleTotals(const RunFigures& run, std::string& why, const RunField** field = nullptr);
