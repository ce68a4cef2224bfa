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

#include <algorithm>
#include <cmath>

#include "comparison_text.h"
#include "html_text.h"
#include "interval_text.h"
#include "machines_text.h"
#include "page_charts.h"
#include "build_names.h"
#include "stage_seconds.h"
#include "page_style.h"
#include "report_tables.h"
#include "set_marks.h"
#include "svg_chart.h"
#include "text.h"

namespace {

// More sets of one machine than this and they are one chart, not a section each.
constexpr size_t kScreenfulOfSets = 8;

std::string Cell(const std::string& rawText) { return "<td>" + HtmlText(rawText) + "</td>"; }

// A set's name ("desk 2027-01-04 10:00:00 UTC") on one line: a narrow
// column would otherwise break it at every hyphen.
std::string NameHtml(const std::string& name) {
  return "<span class=\"name\">" + HtmlText(name) + "</span>";
}
std::string NameCell(const std::string& name) {
  return "<td class=\"name\">" + HtmlText(name) + "</td>";
}
std::string Number(const std::string& text) { return "<td class=\"num\">" + text + "</td>"; }

// A table in its box, which scrolls on a narrow screen and says so.
std::string Scroll(const std::string& table) {
  return "<div class=\"scroll\" tabindex=\"0\">" + table + "</div>\n";
}

std::string Key(bool blit = true) {
  return Format("<p class=\"note\"><span class=\"key\" style=\"background:%s\"></span>Fire"
                "<span class=\"key\" style=\"background:%s\"></span>Zoom",
                kFireColour, kZoomColour) +
         (blit ? Format("<span class=\"key\" style=\"background:%s\"></span>Blit", kBlitColour)
               : "") +
         "</p>\n";
}

std::string Head(const std::vector<ResultSet>& sets) {
  return Format(
             "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
             "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
             "<title>Emberlux results: %zu set%s</title>\n<style>",
             sets.size(), sets.size() == 1 ? "" : "s") +
         kPageStyle + kChartStyle + "</style>\n</head>\n<body>\n<main>\n";
}

// The places of the group's sets among the view's, oldest first.
std::vector<size_t> PlacesOf(const ReportView& report, const MachineGroup& g) {
  std::vector<size_t> places;
  for (const ResultSet* s : g.sets) places.push_back(PlaceOf(report, *s));
  return places;
}

// What the text says before a set's figures: stopped early, runs disturbed
// or failed; "" when none of them.
std::string MarksHtml(const ResultSet& set) {
  std::string out;
  for (const std::string& mark : SetMarks(set))
    out += "<p class=\"caveat mark\">" + HtmlText(mark) + "</p>\n";
  return out;
}

// What the page says of a machine's latest set at the top, in its glance or
// the table of every machine, and again among the sets: made once for all.
struct LatestWords {
  size_t place = 0;
  std::vector<HeadlineForm> forms;  // HeadlineForms of its glance
  std::string presenting;           // PresentingLine of its glance
  std::string marks;                // MarksHtml of the set
  std::vector<std::string> notes;   // CaveatNotes of its glance
};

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

// What the page says of one machine against the first, made once for the
// verdicts on the first screen and the section of every row.
struct MachineWords {
  std::string name;         // its set's name on the page
  std::string noRows;       // why it has no rows (NoRowsLine); "" when it has
  std::string counts;       // its rows' verdicts counted, when it has rows
  std::string differences;  // what differs from the first (MachineDifferences)
  bool differs = false;     // anything does
  std::vector<RowVerdict> verdicts;  // by row
};

std::vector<MachineWords> MachineWordsOf(const ReportView& report) {
  const MachinesCompared& machines = report.machines;
  std::vector<MachineWords> out;
  for (const MachineComparison& m : machines.comparisons) {
    MachineWords w;
    w.name = report.names[PlaceOf(report, *m.set)];
    w.noRows = NoRowsLine(m, *machines.first);
    if (m.noRows == WhyNoRows::kHasRows) w.counts = VerdictCounts(m.speedUps);
    const std::vector<std::string> differences = ContextDifferences(*machines.first, *m.set);
    w.differences = MachineDifferences(differences);
    w.differs = !differences.empty();
    w.verdicts = RowVerdicts(m.speedUps);
    out.push_back(w);
  }
  return out;
}

// What each machine's forms buy against the first machine's, in a line per
// machine with the rows called, for the first screen: the question a report
// of two machines or more is read for. The section below has every row.
std::string MachineVerdicts(const MachinesCompared& machines,
                            const std::vector<MachineWords>& words) {
  if (!machines.first || machines.comparisons.empty()) return "";
  std::string out = "<div class=\"verdicts\"><p><b>Across machines</b> (each form's speed-ups "
                    "against the first machine's, <a href=\"#machines\">every row</a>):</p>\n<ul>\n";
  for (size_t i = 0; i < machines.comparisons.size() && i < kScreenfulOfSets; ++i) {
    const MachineComparison& m = machines.comparisons[i];
    out += "<li>" + HtmlText(m.set ? m.set->label : m.machine->heading) + " against " +
           HtmlText(machines.first->label) + ": ";
    if (m.noRows != WhyNoRows::kHasRows) {
      out += HtmlText(words[i].noRows) + "</li>\n";
      continue;
    }
    std::string called;
    for (size_t k = 0; k < m.speedUps.rows.size(); ++k) {
      const ComparedRow& r = m.speedUps.rows[k];
      const RowVerdict& v = words[i].verdicts[k];
      if (r.called)
        called += std::string(called.empty() ? "" : "; ") + "<span class=\"" + v.style->kind +
                  "\">" +
                  HtmlText(ShortBuildName(r.build) + (r.sdl.empty() ? "" : " " + r.sdl) + " " +
                           r.figure + " " + v.words) +
                  "</span>";
    }
    out += HtmlText(words[i].counts) + (called.empty() ? "" : ": " + called) + "</li>\n";
  }
  if (machines.comparisons.size() > kScreenfulOfSets)
    out += Format("<li><a href=\"#machines\">%zu more machines</a></li>\n",
                  machines.comparisons.size() - kScreenfulOfSets);
  return out + "</ul></div>\n";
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

std::string FiguresTable(const ResultSet& set, const Glance& glance,
                         const std::vector<std::string>& caveatNotes) {
  std::string out =
      "<table class=\"figures\">\n"
      "<tr><th>Build</th><th>SDL</th><th class=\"num\">Runs</th><th class=\"num\">Run ms</th>"
      "<th class=\"num\">Fire ms</th><th class=\"num\">Zoom ms</th><th class=\"num\">" +
      std::string(glance.blitIsSdlCopy ? "Copy ms" : "Blit ms") +
      "</th><th class=\"num\">Fire speed-up</th><th class=\"num\">Zoom speed-up</th>"
      "<th>Note</th></tr>\n";
  for (size_t i = 0; i < set.builds.size(); ++i) {
    const SetBuild& b = set.builds[i];
    const GlanceBuild& g = glance.builds[i];
    out += "<tr>" + Cell(b.name) + Cell(b.sdl) + Number(std::to_string(b.runs.size()));
    // The medians as the glance has them, in milliseconds a run as there.
    for (const GlanceFigure* figure : {&g.run, &g.fire, &g.zoom, &g.blit})
      out += Number(b.runs.empty() ? "-" : MillisecondsText(figure->median, g.unrounded));
    out += Number(HtmlText(SpeedText(g.fireSpeed))) + Number(HtmlText(SpeedText(g.zoomSpeed)));
    out += Cell(CaveatWords(g, glance)) + "</tr>\n";
  }
  std::string notes;
  for (const std::string& note : caveatNotes)
    notes += "<p class=\"note caveat\">" + HtmlText(note) + "</p>\n";
  return Scroll(out + "</table>") + notes;
}

std::string ContextTable(const ResultSet& set, bool open) {
  std::string out = std::string("<details") + (open ? " open" : "") +
                    "><summary>Context</summary>\n";
  std::string table = "<table>\n";
  // Who and when are in the context already (the reader fills them in).
  const std::pair<std::string, std::string> own[] = {
      {"File", set.file}, {"Format version", std::to_string(set.formatVersion)}};
  for (const auto& pair : own)
    table += "<tr><th>" + HtmlText(pair.first) + "</th>" + Cell(pair.second) + "</tr>\n";
  for (const auto& pair : set.context)
    table += "<tr><th>" + HtmlText(pair.first) + "</th>" + Cell(pair.second) + "</tr>\n";
  return out + Scroll(table + "</table>") + "</details>\n";
}

// A set in a section of its own, under its `marks`, with its glance's `notes`.
std::string SetSection(const ResultSet& set, const SetSummary& summary, const Glance& glance,
                       const std::string& name, size_t index, const std::string& marks,
                       const std::vector<std::string>& notes) {
  return Format("<section id=\"set-%zu\">\n<h2>", index + 1) + HtmlText(name) + "</h2>\n<p>" +
         HtmlText(set.cpuModel) + ", machine " + HtmlText(set.machineId) + ", started " +
         HtmlText(set.startTime) + "</p>\n" + marks + FiguresTable(set, glance, notes) +
         "<p class=\"note\">Stage seconds per build: the bar is the median, each dot a run.</p>\n" +
         Key() + "<div class=\"chart\">" + StageChart(set, summary) + "</div>\n" +
         ContextTable(set, false) + "</section>\n";
}

// A set's figures as few bytes as a page of a thousand sets needs: cells
// without their end tags (HTML closes them) and aligned by the table's style,
// the words' notes said once in the machine's glance.
std::string LeanFiguresTable(const ResultSet& set, const Glance& glance) {
  std::string out = "<table class=\"lean set\">\n<tr><th>Build<th>SDL<th>Runs<th>Run ms<th>Fire ms"
                    "<th>Zoom ms<th>" + std::string(glance.blitIsSdlCopy ? "Copy ms" : "Blit ms") +
                    "<th>Fire x<th>Zoom x<th>Note\n";
  for (size_t i = 0; i < set.builds.size(); ++i) {
    const SetBuild& b = set.builds[i];
    const GlanceBuild& g = glance.builds[i];
    out += "<tr><td>" + HtmlText(ShortBuildName(b.name)) + "<td>" + HtmlText(b.sdl) + "<td>" +
           std::to_string(b.runs.size());
    // The medians as the glance has them, of the same runs.
    for (const GlanceFigure* figure : {&g.run, &g.fire, &g.zoom, &g.blit})
      out += "<td>" + (b.runs.empty() ? "-" : MillisecondsText(figure->median, g.unrounded));
    out += "<td>" + HtmlText(SpeedText(g.fireSpeed)) + "<td>" + HtmlText(SpeedText(g.zoomSpeed)) +
           "<td>" + HtmlText(CaveatWords(g, glance)) + "\n";
  }
  return Scroll(out + "</table>");
}

// One set of a machine with many, folded: its `marks`, its figures, and its
// context where it differs from the set before.
std::string FoldedSet(const ResultSet& set, const Glance& glance, const ResultSet* before,
                      const std::string& name, size_t index, const std::string& marks) {
  std::string out = Format("<details id=\"set-%zu\"><summary>", index + 1) + HtmlText(name) +
                    "</summary>\n<p>" + HtmlText(set.cpuModel) + ", machine " +
                    HtmlText(set.machineId) + ", from " + HtmlText(set.file) + "</p>\n" +
                    marks + LeanFiguresTable(set, glance);
  if (before) {
    std::string changed;
    for (size_t i = 0; i < set.context.size(); ++i) {
      const auto& pair = set.context[i];
      // Two sets read alike hold their context in one order.
      const std::string was = i < before->context.size() && before->context[i].first == pair.first
                                  ? before->context[i].second
                                  : ContextValue(*before, pair.first);
      if (pair.first != "Started (UTC)" && was != pair.second)
        changed += "<li>" + HtmlText(pair.first) + ": " + HtmlText(pair.second) + "</li>";
    }
    out += changed.empty() ? "<p class=\"note\">Context: as the set before.</p>\n"
                           : "<p class=\"note\">Context as the set before, except:</p><ul>" +
                                 changed + "</ul>\n";
  } else {
    std::string line;
    for (const char* shown : {"OS", "Kernel", "Display", "SDL loaded", "Emberlux", "Compiler"})
      line += std::string(line.empty() ? "" : "; ") + shown + ": " + ContextValue(set, shown);
    out += "<p class=\"note\">" + HtmlText(line) + "</p>\n";
  }
  return out + "</details>\n";
}

std::string SetsTable(const std::vector<ResultSet>& sets, const std::vector<std::string>& names) {
  std::string table =
      "<table>\n<tr><th>Set</th><th>Machine</th><th>CPU</th><th>Version</th>"
      "<th class=\"num\">Builds</th><th>File</th></tr>\n";
  for (size_t i = 0; i < sets.size(); ++i) {
    const ResultSet& s = sets[i];
    table += Format("<tr><td><a href=\"#set-%zu\">%s</a></td>", i + 1, NameHtml(names[i]).c_str()) +
             Cell(s.machineId) + Cell(s.cpuModel) + Cell(s.version) +
             Number(std::to_string(s.builds.size())) + Cell(s.file) + "</tr>\n";
  }
  return Scroll(table + "</table>");
}

std::string Sets(const ReportView& report, const std::vector<LatestWords>& latest) {
  const std::vector<ResultSet>& sets = *report.sets;
  const std::vector<std::string>& names = report.names;
  std::string out = "<h2 id=\"sets\">The result sets</h2>\n";
  if (sets.size() <= 4 * kScreenfulOfSets) out += SetsTable(sets, names);
  // A page of very many sets folds every set, whatever its machine.
  const bool foldAll = sets.size() > 4 * kScreenfulOfSets;
  for (size_t m = 0; m < report.groups.size(); ++m) {
    const MachineGroup& g = report.groups[m];
    const std::vector<Glance>& glances = report.glances[m];
    const std::vector<size_t> places = PlacesOf(report, g);
    const size_t last = g.sets.size() - 1;
    // The latest set's marks and notes were made for its machine's glance.
    auto marks = [&](size_t k) { return k == last ? latest[m].marks : MarksHtml(*g.sets[k]); };
    if (g.sets.size() <= kScreenfulOfSets && foldAll) {
      for (size_t k = 0; k < g.sets.size(); ++k) {
        const size_t i = places[k];
        out += FoldedSet(*g.sets[k], glances[k], k ? g.sets[k - 1] : nullptr, names[i], i,
                         marks(k));
      }
      continue;
    }
    if (g.sets.size() <= kScreenfulOfSets) {
      for (size_t k = 0; k < g.sets.size(); ++k) {
        const size_t i = places[k];
        out += SetSection(*g.sets[k], g.summaries[k], glances[k], names[i], i, marks(k),
                          k == last ? latest[m].notes : CaveatNotes(glances[k]));
      }
      continue;
    }
    out += "<section class=\"many\">\n<h3>" + HtmlText(g.heading) + Format(": %zu sets</h3>\n",
                                                                           g.sets.size()) +
           "<div class=\"chart\">" + ManySetsChart(report, places, Stage::kRun) + "</div>\n";
    for (size_t k = 0; k < g.sets.size(); ++k) {
      const size_t i = places[k];
      out += FoldedSet(*g.sets[k], glances[k], k ? g.sets[k - 1] : nullptr, names[i], i,
                       marks(k));
    }
    out += "</section>\n";
  }
  return out;
}

std::string PText(double p) {
  if (!std::isfinite(p)) return "-";
  return p < 0.0001 ? "&lt;0.0001" : Format("%.4f", p);
}

// The verdict in the words of the report's tables, marked for the eye.
std::string VerdictCell(const RowVerdict& verdict) {
  return std::string("<td class=\"") + verdict.style->kind + "\">" + HtmlText(verdict.words) +
         "</td>";
}

std::string ComparedRowHtml(const ComparedRow& r, const RowVerdict& verdict) {
  const bool tested = !r.bothZero && !r.tooFewRuns;
  const bool interval = !r.bothZero && r.ratioLow > 0 && r.ratioHigh > 0;
  return "<tr>" + Cell(r.build) + Cell(r.sdl) + Cell(r.figure) +
         Number(Format("%d / %d", r.runsBefore, r.runsAfter)) +
         Number(r.speedUp ? Format("%.2fx", r.medianBefore) : SecondsText(r.medianBefore)) +
         Number(r.speedUp ? Format("%.2fx", r.medianAfter) : SecondsText(r.medianAfter)) +
         Number(r.bothZero || !(r.ratio > 0) ? "-" : Format("%.2f", r.ratio)) +
         Number(interval ? IntervalText(r.ratioLow, r.ratioHigh, 2, " to ", 1) : "-") +
         Number(tested ? PText(r.p) : "-") + Number(tested ? PText(r.adjustedP) : "-") +
         VerdictCell(verdict) + "</tr>\n";
}

// A comparison's rows with their `verdicts`, folded: every row under a
// chart, else only those that differ; `count` heads the runs (or rounds)
// column, `before` and `after` the two sides' figures.
std::string RowsTable(const SetComparison& c, const std::vector<RowVerdict>& verdicts,
                      const std::string& count, const std::string& before,
                      const std::string& after, bool chart) {
  std::string table = "<table class=\"comparison\">\n"
                      "<tr><th>Build</th><th>SDL</th><th>Figure</th><th class=\"num\">" +
                      count + "</th><th class=\"num\">" + HtmlText(before) +
                      "</th><th class=\"num\">" + HtmlText(after) +
                      "</th><th class=\"num\">Ratio</th><th class=\"num\">Interval</th>"
                      "<th class=\"num\">p</th><th class=\"num\">Adjusted p</th>"
                      "<th>Verdict</th></tr>\n";
  for (size_t k = 0; k < c.rows.size(); ++k)
    if (chart || c.rows[k].called) table += ComparedRowHtml(c.rows[k], verdicts[k]);
  return std::string("<details><summary>") + (chart ? "The rows" : "The rows that differ") +
         "</summary>\n" + Scroll(table + "</table>") + "</details>\n";
}

// The colours of the verdicts; without `times`, those a row of speed-ups can have.
std::string VerdictKey(bool times = true) {
  std::string out = "<p class=\"note\">";
  for (const VerdictStyle& s : VerdictStyles()) {
    const std::string kind = s.kind;
    if (!times && (kind == "slower" || kind == "faster")) continue;
    out += Format("<span class=\"dot\" style=\"background:%s\"></span>", s.colour) +
           HtmlText(s.said) + " ";
  }
  return out + "</p>\n";
}

// What the page says of a comparison of two sets, made once for its line
// among the folded ones and its section.
struct ComparisonWords {
  std::string before, after;  // the two sets' names on the page
  std::string counts;         // its rows' verdicts counted
  std::string differs;        // what differs between the two runs (DifferencesLine)
};

ComparisonWords ComparisonWordsOf(const ReportView& report, const SetComparison& c) {
  return {report.names[PlaceOf(report, *c.before)], report.names[PlaceOf(report, *c.after)],
          VerdictCounts(c), DifferencesLine(*c.before, *c.after)};
}

// How the verdicts were reached, where a row was tested (not with too few
// runs or rounds a side).
std::string VerdictWay(const SetComparison& c) {
  return c.family + c.speedUpFamily > 0 ? " Verdict: " + c.method + "." : "";
}

std::string ComparisonSection(const SetComparison& c, const ComparisonWords& w, bool chart) {
  const std::string &before = w.before, &after = w.after;
  std::string out = "<h3>" + HtmlText(after) + " against " + HtmlText(before) + "</h3>\n";
  if (!w.differs.empty()) out += "<p class=\"differs\">" + HtmlText(w.differs) + "</p>\n";
  out += "<p class=\"note\">" +
         HtmlText("Rows: " + w.counts + ". Ratio: " + after + " over " + before +
                  " (the geometric mean of the runs' ratio; a speed-up: of its rounds'), with "
                  "its interval." + VerdictWay(c)) +
         "</p>\n";
  // A section for each comparison: its verdicts made here, once.
  const std::vector<RowVerdict> verdicts = RowVerdicts(c);
  if (chart) {
    const std::string drawn = ComparisonChart(c, verdicts);
    if (!drawn.empty()) out += "<div class=\"chart\">" + drawn + "</div>\n";
  }
  out += RowsTable(c, verdicts, "Runs", "Before", "After", chart);
  for (const std::string& b : c.unmatched)
    out += "<p class=\"note\">" + HtmlText(b) + ": not in " + HtmlText(before) + ".</p>\n";
  return out;
}

std::string Comparisons(const ReportView& report) {
  const std::vector<SetComparison>& comparisons = report.comparisons;
  std::string out = "<section id=\"comparisons\">\n<h2>Comparisons</h2>\n";
  if (comparisons.empty())
    return out + "<p>No two sets compared: the report compares the sets of one machine that "
                 "share a build.</p>\n</section>\n";
  out += VerdictKey();
  // Many comparisons: a chart for the latest of each machine, the rest in
  // words, folded.
  std::string folded;
  int foldedCount = 0, foldedCalled = 0;
  for (size_t i = 0; i < comparisons.size(); ++i) {
    const SetComparison& c = comparisons[i];
    const ComparisonWords w = ComparisonWordsOf(report, c);
    const bool lastOfMachine = i + 1 == comparisons.size() ||
                               comparisons[i + 1].before->machineId != c.after->machineId;
    if (comparisons.size() <= kScreenfulOfSets || lastOfMachine) {
      out += ComparisonSection(c, w, true);
      continue;
    }
    // The others in a line each, with the rows that differ where there are any.
    folded += "<p>" + HtmlText(w.after + " against " + w.before + ": " + w.counts + ".");
    if (!w.differs.empty())
      folded += " <span class=\"differs\">" + HtmlText(w.differs) + "</span>";
    folded += "</p>\n";
    bool called = false;
    for (const ComparedRow& r : c.rows) called |= r.called;
    if (called) folded += ComparisonSection(c, w, false);
    ++foldedCount;
    foldedCalled += called;
  }
  if (foldedCount > 0)
    out += Format("<details><summary>%d earlier comparisons, %d with a row that differs"
                  "</summary>\n",
                  foldedCount, foldedCalled) +
           folded + "</details>\n";
  return out + "</section>\n";
}

// One machine's speed-ups against the first machine's: what differs between
// the two, the rows as a comparison of two sets shows them (all of them with
// `chart`, under their chart; otherwise those called), and the forms that
// only one of the two has.
std::string MachineSection(const MachineComparison& m, const ResultSet& first,
                           const std::string& firstName, const MachineWords& w, bool chart) {
  const SetComparison& c = m.speedUps;
  std::string out = "<h3>" + HtmlText(w.name) + " against " + HtmlText(firstName) + "</h3>\n";
  out += std::string("<p class=\"") + (w.differs ? "differs" : "note") + "\">" +
         HtmlText(w.differences) + "</p>\n";
  if (m.noRows != WhyNoRows::kHasRows) return out + "<p>" + HtmlText(w.noRows) + "</p>\n";
  out += "<p class=\"note\">" +
         HtmlText("Rows: " + w.counts + ". Ratio: " + m.set->label + "'s speed-up over " +
                  first.label + "'s (each the geometric mean of its own set's per-round "
                  "speed-ups), with its interval." + VerdictWay(c)) +
         "</p>\n";
  if (chart) {
    const std::string drawn = ComparisonChart(
        c, w.verdicts, "Each form's speed-up on " + m.set->label + " over that on " + first.label +
               ", with its interval, on a log axis around 1");
    if (!drawn.empty()) out += "<div class=\"chart\">" + drawn + "</div>\n";
  }
  out += RowsTable(c, w.verdicts, "Rounds", first.label, m.set->label, chart);
  for (const std::string& b : c.unmatched)
    out += "<p class=\"note\">" + HtmlText(b + ": a speed-up on " + m.set->label + " only.") +
           "</p>\n";
  for (const std::string& b : m.firstOnly)
    out += "<p class=\"note\">" + HtmlText(b + ": a speed-up on " + first.label + " only.") +
           "</p>\n";
  return out;
}

// Every machine's speed-ups against the first machine's. More machines than
// a screen holds: a line each, with the rows that differ where there are any.
std::string Machines(const ReportView& report, const std::vector<MachineWords>& words) {
  const MachinesCompared& machines = report.machines;
  std::string out = "<section id=\"machines\">\n<h2>Speed-ups across machines</h2>\n<p>" +
                    HtmlText(MachinesIntro(machines)) + "</p>\n";
  for (const MachineGroup* g : machines.leftOut)
    out += "<p class=\"note\">" + HtmlText(LeftOutLine(*g)) + "</p>\n";
  if (machines.comparisons.empty()) return out + "</section>\n";
  out += VerdictKey(false);
  const bool many = machines.comparisons.size() > kScreenfulOfSets;
  const std::string& firstName = report.names[PlaceOf(report, *machines.first)];
  std::string folded;
  int called = 0;
  for (size_t i = 0; i < machines.comparisons.size(); ++i) {
    const MachineComparison& m = machines.comparisons[i];
    const MachineWords& w = words[i];
    if (!many) {
      out += MachineSection(m, *machines.first, firstName, w, true);
      continue;
    }
    bool any = false;
    for (const ComparedRow& r : m.speedUps.rows) any |= r.called;
    folded += "<p>" +
              HtmlText(w.name + ": " +
                       (m.noRows == WhyNoRows::kHasRows ? w.counts + "." : w.noRows)) +
              "</p>\n";
    if (any) folded += MachineSection(m, *machines.first, firstName, w, false);
    called += any;
  }
  if (many)
    out += Format("<details><summary>%zu machines against the first, %d with a form that "
                  "differs</summary>\n",
                  machines.comparisons.size(), called) +
           folded + "</details>\n";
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
          Comparisons(report) + (across ? Machines(report, words) : std::string()) +
          Sets(report, latest);
  page += "<footer>Made by emberlux-report from the files listed above.</footer>\n"
          "</main>\n</body>\n</html>\n";
  return page;
}
