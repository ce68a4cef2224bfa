// The page of made-up sets with only the comparisons a test gives (none: the
// page says so), and the machines compared only where it asks.
#pragma once

#include <utility>
#include <vector>

#include "html_page.h"
#include "report_view.h"

inline std::string PageOf(const std::vector<ResultSet>& sets,
                          std::vector<SetComparison> comparisons = {},
                          bool acrossMachines = false) {
  ReportView report = ViewOf(sets);
  report.comparisons = std::move(comparisons);
  if (!acrossMachines) report.machines = MachinesCompared();
  return FormatHtml(report);
}
