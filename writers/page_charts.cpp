/*
 * Fills Chart structures (groups of rows of bars) from the report's view and its comparisons, and
 * has DrawChart turn them into markup. `chosen` holds places in the view's sets, and the same
 * place finds a set's name and its summary. Rows without a usable figure are skipped, and
 * SpeedUpGlanceChart, BlitChart and ComparisonChart return an empty string when no row is left.
 * For comparisons, RowVerdicts first makes the words and style of each row, and ComparisonChart
 * then reads them by the row's place.
 */
#include "page_charts.h"

#include <algorithm>
#include <map>

#include "comparison_text.h"
#include "html_text.h"
#include "interval_text.h"
#include "build_names.h"
#include "stage_seconds.h"
#include "stage_chart.h"
#include "svg_chart.h"
#include "text.h"

namespace {

// Narrow enough that a phone shows a chart whole with its text at 11 px or
// more (12.5 units of text in 400 units across 370 px).
constexpr int kPageChartWidth = 400;

ChartBar SpeedBar(const GlanceSpeed& s, const char* stage, const char* colour,
                  const std::string& form) {
  ChartBar bar;
  bar.value = s.median;
  // An interval is set only when both ends are above zero, as the log axis needs, and apart from
  // each other. Otherwise the bar keeps its defaults and shows the median alone.
  if (s.low > 0 && s.high > 0 && s.high > s.low) {
    bar.low = s.low;
    bar.high = s.high;
  }
  bar.colour = colour;
  bar.valueText = s.median > 0 ? Format("%.1fx", s.median) : "-";
  // Words the interval by how it came about: a true interval is called 95%, a low end without one
  // is only the range the runs allow, and with neither nothing is added.
  bar.title = form + ", " + stage + ": " + SpeedText(s) +
              (s.interval ? ", 95% interval" : s.low > 0 ? ", the range the runs allow" : "");
  return bar;
}

}  // namespace

std::string SpeedUpGlanceChart(const std::vector<HeadlineForm>& forms) {
  Chart chart;
  chart.title = "Fire and Zoom speed-ups of each form over scalar, with their intervals";
  chart.unit = "x";
  chart.axisTitle = "speed-up over scalar (log scale)";
  chart.reference = 1;
  chart.logAxis = true;
  chart.width = 380;
  ChartGroup group;
  for (const HeadlineForm& f : forms) {
    ChartRow row;
    row.label = f.kernel + (f.sdl.empty() ? "" : " " + f.sdl);
    if (f.build) {
      row.bars.push_back(SpeedBar(f.build->fireSpeed, "Fire", kFireColour, row.label));
      row.bars.push_back(SpeedBar(f.build->zoomSpeed, "Zoom", kZoomColour, row.label));
    } else {
      // A form without a scalar build keeps its row, with words in place of a figure, so that it
      // is not silently absent from the chart.
      ChartBar none;
      none.valueText = "no scalar";
      row.bars.push_back(none);
    }
    group.rows.push_back(row);
  }
  if (group.rows.empty()) return "";
  chart.groups.push_back(group);
  return DrawChart(chart);
}

std::vector<std::string> PresentingLibraries(const std::vector<ResultSet>& sets,
                                             const std::vector<size_t>& chosen) {
  std::vector<std::string> libraries;
  // The search through the list keeps each library once and in the order met. The filter is the
  // one BlitChart uses, so for the same sets each library returned has at least one row to draw
  // there.
  for (const size_t i : chosen)
    for (const SetBuild& b : sets[i].builds)
      if (b.presents && !b.runs.empty() &&
          std::find(libraries.begin(), libraries.end(), b.sdl) == libraries.end())
        libraries.push_back(b.sdl);
  return libraries;
}

