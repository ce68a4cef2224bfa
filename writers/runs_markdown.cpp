/*
 * Lays the full table's parts out as Markdown: title, list of header lines, main table, notes,
 * then the optional tables and the machine's block.
 */
#include "runs_markdown.h"

#include "markdown_text.h"
#include "text_table.h"
#include "wide_table.h"

std::string FormatMarkdown(const ResultSet& set) { return FormatMarkdown(MakeTable(set)); }

std::string FormatMarkdown(const TableParts& t) {
  std::string out = "# " + t.header.front() + "\n\n";
  for (size_t i = 1; i < t.header.size(); ++i) out += "- " + MarkdownText(t.header[i]) + "\n";
  // The head's two lines in one.
  std::vector<std::vector<std::string>> rows = {t.rows[0]};
  // "Fire" over "s" becomes "Fire s". The second row must be as wide as the first.
  for (size_t i = 0; i < rows[0].size(); ++i)
    if (!t.rows[1][i].empty()) rows[0][i] += " " + t.rows[1][i];
  rows.insert(rows.end(), t.rows.begin() + 2, t.rows.end());
  out += "\n" + MarkdownTable(rows, t.align) + "\n";
  for (const std::string& line : t.notes) out += line + "\n\n";
  if (!t.spread.empty()) out += "## " + SpreadTitle() + "\n\n" + MarkdownTable(t.spread, t.spreadAlign);
  if (!t.costs.empty())
    out += "\n## " + CostTitle() + "\n\n" + MarkdownTable(t.costs, t.spreadAlign);
  // The text needs a character other than a newline, or substr throws, and must end in a newline
  // for the closing fence to stand alone.
  if (!t.machine.empty()) out += "\n```\n" + t.machine.substr(t.machine.find_first_not_of('\n')) + "```\n";
  return out;
}
