// The lines the runner's glance and its full table share about its runs:
// how many, on what, what was stopped, which SDL 1.2 they loaded, and the
// notes on their noise and on a precision plan.
#pragma once

#include <string>
#include <vector>

#include "result_set.h"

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

// The header's line about the SDL 1.2 that the builds loaded.
std::string SdlLine(const ResultSet& set);
