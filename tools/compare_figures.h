// The builds the comparison knows, and its figures: every run's report, and
// per build the median with its spread.
#pragma once

#include <string>
#include <vector>

#include "report_parser.h"

struct BuildInfo {
  const char* name;
  const char* kernel;
  bool presents;
  int sources;
  bool optional;  // listed only when it has been built
};

// The deliverables, in the table's order.
const std::vector<BuildInfo>& KnownBuilds();

struct Spread {
  double median = 0, min = 0, max = 0;
};

// One figure per run, summarised.
Spread Summarise(std::vector<double> values);

struct BuildResult {
  BuildInfo info;
  std::vector<ParsedReport> runs;       // the reports of the runs that succeeded
  std::vector<double> wallSeconds;      // each such run's time, start to end
  std::vector<std::string> failures;    // one message per failed run
  Spread execution, frameRate, fire, zoom, blit;
  double fireSpeedUp = 0, zoomSpeedUp = 0;  // over scalar with the same presenting; 0: none
};

// Fills each result's summaries and its speed-ups over the scalar build that
// presents as it does.
void Summarise(std::vector<BuildResult>& results);
