// The report's tables over many result sets: grouped by machine, each set's
// builds with their medians and speed-ups, and the comparisons of the sets of
// one machine; as text, as Markdown, and every run as CSV.
#pragma once

#include <string>
#include <vector>

#include "glance.h"
#include "result_set.h"
#include "set_statistics.h"

// The sets of one machine, oldest first, under a short heading: the label
// of its latest set and its CPU model; each set at a glance, in the same
// order, made once for every output that shows it, with the figures it is
// made from.
struct MachineGroup {
  std::string heading;
  // When another machine has its label: "one of 2 machines labelled desk,
  // told apart by machine id" (in the heading too); else "".
  std::string sharing;
  std::vector<const ResultSet*> sets;
  std::vector<Glance> glances;
  std::vector<SetFigures> figures;  // each set's, for its glance and its comparisons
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

struct MachinesCompared;  // machine_comparisons.h

// Every figure of every set (--wide), and the speed-ups across `machines` after
// the comparisons of each machine's sets.
std::string FormatReportText(const std::vector<MachineGroup>& groups,
                             const std::vector<SetComparison>& comparisons,
                             const MachinesCompared* machines = nullptr);
// The answer first, fitted to `width` columns: each set as a glance (what each
// form buys, what presenting costs, its builds in a short table), and each
// comparison by its ratios, intervals and verdicts.
std::string FormatReportGlance(const std::vector<MachineGroup>& groups,
                               const std::vector<SetComparison>& comparisons, int width,
                               const MachinesCompared* machines = nullptr);
std::string FormatReportMarkdown(const std::vector<MachineGroup>& groups,
                                 const std::vector<SetComparison>& comparisons,
                                 const MachinesCompared* machines = nullptr);

// One set's builds as rows of cells, the first row the head: build, SDL 1.2,
// runs, the medians of run, Fire, Zoom and Blit seconds, and the Fire and
// Zoom speed-ups over the scalar build that presents alike on the same SDL.
std::vector<std::vector<std::string>> SetRows(const ResultSet& set);
// The same, given the set's glance (GlanceOf(set)).
std::vector<std::vector<std::string>> SetRows(const ResultSet& set, const Glance& glance);
