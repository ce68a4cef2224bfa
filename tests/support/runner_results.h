// A simulated set (simulated_sets.h) as the runner holds its runs, summarised
// as after a round: what the plan's and the figures' tests feed the runner.
#pragma once

#include <vector>

#include "result_set.h"
#include "run_figures.h"
#include "standin_builds.h"

inline std::vector<BuildResult> AsRunnerResults(const ResultSet& set) {
  std::vector<BuildResult> results;
  for (const SetBuild& b : set.builds) {
    BuildResult r;
    r.info = Known(b.name);
    for (size_t k = 0; k < b.runs.size(); ++k) {
      const RunFigures& f = b.runs[k];
      ParsedReport p;
      p.executionSeconds = f.execution;
      p.framesPerSecond = int(f.framesPerSecond);
      p.stageSeconds = f.stageSeconds;
      p.fireSeconds = f.fire;
      p.zoomSeconds = f.zoom;
      p.blitSeconds = f.blit;
      p.figures = f;
      r.runs.push_back(p);
      r.rounds.push_back(b.rounds[k]);
      r.wallSeconds.push_back(f.wall);
    }
    results.push_back(r);
  }
  Summarise(results);
  return results;
}
