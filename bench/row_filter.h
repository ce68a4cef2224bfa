// Which rows Google Benchmark's --benchmark_filter picks, worked out here
// too: a filter that leaves no row to run is told whether it asked for rows
// this processor cannot run or for none that exist.
#pragma once

#include <string>
#include <vector>

// Whether `filter` picks the row `name`, as Google Benchmark reads it: an
// extended regular expression found in the name ("" and "all": every row),
// or after a leading '-' one not found. A filter that does not compile picks
// nothing.
bool FilterPicks(const std::string& filter, const std::string& name);

// The first of `rows` that `filter` picks, or "" when it picks none.
std::string FirstPicked(const std::string& filter, const std::vector<std::string>& rows);
