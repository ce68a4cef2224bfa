// The pieces of markup every section of the page is built of: cells, a
// set's name on one line, the box a wide table scrolls in, the key of the
// stages' colours, a set's marks; and how many sets a screen holds.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "machine_groups.h"
#include "report_view.h"
#include "result_set.h"

// More sets of one machine than this and they are one chart, not a section each.
constexpr size_t kScreenfulOfSets = 8;

// A cell of text, escaped.
std::string Cell(const std::string& rawText);
// A set's name ("desk 2027-01-04 10:00:00 UTC") on one line: a narrow
// column would otherwise break it at every hyphen.
std::string NameHtml(const std::string& name);
std::string NameCell(const std::string& name);
// A cell of a number, already markup.
std::string Number(const std::string& text);
// A table in its box, which scrolls on a narrow screen and says so.
std::string Scroll(const std::string& table);
// The colours of the stages, Blit with `blit`.
std::string Key(bool blit = true);
// The places of the group's sets among the view's, oldest first.
std::vector<size_t> PlacesOf(const ReportView& report, const MachineGroup& group);
// What the text says before a set's figures: stopped early, runs disturbed
// or failed; "" when none of them.
std::string MarksHtml(const ResultSet& set);
