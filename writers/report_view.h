// What every output of the report lays out, worked out once from the sets
// read: the machines (each set's summary worked out in its group), each
// set's glance, each machine's sets compared one after another, and the
// machines against the first. Each writer is handed it and only lays it out.
#pragma once

#include <string>
#include <vector>

#include "glance.h"
#include "machine_comparisons.h"
#include "machine_groups.h"
#include "result_set.h"
#include "set_statistics.h"

struct ReportView {
  const std::vector<ResultSet>* sets = nullptr;  // as read: a set's place is its number on the page
  // By a set's place: its name as the terminal names it (its label and start
  // time, its number after it where two sets share both), and its summary
  // (its group's).
  std::vector<std::string> names;
  std::vector<const SetSummary*> summaries;
  std::vector<MachineGroup> groups;
  std::vector<std::vector<Glance>> glances;  // groups[i].sets[k] at glances[i][k]
  std::vector<SetComparison> comparisons;    // each set against the one before on its machine
  MachinesCompared machines;                 // nothing for one machine

  ReportView() = default;
  // Its comparisons point into its groups: moved, never copied.
  ReportView(ReportView&&) = default;
  ReportView(const ReportView&) = delete;
  ReportView& operator=(const ReportView&) = delete;
};

// The report of `sets`, which outlive it; "the same" within +-`margin`.
ReportView ViewOf(const std::vector<ResultSet>& sets, double margin = 0.05);

// The comparisons of the group's sets, each against the one before it.
std::vector<const SetComparison*> ComparisonsOf(const ReportView& report, const MachineGroup& group);

// The place among the view's sets of `set`, one of them (every set of its
// groups and comparisons is): where it stands, without a search.
size_t PlaceOf(const ReportView& view, const ResultSet& set);
