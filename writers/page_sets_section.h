// The page's section of the result sets: a table of them, then each set in a
// section of its own, or folded where a machine has more than a screen holds
// (a dot per set on one chart above them), or every set folded on a page of
// very many.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "glance.h"
#include "report_view.h"

// What the page says of a machine's latest set at the top, in its glance or
// the table of every machine, and again among the sets: made once for all.
struct LatestWords {
  size_t place = 0;
  std::vector<HeadlineForm> forms;  // HeadlineForms of its glance
  std::string presenting;           // PresentingLine of its glance
  std::string marks;                // MarksHtml of the set
  std::vector<std::string> notes;   // CaveatNotes of its glance
};

// The section, given what the page said of each machine's latest set.
std::string SetsSection(const ReportView& report, const std::vector<LatestWords>& latest);
