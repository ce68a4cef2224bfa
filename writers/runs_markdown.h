// The runner's full table as Markdown (--markdown FILE): the same parts as
// the terminal's (wide_table.h), as headings, lists and tables.
#pragma once

#include <string>

#include "result_set.h"
#include "wide_table.h"

// Of the table the caller made (MakeTable), or of the set.
std::string FormatMarkdown(const TableParts& table);
std::string FormatMarkdown(const ResultSet& set);
