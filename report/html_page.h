// The report as one self-contained web page (emberlux-report --html FILE).
#pragma once

#include <string>
#include <vector>

#include "result_set.h"

std::string FormatHtml(const std::vector<ResultSet>& sets,
                       const std::vector<SetComparison>& comparisons);
