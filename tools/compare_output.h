// What the comparison writes: the table for the terminal, every run's figures
// as JSON and CSV, and a bar chart of the stage times as SVG.
#pragma once

#include <string>
#include <vector>

#include "compare_figures.h"

std::string FormatTable(const std::vector<BuildResult>& results, int runs,
                        const std::string& display);
std::string FormatJson(const std::vector<BuildResult>& results, int runs,
                       const std::string& display);
std::string FormatCsv(const std::vector<BuildResult>& results);
std::string FormatSvg(const std::vector<BuildResult>& results, int runs);
