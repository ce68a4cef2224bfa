// The report as one self-contained web page (emberlux-report --html FILE).
#pragma once

#include <string>
#include <vector>

#include "report_view.h"

// With two machines or more, a section of each machine's speed-ups against
// the first machine's after the comparisons of each machine's sets.
std::string FormatHtml(const ReportView& report);
