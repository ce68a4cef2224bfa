// What the tables' columns of milliseconds and speed-ups mean, in one wording
// for the glance, the report's tables and the runner's.
#pragma once

#include <string>

// The note on the glance's columns: milliseconds, "rest ms" and "x"; with
// `oneRun`, of builds that ran once (no median, no mean over rounds); "rest
// ms" only where the table kept that column (`restShown`: a narrow terminal
// drops it first).
std::string ColumnsNote(bool manySdl, bool oneRun = false, bool restShown = true);

// The note on the wide tables' "speed" columns: over which build, within
// the round, and how the rounds are combined. `manySdl`: the set ran more
// than one SDL 1.2, and the scalar build is the one on the same.
std::string SpeedColumnsNote(bool manySdl);
