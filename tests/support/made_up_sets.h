// Result sets of made-up runs, as the runner appends them: for the tests of
// the spreads, the speed-ups and the runner's outputs.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "build_speed_ups.h"
#include "result_set.h"
#include "set_runs.h"
#include "set_statistics.h"

// A build of the set, its runs one a round, on the SDL 1.2 asked for (and
// loaded), as the runner appends them.
inline SetBuild Result(const char* name, const std::vector<std::vector<double>>& runs,
                const std::string& sdl = "") {
  // "emberlux-sse2-flip": the SSE2 kernel, presenting.
  const std::string full = name;
  const bool flip = full.size() > 5 && full.compare(full.size() - 5, 5, "-flip") == 0;
  const std::string kernel = full.substr(full.rfind("emberlux-", 0) == 0 ? 9 : 0);
  SetBuild b;
  b.name = full, b.kernel = kernel.substr(0, kernel.size() - (flip ? 5 : 0)), b.presents = flip;
  b.sources = 70;
  b.sdlAsked = sdl;
  b.sdl = sdl.empty() ? kUnknown : sdl;
  b.failedRuns = 0;
  for (const std::vector<double>& r : runs) {
    RunFigures f;
    f.width = 800, f.height = 600, f.bitsPerPixel = 32;
    f.fire = r[0], f.zoom = r[1], f.blit = r[2], f.stageSeconds = r[0] + r[1] + r[2];
    f.execution = f.stageSeconds + 0.1;
    f.framesPerSecond = int(10000 / f.execution + 0.5);
    f.wall = f.execution + 0.2;
    b.runs.push_back(f);
    b.rounds.push_back(int(b.runs.size()));
    b.disturbed.push_back("");
  }
  return b;
}

// The set of those builds, with `context` (runs, display) as the runner's.
inline ResultSet SetOf(std::vector<SetBuild> builds, const RunContext& context = RunContext()) {
  ResultSet set;
  set.file = "this run";
  set.runContext = context;
  set.builds = std::move(builds);
  DescribeFromContext(set);
  return set;
}

inline ResultSet SetOf(std::vector<SetBuild> builds, int runs) {
  RunContext context;
  context.runs = runs;
  return SetOf(std::move(builds), context);
}

// Build `index`'s speed-up of `stage` over its scalar twin.
inline SpeedUp SpeedUpAt(const ResultSet& set, size_t index, const char* stage) {
  return BuildSpeedUp(StatisticsOf(set), index, stage);
}
