#include "text_table.h"

#include <algorithm>

#include "markdown_text.h"

std::string Columns(const std::vector<std::vector<std::string>>& rows, const std::string& align) {
  std::vector<size_t> widths;
  for (const auto& row : rows)
    for (size_t i = 0; i < row.size(); ++i) {
      if (widths.size() <= i) widths.push_back(0);
      widths[i] = std::max(widths[i], row[i].size());
    }
  std::string out;
  for (const auto& row : rows) {
    std::string line;
    for (size_t i = 0; i < row.size(); ++i) {
      if (i) line += "  ";
      const std::string pad(widths[i] - row[i].size(), ' ');
      line += i < align.size() && align[i] == 'l' ? row[i] + pad : pad + row[i];
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    out += line + "\n";
  }
  return out;
}

std::string MarkdownTable(const std::vector<std::vector<std::string>>& rows,
                          const std::string& align) {
  if (rows.empty()) return "";
  const size_t columns = rows.front().size();
  auto line = [&](const std::vector<std::string>& row) {
    std::string text = "|";
    for (size_t i = 0; i < columns; ++i) {
      text += " " + MarkdownText(i < row.size() ? row[i] : "") + " |";
    }
    return text + "\n";
  };
  std::string out = line(rows.front()) + "|";
  for (size_t i = 0; i < columns; ++i) out += i < align.size() && align[i] == 'l' ? " :--- |" : " ---: |";
  out += "\n";
  for (size_t r = 1; r < rows.size(); ++r) out += line(rows[r]);
  return out;
}
