// The runner's runs as the answer first (glance.h): what each form buys, what
// presenting costs, the builds in a short table fitted to `width`.
#pragma once

#include <string>

#include "glance.h"
#include "result_set.h"
#include "run_notes.h"
#include "set_summary.h"

// The runs' glance: its builds' rows and its headline made from this run's
// result set by the report's own code (set_glance.h), so that the two tools
// say the same of the same runs; the lines above them and the notes from
// what the runner recorded beside the figures (the plan, the machine's part
// in each run).
// From the set's summary and its runs' notes, made once by the caller for
// all its outputs.
Glance GlanceOfRuns(const ResultSet& set, const SetSummary& summary, const RunNotes& notes);
Glance GlanceOfRuns(const ResultSet& set);

// The runs' glance fitted to `width` (GlanceText of GlanceOfRuns).
std::string FormatGlance(const ResultSet& set, int width);
