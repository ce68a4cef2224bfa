// The report as one self-contained web page (emberlux-report --html FILE).
#pragma once

#include <string>
#include <vector>

#include "result_set.h"

struct MachinesCompared;  // machine_comparisons.h
struct MachineGroup;      // machine_groups.h

// With `machines`, a section of each machine's speed-ups against the first
// machine's after the comparisons of each machine's sets. `groups`, when
// given, are GroupByMachine(sets), with their figures, worked out once already.
std::string FormatHtml(const std::vector<ResultSet>& sets,
                       const std::vector<SetComparison>& comparisons,
                       const MachinesCompared* machines = nullptr,
                       const std::vector<MachineGroup>* groups = nullptr);
