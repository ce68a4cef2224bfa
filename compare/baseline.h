// This run against an earlier one (--baseline FILE.json): for each build and
// stage, the old and new medians, their ratio, and whether the difference is
// beyond the noise of the runs.
#pragma once

#include <string>
#include <vector>

#include "compare_figures.h"
#include "compare_json.h"

// Below this p-value a difference counts as real.
constexpr double kSignificance = 0.05;

std::string FormatBaseline(const std::vector<BuildResult>& results, const RecordedRun& old,
                           const std::string& file);
