// The runner's full table (--wide): every figure of every build with how
// much its runs vary, the speed-ups' bounds, what presenting costs and what
// the machine did during the runs, written from the set.
#pragma once

#include <string>
#include <vector>

#include "glance.h"
#include "result_set.h"
#include "run_notes.h"
#include "set_summary.h"

// The table in its parts, for the terminal and for Markdown alike: the lines
// above it, its rows (the first two the head), the notes under it, and with
// more than one run the block of spreads.
struct TableParts {
  std::vector<std::string> header;
  std::vector<std::vector<std::string>> rows;
  std::string align;
  std::vector<std::string> notes;
  std::vector<std::vector<std::string>> spread;
  std::string spreadAlign;
  std::string machine;  // what the machine did during the runs, as text
  std::vector<std::vector<std::string>> costs;  // what presenting costs, per presenting build
};
// From the set's summary, its glance (GlanceOfRuns) and its runs' notes,
// made once by the caller: the glance gives each row's words and the notes
// under them, the runs' notes the lines above and the notes after.
TableParts MakeTable(const ResultSet& set, const SetSummary& summary, const Glance& glance,
                     const RunNotes& notes);
TableParts MakeTable(const ResultSet& set);
// The titles of the blocks under the table.
std::string CostTitle();
std::string SpreadTitle();

// The table laid out for the terminal.
std::string FormatTable(const TableParts& table);
std::string FormatTable(const ResultSet& set);
