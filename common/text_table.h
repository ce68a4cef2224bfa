// Tables of text cells: in aligned columns for a terminal, or as Markdown.
#pragma once

#include <string>
#include <vector>

// Lines of cells in columns, each as wide as its widest cell; column i is
// aligned left where align[i] is 'l', otherwise right.
std::string Columns(const std::vector<std::vector<std::string>>& rows, const std::string& align);

// The same rows as a Markdown table, the first row its head; column i is
// aligned left where align[i] is 'l', otherwise right. Each cell is made
// inert (markdown_text.h): no markup, no '|' that splits the row.
std::string MarkdownTable(const std::vector<std::vector<std::string>>& rows,
                          const std::string& align);