std::string BlitChart(const ReportView& view, const std::vector<size_t>& chosen,
                      const std::string& library) {
  Chart chart;
  chart.title = "Blit seconds of the presenting builds on SDL 1.2 " + library + ", per set";
  chart.unit = "s";
  chart.axisTitle = "Blit seconds a run, " + library;
  chart.width = kPageChartWidth;
  for (const size_t i : chosen) {
    const ResultSet& set = (*view.sets)[i];
    const std::string& name = view.names[i];
    ChartGroup group;
    group.heading = name + " (" + set.cpuModel + ")";
    // k indexes the set's builds and its summary's builds alike, so the two lists must keep the
    // same order.
    for (size_t k = 0; k < set.builds.size(); ++k) {
      const SetBuild& b = set.builds[k];
      if (!b.presents || b.runs.empty() || b.sdl != library) continue;
      ChartRow row;
      row.label = BuildLabel(set, b);
      row.bars.push_back(SecondsBar(b, view.summaries[i]->builds[k], Stage::kBlit, kBlitColour,
                                    name + ", " + row.label));
      group.rows.push_back(row);
    }
    // A set with no presenting build on this library is left out whole, so no heading stands over
    // an empty group.
    if (!group.rows.empty()) chart.groups.push_back(group);
  }
  if (chart.groups.empty()) return "";
  return DrawChart(chart);
}

// The table is built once, at the first call, and lives until the program ends. RowVerdict keeps
// pointers into it, so it must not change afterwards. "unknown" has to stay last, because
// VerdictStyleOf falls back to the last entry.
const std::vector<VerdictStyle>& VerdictStyles() {
  static const std::vector<VerdictStyle> styles = {
      {"slower", "#c92a2a", "slower"},
      {"faster", "#2b8a3e", "faster"},
      // A speed-up that changed is neither slower nor faster: the form buys
      // more or less over scalar than it did (or than on the first machine).
      {"more", "#1864ab", "buys more"},
      {"less", "#a61e4d", "buys less"},
      {"same", "#495057", "the same within the margin"},
      {"unknown", "#adb5bd", "cannot tell (more runs needed, too few runs, or 0.00 s on both sides)"},
  };
  return styles;
}

const VerdictStyle& VerdictStyleOf(const ComparedRow& r) {
  // The order of the tests matters: rows that could not be judged come first, then "same", then
  // those not called, and only a called row gets a direction. A ratio of 1.2 means "slower" for a
  // time, as after took longer than before, but "more" for a speed-up.
  const char* kind = r.bothZero || r.tooFewRuns ? "unknown"
                     : r.same                   ? "same"
                     : !r.called                ? "unknown"
                     : r.speedUp                ? (r.ratio > 1 ? "more" : "less")
                     : r.ratio > 1              ? "slower"
                                                : "faster";
  // Compared as std::string, by content; comparing the two char pointers would compare addresses.
  for (const VerdictStyle& s : VerdictStyles())
    if (std::string(s.kind) == kind) return s;
  return VerdictStyles().back();
}

// Gives one entry per row in the rows' own order, with none left out, so that callers can use a
// row's index for its verdict.
std::vector<RowVerdict> RowVerdicts(const SetComparison& c) {
  std::vector<RowVerdict> out;
  out.reserve(c.rows.size());
  for (const ComparedRow& r : c.rows) out.push_back({Verdict(r, c.margin), &VerdictStyleOf(r)});
  return out;
}

