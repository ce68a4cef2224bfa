// The result sets of a report grouped by machine, each machine's sets oldest
// first with the statistics worked out once for every output that shows
// them, and each set compared with the one before it on its machine.
#pragma once

#include <string>
#include <vector>

#include "result_set.h"
#include "set_statistics.h"
#include "set_summary.h"

// The sets of one machine, oldest first, under a short heading: the label
// of its latest set and its CPU model; each set's summary (with its
// statistics), in the same order, worked out once for every output and its
// comparisons.
struct MachineGroup {
  std::string heading;
  // When another machine has its label: "one of 2 machines labelled desk,
  // told apart by machine id" (in the heading too); else "".
  std::string sharing;
  std::vector<const ResultSet*> sets;
  std::vector<SetSummary> summaries;  // each set's, for its outputs and its comparisons
};

// The sets grouped by machine: by label, and within a label by machine id
// (a set of unknown id by its CPU), so that two labels on one host are two
// machines and two hosts of one label are told apart (said in the heading);
// machines in the order they first appear.
std::vector<MachineGroup> GroupByMachine(const std::vector<ResultSet>& sets);

// Each set against the one before it on the same machine, where the two
// share a build; "the same" within +-`margin`.
std::vector<SetComparison> ConsecutiveComparisons(const std::vector<MachineGroup>& groups,
                                                  double margin = 0.05);
