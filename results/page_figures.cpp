/*
 * Gives a build's stage times and the names it is shown under, with the SDL added only where a set
 * ran more than one.
 */
#include "page_figures.h"

#include <algorithm>
#include <cmath>

#include "set_statistics.h"

std::vector<double> StageSeconds(const SetBuild& build, Stage stage) {
  // By the build's own reading: its unrounded totals where it has them.
  switch (stage) {
    // There is no default, so a compiler can warn of a stage left out; kBlit breaks to the return
    // below.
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

std::string ShortBuildName(const std::string& name) {
  const std::string prefix = "emberlux-";
  // "emberlux-sse2" becomes "sse2"; a name without the prefix comes back whole.
  return name.compare(0, prefix.size(), prefix) == 0 ? name.substr(prefix.size()) : name;
}

std::string BuildLabel(const ResultSet& set, const SetBuild& build) {
  const std::string label = ShortBuildName(build.name);
  return RanManySdl(set) ? label + ", " + build.sdl : label;
}

bool RanManySdl(const ResultSet& set) {
  // With no builds the loop body never runs, so front() is not reached.
  for (const SetBuild& b : set.builds)
    if (b.sdl != set.builds.front().sdl) return true;
  return false;
}
