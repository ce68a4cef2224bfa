#include "stage_seconds.h"

#include <algorithm>
#include <cmath>

#include "set_statistics.h"

std::vector<double> StageSeconds(const SetBuild& build, Stage stage) {
  // By the build's own reading: its unrounded totals where it has them.
  switch (stage) {
    case Stage::kRun: return FigureOf(build, "run");
    case Stage::kFire: return FigureOf(build, "fire");
    case Stage::kZoom: return FigureOf(build, "zoom");
    case Stage::kBlit: break;
  }
  return FigureOf(build, "blit");
}

double StageMedian(const SetBuild& build, Stage stage) {
  return Median(StageSeconds(build, stage));
}
