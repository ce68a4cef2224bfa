// This run against an earlier one (--baseline FILE.json): for each build and
// figure, the old and new medians, their ratio with its interval, and whether
// the difference is called once the family of rows is controlled for (the
// results library's comparison, as the report makes it).
#pragma once

#include <string>
#include <vector>

#include "run_figures.h"
#include "result_set.h"
#include "run_context.h"

// This run's builds as a result set: each build with the SDL 1.2 its runs
// loaded, and every measured run's figures with its round.
ResultSet CurrentSet(const std::vector<BuildResult>& results);
// The same with who, when and where it ran: the set emberlux-report reads
// from this run's --json, field for field, that every output of the runner
// (the glance, the CSV, the chart) is written from as the report's are.
ResultSet CurrentSet(const std::vector<BuildResult>& results, const RunContext& context);

std::string FormatBaseline(const std::vector<BuildResult>& results, const ResultSet& old,
                           const std::string& file, double margin);

// The same cut to a glance, fitted to `width`: build, figure, ratio with its
// interval and the verdict, and what differs between the two runs' context.
std::string FormatBaselineShort(const std::vector<BuildResult>& results, const RunContext& context,
                                const ResultSet& old, const std::string& file, double margin,
                                int width);
