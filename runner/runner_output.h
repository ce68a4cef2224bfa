// What the runner writes: the table for the terminal and as Markdown. (JSON:
// runner_json.h; the glance: runner_glance.h; the CSV and the chart of the
// stages are written from this run's result set, as the report writes them:
// results_csv.h, stage_chart.h.)
#pragma once

#include <string>
#include <vector>

#include "result_set.h"
#include "text_table.h"

std::string FormatTable(const ResultSet& set);
// The table as Markdown (--markdown FILE).
std::string FormatMarkdown(const ResultSet& set);

// The runs the table stands on: "N runs of each build", the precision plan
// and the warm-up if any, and the display. The same in the full table and the
// glance.
std::string RunsLine(const RunContext& c);
// For a set stopped by a signal, what finished of it; "" for a whole one.
std::string StoppedLine(const RunContext& c);
// The notes on the runs' noise (the machine's share against the clock's
// floor) and on a precision plan, the same under the full table and the glance
// (`wide`: the full table, whose block below names the disturbed runs).
std::vector<std::string> NoiseAndPlanNotes(const ResultSet& set, bool wide);

// The table's header lines about the SDL 1.2 that the builds loaded.
std::string SdlLine(const ResultSet& set);
