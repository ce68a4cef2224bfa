// The report's tables over many result sets, grouped by machine: each set's
// builds with their medians and speed-ups, and the comparisons of the sets
// of one machine. The rows are made once (SetRows, ComparisonRows) and laid
// out as text (report_text.cpp: every figure; report_short.cpp: the answer
// first, fitted to a width) and as Markdown (report_markdown.cpp).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "glance.h"
#include "report_view.h"
#include "result_set.h"
#include "set_summary.h"

// Every figure of every set (--wide), and the speed-ups across machines after
// the comparisons of each machine's sets.
std::string FormatReportText(const ReportView& report);
// The answer first, fitted to `width` columns: each set as a glance (what each
// form buys, what presenting costs, its builds in a short table), and each
// comparison by its ratios, intervals and verdicts.
std::string FormatReportShort(const ReportView& report, int width);
std::string FormatReportMarkdown(const ReportView& report);

// One set's builds as rows of cells, the first row the head: build, SDL 1.2,
// runs, the medians of run, Fire, Zoom and Blit seconds, and the Fire and
// Zoom speed-ups over the scalar build that presents alike on the same SDL.
std::vector<std::vector<std::string>> SetRows(const ResultSet& set);
// The same, given the set's summary and its glance (GlanceOf(set, summary)).
std::vector<std::vector<std::string>> SetRows(const ResultSet& set, const SetSummary& summary,
                                              const Glance& glance);
// How SetRows' columns are aligned.
extern const char kSetAlign[];

// A set's heading in the tables: when, what and from where, then where it
// ran, then its marks (set_marks.h).
std::string SetLine(const ResultSet& set);

// "desk 2026-12-24 08:00:00 UTC against desk 2026-12-23 19:45:19 UTC": the
// later set against the earlier.
std::string ComparisonTitle(const SetComparison& comparison);

// Room for a whole report at once, about `perSet` bytes a set and its
// comparison, so that megabytes of text are not copied at each doubling.
size_t RoomFor(const ReportView& report, size_t perSet);
