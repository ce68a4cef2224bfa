// Markdown tables read back as a renderer reads them: each table's lines
// split into cells at the '|' that are not escaped.
#pragma once

#include <sstream>
#include <string>
#include <vector>

struct MarkdownTableShape {
  std::vector<std::string> lines;
  std::vector<size_t> cells;  // per line
};

// The cells of one table line "| a | b \| c |": 2.
inline size_t MarkdownCells(const std::string& line) {
  size_t bars = 0;
  for (size_t i = 0; i < line.size(); ++i)
    if (line[i] == '|' && (i == 0 || line[i - 1] != '\\')) ++bars;
  return bars > 0 ? bars - 1 : 0;
}

// Whether a cell is a delimiter (---, :---, ---:, :---:).
inline bool MarkdownDelimiterCell(std::string cell) {
  while (!cell.empty() && cell.front() == ' ') cell.erase(0, 1);
  while (!cell.empty() && cell.back() == ' ') cell.pop_back();
  if (!cell.empty() && cell.front() == ':') cell.erase(0, 1);
  if (!cell.empty() && cell.back() == ':') cell.pop_back();
  return cell.size() >= 3 && cell.find_first_not_of('-') == std::string::npos;
}

// Every table of `text`: runs of lines that start with '|'.
inline std::vector<MarkdownTableShape> MarkdownTables(const std::string& text) {
  std::vector<MarkdownTableShape> tables;
  std::stringstream in(text);
  bool inTable = false;
  for (std::string line; std::getline(in, line);) {
    const bool row = line.rfind("|", 0) == 0;
    if (row && !inTable) tables.emplace_back();
    if (row) {
      tables.back().lines.push_back(line);
      tables.back().cells.push_back(MarkdownCells(line));
    }
    inTable = row;
  }
  return tables;
}

// What is wrong with a table's shape ("" when nothing): a delimiter row of
// delimiters only under the header, and every line as many cells as the
// header, so that a renderer shows every column.
inline std::string MarkdownShapeFault(const MarkdownTableShape& t) {
  if (t.lines.size() < 2) return "no delimiter row under " + (t.lines.empty() ? "" : t.lines[0]);
  std::stringstream delimiter(t.lines[1].substr(1));
  for (std::string cell; std::getline(delimiter, cell, '|');)
    if (!MarkdownDelimiterCell(cell)) return "not a delimiter row: " + t.lines[1];
  for (size_t i = 1; i < t.lines.size(); ++i)
    if (t.cells[i] != t.cells[0])
      return std::to_string(t.cells[i]) + " cells against the header's " +
             std::to_string(t.cells[0]) + ": " + t.lines[i];
  return "";
}
