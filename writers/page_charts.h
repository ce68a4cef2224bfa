// The page's charts, filled from the report's view: each machine's speed-ups
// at a glance, what presenting costs, the comparisons of two sets, one set's
// stage seconds, and every set of a machine with many as a dot. A median is
// the set's summary's; only the dots of every run are read off the runs.
#pragma once

#include <string>
#include <vector>

#include "glance.h"
#include "report_view.h"
#include "stage_seconds.h"
#include "result_set.h"
#include "stage_chart.h"

// The Fire and Zoom speed-ups of each form over scalar (a glance's
// HeadlineForms), with their intervals, on a log axis from 1: a narrow
// chart for the first screen.
std::string SpeedUpGlanceChart(const std::vector<HeadlineForm>& forms);

// The SDL 1.2 libraries the presenting builds of the sets at `chosen` ran
// on ("classic", "compat"), in the order first met.
std::vector<std::string> PresentingLibraries(const std::vector<ResultSet>& sets,
                                             const std::vector<size_t>& chosen);

// The Blit seconds of the presenting builds on SDL 1.2 `library` of the
// view's sets at `chosen`, one group per set, on a linear axis from 0, so
// that a bar's length is its time: one chart per library, since the
// compatibility layer's tens of seconds would flatten the classic library's
// one or two.
std::string BlitChart(const ReportView& view, const std::vector<size_t>& chosen,
                      const std::string& library);

// What a compared row's verdict is, for its colour: a kind of the table in
// page_charts.cpp, which a new verdict joins as a row.
struct VerdictStyle {
  const char* kind;    // "slower", "faster", "more", "less", "same", "unknown": also the CSS class
  const char* colour;  // of its dot
  const char* said;    // in the chart's key
};
const VerdictStyle& VerdictStyleOf(const ComparedRow& row);
const std::vector<VerdictStyle>& VerdictStyles();

// A compared row's verdict as the page shows it, in the words of the
// report's tables and its style: made once per row for the rows' chart, their
// table and the first screen.
struct RowVerdict {
  std::string words;
  const VerdictStyle* style = nullptr;
};
std::vector<RowVerdict> RowVerdicts(const SetComparison& comparison);

// Each compared row's ratio (after over before) with its interval, a dot on a
// log axis around 1, coloured by its verdict and titled with it (`verdicts`,
// by row); `title` read out for it, when the ratio is another one (one
// machine's speed-ups over another's).
std::string ComparisonChart(const SetComparison& comparison,
                            const std::vector<RowVerdict>& verdicts,
                            const std::string& title = "");

// A stage's seconds (the run's, the Blit's) of every build in the view's sets
// at `chosen`: a row per build, a dot per set (its median), for more sets
// than a screen holds. Builds with no such seconds (no Blit) are left out.
std::string ManySetsChart(const ReportView& view, const std::vector<size_t>& chosen, Stage stage);
