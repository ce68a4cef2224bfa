// The figures the page shows, read off a result set: a stage's seconds over
// the runs, their median, and a build's speed-up over the scalar build that
// presents as it does on the same SDL 1.2.
#pragma once

#include <string>
#include <vector>

#include "result_set.h"

enum class Stage { kRun, kFire, kZoom, kBlit };

// The stage's seconds of every run of the build, in the order they ran.
std::vector<double> StageSeconds(const SetBuild& build, Stage stage);

double StageMedian(const SetBuild& build, Stage stage);
