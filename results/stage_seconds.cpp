#include "stage_seconds.h"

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

int SpreadFigureOf(Stage stage) {
  // kSpreadFigures: run, fps, fire, zoom, blit, rest.
  switch (stage) {
    case Stage::kRun: return 0;
    case Stage::kFire: return 2;
    case Stage::kZoom: return 3;
    case Stage::kBlit: break;
  }
  return 4;
}
