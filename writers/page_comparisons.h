// The page's sections of comparisons: each machine's sets one after another,
// as charts with their rows folded (the latest of each machine where there are
// many, the rest a line each), and each machine against the first; and the
// verdicts across machines for the first screen.
#pragma once

#include <string>
#include <vector>

#include "page_charts.h"
#include "report_view.h"

// What the page says of one machine against the first, made once for the
// verdicts on the first screen and the section of every row.
struct MachineWords {
  std::string name;         // its set's name on the page
  std::string noRows;       // why it has no rows (NoRowsLine); "" when it has
  std::string counts;       // its rows' verdicts counted, when it has rows
  std::string differences;  // what differs from the first (MachineDifferences)
  bool differs = false;     // anything does
  std::vector<RowVerdict> verdicts;  // by row
};

std::vector<MachineWords> MachineWordsOf(const ReportView& report);
// What each machine's forms buy against the first machine's, in a line per
// machine with the rows called, for the first screen: the question a report
// of two machines or more is read for. The section below has every row.
std::string MachineVerdicts(const MachinesCompared& machines,
                            const std::vector<MachineWords>& words);
// The comparisons of each machine's sets.
std::string ComparisonsSection(const ReportView& report);
// Every machine's speed-ups against the first machine's.
std::string MachinesSection(const ReportView& report, const std::vector<MachineWords>& words);
