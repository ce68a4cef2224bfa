/*
 * Lays out rows of cells as plain text columns or as a Markdown table. Columns goes over the rows
 * twice, since no cell can be padded before the widest of its column is known.
 */
#include "text_table.h"

#include <algorithm>

#include "markdown_text.h"

std::string Columns(const std::vector<std::vector<std::string>>& rows, const std::string& align) {
  std::vector<size_t> widths;
  for (const auto& row : rows)
    for (size_t i = 0; i < row.size(); ++i) {
      // Rows may differ in length; i grows by one, so one new entry is enough.
      if (widths.size() <= i) widths.push_back(0);
      widths[i] = std::max(widths[i], row[i].size());
    }
  std::string out;
  for (const auto& row : rows) {
    const size_t start = out.size();
    for (size_t i = 0; i < row.size(); ++i) {
      if (i) out += "  ";
      const size_t pad = widths[i] - row[i].size();
      if (i < align.size() && align[i] == 'l') {
        out += row[i];
        out.append(pad, ' ');
      } else {
        out.append(pad, ' ');
        out += row[i];
      }
    }
    // No spaces at the end of a line.
    size_t end = out.size();
    while (end > start && out[end - 1] == ' ') --end;
    out.resize(end);
    out += '\n';
  }
  return out;
}

std::string MarkdownTable(const std::vector<std::vector<std::string>>& rows,
                          const std::string& align) {
  if (rows.empty()) return "";
  const size_t columns = rows.front().size();
  std::string out;
  auto line = [&](const std::vector<std::string>& row) {
    out += '|';
    // The head row sets the number of columns: a shorter row is filled up with empty cells, and
    // the cells of a longer one past that number are left out.
    for (size_t i = 0; i < columns; ++i) {
      out += ' ';
      if (i < row.size()) AppendMarkdownText(out, row[i]);
      out += " |";
    }
    out += '\n';
  };
  line(rows.front());
  out += '|';
  for (size_t i = 0; i < columns; ++i) out += i < align.size() && align[i] == 'l' ? " :--- |" : " ---: |";
  out += '\n';
  for (size_t r = 1; r < rows.size(); ++r) line(rows[r]);
  return out;
}
