/*
 * Matches row names against a filter by regex search; FirstPicked tries the rows in order and
 * stops at the first match.
 */
#include "row_filter.h"

#include <regex>

bool FilterPicks(const std::string& filter, const std::string& name) {
  std::string pattern = filter.empty() || filter == "all" ? "." : filter;
  const bool negative = pattern[0] == '-';
  if (negative) pattern.erase(0, 1);
  try {
    // With "-Zoom", a name holding Zoom gives true != true, so it is left out.
    return std::regex_search(name, std::regex(pattern, std::regex::extended)) != negative;
  } catch (const std::regex_error&) {
    return false;  // Google Benchmark refuses it, and runs nothing
  }
}

std::string FirstPicked(const std::string& filter, const std::vector<std::string>& rows) {
  for (const std::string& row : rows)
    if (FilterPicks(filter, row)) return row;
  return "";
}
