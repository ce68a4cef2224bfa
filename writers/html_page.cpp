// The report as one page that needs nothing else: inline style, inline SVG,
// no script and nothing fetched, so it reads the same offline, on a phone and
// on paper. Everything from a results file is escaped; nothing on the page
// depends on the clock, so the same files make the same bytes.
//
// The answer comes first: per machine its latest set's speed-ups with their
// intervals and what presenting costs; then what presenting costs in every
// set, the comparisons as charts with their tables folded, and the sets. A
// machine with more sets than a screen holds shows them as one chart, a dot
// per set, with each set's figures folded, so the page stays small.
#include "html_page.h"

#include "build_names.h"
#include "glance.h"
#include "html_text.h"
#include "page_charts.h"
#include "page_comparisons.h"
#include "page_markup.h"
#include "page_sets_section.h"
#include "page_style.h"
#include "text.h"

namespace {

std::string Head(const std::vector<ResultSet>& sets) {
  return Format(
             "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
             "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
             "<title>Emberlux results: %zu set%s</title>\n<style>",
             sets.size(), sets.size() == 1 ? "" : "s") +
         kPageStyle + kChartStyle + "</style>\n</head>\n<body>\n<main>\n";
}

LatestWords LatestOf(const ReportView& report, size_t m) {
  const ResultSet& set = *report.groups[m].sets.back();
  const Glance& glance = report.glances[m].back();
  return {PlaceOf(report, set), HeadlineForms(glance), PresentingLine(glance), MarksHtml(set),
          CaveatNotes(glance)};
}

// One machine at a glance: its latest set's speed-ups, chart and figures, and
// what presenting costs.
std::string MachineGlance(const MachineGroup& g, const LatestWords& words,
                          const std::vector<std::string>& names) {
  const ResultSet& latest = *g.sets.back();
  const size_t index = words.place;
  std::string out = "<section class=\"machine\">\n<h2>" + HtmlText(latest.label) + "</h2>\n" +
                    "<p class=\"note\">" + HtmlText(latest.cpuModel) + "; " +
                    Format("<a href=\"#set-%zu\">", index + 1) + NameHtml(names[index]) + "</a>" +
                    (g.sets.size() > 1 ? Format(", the latest of %zu sets", g.sets.size()) : "") +
                    (g.sharing.empty() ? ""
                                       : "; machine " + HtmlText(latest.machineId.substr(0, 12)) +
                                             ", " + HtmlText(g.sharing)) +
                    "</p>\n" + words.marks;
  const std::string chart = SpeedUpGlanceChart(words.forms);
  if (!chart.empty()) out += Key(false) + "<div class=\"chart\">" + chart + "</div>\n";
  std::string table = "<table class=\"glance\">\n<tr><th>Form</th><th class=\"num\">Fire</th>"
                      "<th class=\"num\">Zoom</th><th>Build</th></tr>\n";
  for (const HeadlineForm& f : words.forms) {
    table += "<tr>" + Cell(f.kernel + (f.sdl.empty() ? "" : " " + f.sdl));
    if (!f.build) {
      table += "<td colspan=\"3\">no speed-up: no scalar build alike ran</td></tr>\n";
      continue;
    }
    table += Number(HtmlText(SpeedText(f.build->fireSpeed))) +
             Number(HtmlText(SpeedText(f.build->zoomSpeed))) +
             Cell(ShortBuildName(f.build->name) + (f.build->presents ? " (presents)" : "")) +
             "</tr>\n";
  }
  out += Scroll(table + "</table>");
  out += "<p class=\"presenting\">" + HtmlText(words.presenting) + "</p>\n";
  for (const std::string& note : words.notes)
    out += "<p class=\"note caveat\">" + HtmlText(note) + "</p>\n";
  return out + "</section>\n";
}

// More machines than a screen holds: a row each, its latest set's speed-ups
// of each form, Fire then Zoom, and what presenting costs.
std::string MachinesTable(const ReportView& report, const std::vector<LatestWords>& latest) {
  std::string out = "<table class=\"lean\">\n<tr><th>Machine<th>Latest set<th>Speed-ups over "
                    "scalar, Fire / Zoom<th>Presenting\n";
  for (size_t m = 0; m < report.groups.size(); ++m) {
    const MachineGroup& g = report.groups[m];
    const size_t index = latest[m].place;
    std::string speeds;
    for (const HeadlineForm& f : latest[m].forms)
      speeds += (speeds.empty() ? "" : "; ") + f.kernel + " " +
                (f.build ? SpeedText(f.build->fireSpeed) + " / " + SpeedText(f.build->zoomSpeed)
                         : std::string("-"));
    out += "<tr><td>" + HtmlText(g.heading) + Format("<td><a href=\"#set-%zu\">", index + 1) +
           HtmlText(report.names[index]) + "</a><td>" + HtmlText(speeds) + "<td>" +
           HtmlText(latest[m].presenting) + "\n";
  }
  return "<h2>Every machine's latest set</h2>\n" + Scroll(out + "</table>");
}

std::string Glances(const ReportView& report, const std::vector<LatestWords>& latest) {
  const std::vector<MachineGroup>& groups = report.groups;
  const bool many = groups.size() > kScreenfulOfSets;
  std::string out = "<div class=\"machines\">\n";
  for (size_t i = 0; i < groups.size() && (!many || i < 2); ++i)
    out += MachineGlance(groups[i], latest[i], report.names);
  out += "</div>\n";
  if (many) out += MachinesTable(report, latest);
  return out + "\n<p class=\"note\">Speed-ups: the geometric mean over the rounds of the "
               "scalar build's stage time over the form's in the same round (the scalar build "
               "presenting alike, on the same SDL 1.2); the line on each bar is its 95% interval "
               "(Student's t on the logarithms of the per-round ratios), on a log axis from "
               "1x.</p>\n";
}

std::string Nav(bool acrossMachines) {
  std::string out = "<nav><ul>\n<li><a href=\"#presenting\">What presenting costs</a></li>\n"
                    "<li><a href=\"#comparisons\">Comparisons</a></li>\n";
  if (acrossMachines) out += "<li><a href=\"#machines\">Speed-ups across machines</a></li>\n";
  out += "<li><a href=\"#sets\">The result sets</a></li>\n";
  return out + "</ul></nav>\n";
}

std::string PresentingTable(const ReportView& report, const std::vector<size_t>& chosen) {
  const std::vector<ResultSet>& sets = *report.sets;
  std::string table = "<table>\n<tr><th>Set</th><th>Build</th><th class=\"num\">Blit ms</th>"
                      "<th class=\"num\">Run ms</th><th class=\"num\">Share of the run</th></tr>\n";
  for (const size_t i : chosen)
    for (size_t k = 0; k < sets[i].builds.size(); ++k) {
      const SetBuild& b = sets[i].builds[k];
      if (!b.presents) continue;
      const BuildSummary& s = report.summaries[i]->builds[k];
      const bool unrounded = s.unrounded;
      const double blit = s.spread[SpreadFigureOf(Stage::kBlit)].median,
                   run = s.spread[SpreadFigureOf(Stage::kRun)].median;
      table += "<tr>" + NameCell(report.names[i]) + Cell(BuildLabel(sets[i], b)) +
               // In milliseconds a run, as the tables and the glance give them.
               Number(MillisecondsText(blit, unrounded)) +
               Number(MillisecondsText(run, unrounded)) +
               Number(run > 0 ? Format("%.0f%%", 100 * blit / run) : "-") + "</tr>\n";
    }
  return "<details><summary>The figures</summary>\n" + Scroll(table + "</table>") +
         "</details>\n";
}

// What presenting costs in each set (the latest of each machine where a
// machine has many): those that presented apart from those whose Blit was
// SDL's own copy under the dummy driver.
std::string PresentingCostSection(const ReportView& report) {
  const std::vector<ResultSet>& sets = *report.sets;
  std::string out =
      "<section id=\"presenting\">\n<h2>What presenting costs</h2>\n"
      "<p class=\"note\">Blit seconds of each build that presents, from 0: the bar is the "
      "median, each dot a run; a chart for each SDL 1.2 library, whose costs differ "
      "manyfold.</p>\n";
  std::vector<size_t> shown, copied;
  if (sets.size() > 4 * kScreenfulOfSets) {
    // Very many sets: a dot per set for each presenting build, those of the
    // dummy driver apart.
    std::vector<size_t> presented, dummies;
    for (size_t i = 0; i < sets.size(); ++i)
      (report.summaries[i]->blitIsSdlCopy ? dummies : presented).push_back(i);
    if (!presented.empty())
      out += "<div class=\"chart\">" + ManySetsChart(report, presented, Stage::kBlit) +
             "</div>\n";
    if (!dummies.empty())
      out += "<h3>SDL's own copy, not presenting (--dummy)</h3>\n<div class=\"chart\">" +
             ManySetsChart(report, dummies, Stage::kBlit) + "</div>\n";
    return out + "</section>\n";
  }
  for (const MachineGroup& g : report.groups) {
    const bool many = g.sets.size() > kScreenfulOfSets;
    for (size_t k = many ? g.sets.size() - 1 : 0; k < g.sets.size(); ++k) {
      const size_t i = PlaceOf(report, *g.sets[k]);
      (report.summaries[i]->blitIsSdlCopy ? copied : shown).push_back(i);
    }
  }
  std::string chart;
  for (const std::string& library : PresentingLibraries(sets, shown))
    chart += "<div class=\"chart\">" + BlitChart(report, shown, library) + "</div>\n";
  if (!chart.empty()) out += chart + PresentingTable(report, shown);
  std::string copies;
  for (const std::string& library : PresentingLibraries(sets, copied))
    copies += "<div class=\"chart\">" + BlitChart(report, copied, library) + "</div>\n";
  if (!copies.empty())
    out += "<h3>SDL's own copy, not presenting (--dummy)</h3>\n<p class=\"note\">Under SDL's "
           "dummy video driver the Blit copies the picture in memory and shows nothing: these "
           "sets do not tell what presenting costs.</p>\n" +
           copies + PresentingTable(report, copied);
  if (chart.empty() && copies.empty()) out += "<p>No set ran a build that presents.</p>\n";
  return out + "</section>\n";
}

}  // namespace

std::string FormatHtml(const ReportView& report) {
  const std::vector<ResultSet>& sets = *report.sets;
  const std::vector<MachineGroup>& groups = report.groups;
  const MachinesCompared* machines = &report.machines;
  std::string page = Head(sets);
  page += Format("<h1>Emberlux results</h1>\n<p class=\"note\">%zu result set%s from %zu "
                 "machine%s.</p>\n",
                 sets.size(), sets.size() == 1 ? "" : "s", groups.size(),
                 groups.size() == 1 ? "" : "s");
  const bool across = machines->first || !machines->leftOut.empty();
  const std::vector<MachineWords> words =
      across ? MachineWordsOf(report) : std::vector<MachineWords>();
  if (across) page += MachineVerdicts(*machines, words);
  std::vector<LatestWords> latest;
  for (size_t m = 0; m < groups.size(); ++m) latest.push_back(LatestOf(report, m));
  page += Glances(report, latest) + Nav(across) + PresentingCostSection(report) +
          ComparisonsSection(report) +
          (across ? MachinesSection(report, words) : std::string()) + SetsSection(report, latest);
  page += "<footer>Made by emberlux-report from the files listed above.</footer>\n"
          "</main>\n</body>\n</html>\n";
  return page;
}
