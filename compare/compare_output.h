// What the comparison writes: the table for the terminal, every run's figures
// as CSV, and a bar chart of the stage times as SVG. (JSON: compare_json.h.)
#pragma once

#include <string>
#include <vector>

#include "compare_figures.h"
#include "run_context.h"

std::string FormatTable(const std::vector<BuildResult>& results, const RunContext& context);
std::string FormatCsv(const std::vector<BuildResult>& results);
std::string FormatSvg(const std::vector<BuildResult>& results, int runs);

// The table's header lines about the SDL 1.2 that the builds loaded.
std::string SdlLine(const std::vector<BuildResult>& results);

// Lines of cells in columns, each as wide as its widest cell; column i is
// aligned left where align[i] is 'l', otherwise right.
std::string Columns(const std::vector<std::vector<std::string>>& rows, const std::string& align);
