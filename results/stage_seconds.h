// A stage's seconds over a build's runs, as the charts draw them a dot each;
// their median is the summary's (the build's spread of that figure).
#pragma once

#include <string>
#include <vector>

#include "result_set.h"

enum class Stage { kRun, kFire, kZoom, kBlit };

// The stage's seconds of every run of the build, in the order they ran.
std::vector<double> StageSeconds(const SetBuild& build, Stage stage);

// The stage's place in kSpreadFigures (run_spread.h): its spread in a
// build's summary, with the median of those seconds.
int SpreadFigureOf(Stage stage);