// `verdicts` must come from the same comparison, with an entry for each row: it is read at the
// row's index, also after rows that the chart skips.
std::string ComparisonChart(const SetComparison& c, const std::vector<RowVerdict>& verdicts,
                            const std::string& title) {
  Chart chart;
  // A title given also switches the words of the axis to speed-ups of two machines; an empty one
  // means after over before.
  chart.title = !title.empty() ? title
                               : "Each row's ratio, after over before, with its interval, on a log "
                                 "axis around 1";
  chart.unit = "";
  chart.axisTitle = !title.empty() ? "speed-up there over speed-up here (log scale)"
                                   : "ratio, after over before (log scale)";
  chart.reference = 1;
  chart.logAxis = true;
  chart.width = kPageChartWidth;
  std::map<std::string, ChartGroup> byBuild;
  std::vector<std::string> order;
  for (size_t k = 0; k < c.rows.size(); ++k) {
    const ComparedRow& r = c.rows[k];
    // A log axis has no place for zero or less. Written as a negation, the test also drops a ratio
    // that is not a number.
    if (r.bothZero || !(r.ratio > 0)) continue;
    const std::string key = ShortBuildName(r.build) + (r.sdl.empty() ? "" : ", " + r.sdl);
    // The map sorts by key, so `order` remembers the builds as first met, and the groups are added
    // in that order at the end.
    if (!byBuild.count(key)) {
      order.push_back(key);
      byBuild[key].heading = key;
    }
    ChartRow row;
    row.label = r.figure;
    ChartBar bar;
    bar.dot = true;
    bar.value = r.ratio;
    if (r.ratioLow > 0 && r.ratioHigh > 0) {
      bar.low = r.ratioLow;
      bar.high = r.ratioHigh;
    }
    bar.colour = verdicts[k].style->colour;
    bar.valueText = Format("%.2f", r.ratio);
    // The boundary 1 keeps an end from being shown as 1.00 when it is not: an interval from 1.004
    // to 1.316 reads "1.004-1.32", the low end given a third decimal and the high end rounded up
    // at two.
    bar.title = key + ", " + r.figure + ": " + Format("%.2f", r.ratio) +
                (bar.low > 0 ? " (" + IntervalText(bar.low, bar.high, 2, "-", 1) + ")" : "") + ", " +
                verdicts[k].words;
    row.bars.push_back(bar);
    byBuild[key].rows.push_back(row);
  }
  for (const std::string& key : order) chart.groups.push_back(byBuild[key]);
  if (chart.groups.empty()) return "";
  return DrawChart(chart);
}

std::string ManySetsChart(const ReportView& view, const std::vector<size_t>& chosen, Stage stage) {
  Chart chart;
  chart.title = std::string(stage == Stage::kBlit ? "Blit" : "Run") +
                " seconds of every build, a dot per set (its median), on a log axis; after "
                "each row, how many sets";
  chart.unit = "s";
  chart.axisTitle = std::string(stage == Stage::kBlit ? "Blit" : "run") +
                    " seconds a run, each set's median (log scale)";
  chart.logAxis = true;
  chart.width = kPageChartWidth;
  std::vector<std::string> order;
  std::map<std::string, ChartRow> rows;
  const int figure = SpreadFigureOf(stage);
  for (const size_t i : chosen) {
    const ResultSet& s = (*view.sets)[i];
    for (size_t k = 0; k < s.builds.size(); ++k) {
      const double median = view.summaries[i]->builds[k].spread[figure].median;
      // Leaves out builds without such seconds, and values the log axis cannot show.
      if (!(median > 0)) continue;
      const std::string label = BuildLabel(s, s.builds[k]);
      // The label joins a build across sets: the first set that has it makes the row with its
      // single bar, and later sets add a dot to that bar.
      if (!rows.count(label)) {
        order.push_back(label);
        rows[label].label = label;
        rows[label].bars.push_back(ChartBar());
        rows[label].bars.back().colour = kBlitColour;
      }
      rows[label].bars.back().dots.push_back(median);
    }
  }
  ChartGroup group;
  for (const std::string& label : order) {
    // The count is known only once all sets are read, hence this second pass. It counts dots, so a
    // build with a median in 5 of 7 chosen sets shows 5. The reference writes into the mapped row
    // before that row is copied into the group.
    ChartBar& bar = rows[label].bars.back();
    bar.valueText = std::to_string(bar.dots.size());  // sets
    group.rows.push_back(rows[label]);
  }
  chart.groups.push_back(group);
  return DrawChart(chart);
}
