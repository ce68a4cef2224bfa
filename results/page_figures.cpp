/*
 * Reads stage times out of a result set and derives medians, speed-ups, labels and the largest
 * value from them. StageSeconds is the base of the others that deal in time; SpeedUp adds
 * ScalarAlike to find what to compare with and SpeedUpOf to compare round by round.
 */
#include "page_figures.h"

#include <algorithm>
#include <cmath>

#include "paired_ratios.h"
#include "set_statistics.h"

// One value per run, unfiltered, so an index here is the same index in build.runs.
std::vector<double> StageSeconds(const SetBuild& build, Stage stage) {
  std::vector<double> values;
  values.reserve(build.runs.size());
  for (const RunFigures& r : build.runs) {
    switch (stage) {
      case Stage::kRun: values.push_back(r.execution); break;
      case Stage::kFire: values.push_back(r.fire); break;
      case Stage::kZoom: values.push_back(r.zoom); break;
      case Stage::kBlit: values.push_back(r.blit); break;
    }
  }
  return values;
}

double StageMedian(const SetBuild& build, Stage stage) {
  return Median(StageSeconds(build, stage));
}

const SetBuild* ScalarAlike(const ResultSet& set, const SetBuild& build) {
  for (const SetBuild& b : set.builds)
    if (b.kernel == "scalar" && b.presents == build.presents && b.sdl == build.sdl) return &b;
  return nullptr;
}

double SpeedUp(const ResultSet& set, const SetBuild& build, Stage stage) {
  const SetBuild* base = ScalarAlike(set, build);
  if (!base) return 0;
  const double own = StageMedian(build, stage), theirs = StageMedian(*base, stage);
  // Settles the cases without a ratio first, so the division further down has two finite numbers
  // above 0.
  if (!(own > 0) || !(theirs > 0) || !std::isfinite(own) || !std::isfinite(theirs)) return 0;
  // From the ratios within each round, as the runner shows it.
  const char* figure = stage == Stage::kRun    ? "run"
                       : stage == Stage::kFire ? "fire"
                       : stage == Stage::kZoom ? "zoom"
                                               : "blit";
  const double paired = SpeedUpOf(*base, build, figure).estimate;
  // Without a usable paired estimate, as when the two builds share no round, the medians decide:
  // 10 s for scalar over 2 s here gives 5.
  return paired > 0 && std::isfinite(paired) ? paired : theirs / own;
}

std::string ShortBuildName(const std::string& name) {
  const std::string prefix = "emberlux-";
  return name.compare(0, prefix.size(), prefix) == 0 ? name.substr(prefix.size()) : name;
}

std::string BuildLabel(const ResultSet& set, const SetBuild& build) {
  const std::string label = ShortBuildName(build.name);
  return RanManySdl(set) ? label + ", " + build.sdl : label;
}

bool RanManySdl(const ResultSet& set) {
  for (const SetBuild& b : set.builds)
    if (b.sdl != set.builds.front().sdl) return true;
  return false;
}

double LargestSeconds(const ResultSet& set, const std::vector<Stage>& stages) {
  double largest = 0;
  for (const SetBuild& b : set.builds)
    for (const Stage s : stages)
      for (const double v : StageSeconds(b, s))
        if (std::isfinite(v)) largest = std::max(largest, v);
  return largest;
}
