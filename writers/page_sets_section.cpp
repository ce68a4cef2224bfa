/*
 * Writes the HTML for the result sets, choosing how much of each to show from two counts: the sets
 * on the whole page and the sets of one machine. SetsSection walks the machine groups and gives
 * each set either a full section with its own chart and context, or a folded block with a leaner
 * table. Both forms carry an id made from the set's place in the report, which the links in the
 * table of sets point to. Sets, summaries, glances and places are matched by index alone, so they
 * must stay in one order.
 */
#include "page_sets_section.h"

#include "build_names.h"
#include "comparison_text.h"
#include "html_text.h"
#include "page_charts.h"
#include "page_markup.h"
#include "text.h"

namespace {

std::string FiguresTable(const ResultSet& set, const Glance& glance,
                         const std::vector<std::string>& caveatNotes) {
  // The stylesheet hides columns by position on a narrow screen: the second to fourth (SDL, Runs,
  // Run ms) and the last (Note). Adding or moving a column here means changing those selectors
  // too.
  std::string out =
      "<table class=\"figures\">\n"
      "<tr><th>Build</th><th>SDL</th><th class=\"num\">Runs</th><th class=\"num\">Run ms</th>"
      "<th class=\"num\">Fire ms</th><th class=\"num\">Zoom ms</th><th class=\"num\">" +
      std::string(glance.blitIsSdlCopy ? "Copy ms" : "Blit ms") +
      "</th><th class=\"num\">Fire speed-up</th><th class=\"num\">Zoom speed-up</th>"
      "<th>Note</th></tr>\n";
  // Row i pairs set.builds[i] with glance.builds[i], so the glance must have been made from this
  // very set. A build without runs keeps its row, with 0 runs and "-" for each time.
  for (size_t i = 0; i < set.builds.size(); ++i) {
    const SetBuild& b = set.builds[i];
    const GlanceBuild& g = glance.builds[i];
    out += "<tr>" + Cell(b.name) + Cell(b.sdl) + Number(std::to_string(b.runs.size()));
    // The medians as the glance has them, in milliseconds a run as there.
    for (const GlanceFigure* figure : {&g.run, &g.fire, &g.zoom, &g.blit})
      out += Number(b.runs.empty() ? "-" : MillisecondsText(figure->median, g.unrounded));
    // Number does not escape, so the speed's text goes through HtmlText first; Cell below does its
    // own escaping.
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
  // The id counts from 1 while index counts from 0: the set at place 0 becomes set-1, as in the
  // links of SetsTable and in FoldedSet.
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
  // With no classes on the cells, the stylesheet aligns by position: the third column onwards to
  // the right, the last back to the left. The order of these ten columns therefore has to agree
  // with its rules for the lean table, which also hide some of them on a narrow screen.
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
  // The id is written whether or not the block is open, in the same form as a full section's, so a
  // set has one address however it is shown.
  std::string out = Format("<details id=\"set-%zu\"><summary>", index + 1) + HtmlText(name) +
                    "</summary>\n<p>" + HtmlText(set.cpuModel) + ", machine " +
                    HtmlText(set.machineId) + ", from " + HtmlText(set.file) + "</p>\n" +
                    marks + LeanFiguresTable(set, glance);
  if (before) {
    std::string changed;
    // An entry with the same name at the same index in both sets is compared directly; otherwise
    // ContextValue finds the earlier value by name, so one extra entry that shifts the others does
    // not make them all count as changed.
    for (size_t i = 0; i < set.context.size(); ++i) {
      const auto& pair = set.context[i];
      // Two sets read alike hold their context in one order.
      const std::string was = i < before->context.size() && before->context[i].first == pair.first
                                  ? before->context[i].second
                                  : ContextValue(*before, pair.first);
      // The start time is left out because it sets one run of the program apart from the next;
      // listing it would keep the short "as the set before" line from appearing.
      if (pair.first != "Started (UTC)" && was != pair.second)
        changed += "<li>" + HtmlText(pair.first) + ": " + HtmlText(pair.second) + "</li>";
    }
    out += changed.empty() ? "<p class=\"note\">Context: as the set before.</p>\n"
                           : "<p class=\"note\">Context as the set before, except:</p><ul>" +
                                 changed + "</ul>\n";
  } else {
    // A machine's first set has nothing to be compared with, so it states a few chosen values in
    // full. They are joined raw and escaped once at the end.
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
    // The link uses the index in the report's full list plus 1; the sections get the same number
    // from PlacesOf, though they are written machine by machine.
    table += Format("<tr><td><a href=\"#set-%zu\">%s</a></td>", i + 1, NameHtml(names[i]).c_str()) +
             Cell(s.machineId) + Cell(s.cpuModel) + Cell(s.version) +
             Number(std::to_string(s.builds.size())) + Cell(s.file) + "</tr>\n";
  }
  return Scroll(table + "</table>");
}

}  // namespace

std::string SetsSection(const ReportView& report, const std::vector<LatestWords>& latest) {
  const std::vector<ResultSet>& sets = *report.sets;
  const std::vector<std::string>& names = report.names;
  std::string out = "<h2 id=\"sets\">The result sets</h2>\n";
  // With kScreenfulOfSets at 8 the limit is 32: a page of 32 sets has the table, while one of 33
  // drops it and folds every set.
  if (sets.size() <= 4 * kScreenfulOfSets) out += SetsTable(sets, names);
  // A page of very many sets folds every set, whatever its machine.
  const bool foldAll = sets.size() > 4 * kScreenfulOfSets;
  for (size_t m = 0; m < report.groups.size(); ++m) {
    const MachineGroup& g = report.groups[m];
    const std::vector<Glance>& glances = report.glances[m];
    const std::vector<size_t> places = PlacesOf(report, g);
    // The groups hold their sets oldest first, so the last is the latest. latest must have one
    // entry per group, in the groups' order, since it is read with the same m.
    const size_t last = g.sets.size() - 1;
    // The latest set's marks and notes were made for its machine's glance.
    auto marks = [&](size_t k) { return k == last ? latest[m].marks : MarksHtml(*g.sets[k]); };
    // A machine with few sets on a very long page: folded, but without the chart that larger
    // groups get. For example, 3 sets of one machine among 40 come here, and the same 3 among 20
    // get full sections below.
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
    // More than a screenful from one machine: one chart of the run stage over all its sets, then
    // each folded, even on a short page. The heading is added outside Format, so a percent sign in
    // it is not taken for a conversion.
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
