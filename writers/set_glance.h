// A result set as the answer first (glance.h): its builds' medians and their
// speed-ups over the scalar build alike, with bounds, for the report's tables
// and its page.
#pragma once

#include <cstddef>
#include <string>

#include "glance.h"
#include "result_set.h"
#include "set_summary.h"

// Build `index` of the set, from its summary (SummaryOf(set)).
// With `noiseMarks`, each figure whose runs vary by more than its clock's
// floor and the machine's allowed share explain is marked (run_spread.h),
// as the runner marks its own runs; the report's views leave them unmarked.
GlanceBuild GlanceBuildOf(const ResultSet& set, size_t index, const SetSummary& summary,
                          bool noiseMarks = false);
// The whole set: its name and context in the paragraphs above.
Glance GlanceOf(const ResultSet& set);
// The same from the set's summary, worked out once by the caller for every
// output of the set.
Glance GlanceOf(const ResultSet& set, const SetSummary& summary);
