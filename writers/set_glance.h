// A result set as the answer first (glance.h): its builds' medians and their
// speed-ups over the scalar build alike, with bounds, for the report's tables
// and its page.
#pragma once

#include <cstddef>
#include <string>

#include "glance.h"
#include "result_set.h"
#include "set_statistics.h"

// Whether the set's Blit is SDL's own copy (its display was SDL's dummy driver).
bool BlitIsSdlCopy(const ResultSet& set);

// Build `index` of the set, from its statistics (StatisticsOf(set).builds[index]).
// With `noiseMarks`, each figure whose runs vary by more than its clock's
// floor and the machine's allowed share explain is marked (run_spread.h),
// as the runner marks its own runs; the report's views leave them unmarked.
GlanceBuild GlanceBuildOf(const ResultSet& set, size_t index, const BuildStatistics& statistics,
                          bool noiseMarks = false);
// The whole set: its name and context in the paragraphs above.
Glance GlanceOf(const ResultSet& set);
// The same from the set's figures (StatisticsOf(set)), worked out once for its
// glance and its comparisons.
Glance GlanceOf(const ResultSet& set, const SetStatistics& statistics);
