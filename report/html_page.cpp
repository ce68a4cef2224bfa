// The report as one page that needs nothing else: inline style, inline SVG,
// no script and nothing fetched, so it reads the same offline, on a phone and
// on paper. Everything from a results file is escaped; nothing on the page
// depends on the clock, so the same files make the same bytes.
#include "html_page.h"

#include <cmath>

#include "comparison_text.h"
#include "html_text.h"
#include "page_charts.h"
#include "page_figures.h"
#include "page_style.h"
#include "text.h"

namespace {


// Escapes its text, so anything read from a results file goes into a table through here. Text that
// is already markup must not, or its entities would show as written.
std::string Cell(const std::string& rawText) { return "<td>" + HtmlText(rawText) + "</td>"; }
// Puts its text in unescaped, unlike Cell. Callers hand it figures formatted here, a "-", or
// PText's result, which is already escaped; text from a results file would reach the page as
// markup.
std::string Number(const std::string& text) { return "<td class=\"num\">" + text + "</td>"; }

// The swatches take the same colour constants as the bars of StageChart, so a colour changed there
// changes here too.
std::string Key() {
  return Format("<p class=\"note\"><span class=\"key\" style=\"background:%s\"></span>Fire"
                "<span class=\"key\" style=\"background:%s\"></span>Zoom"
                "<span class=\"key\" style=\"background:%s\"></span>Blit</p>\n",
                kFireColour, kZoomColour, kBlitColour);
}

// The style is joined on after Format returns, so a percent sign in it is never read as a
// conversion. The body and main elements stay open here; FormatHtml closes them after the footer.
std::string Head(const std::vector<ResultSet>& sets) {
  return Format(
             "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
             "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
             "<title>Emberlux results: %zu set%s</title>\n<style>",
             sets.size(), sets.size() == 1 ? "" : "s") +
         kPageStyle + "</style>\n</head>\n<body>\n<main>\n";
}

// Needs names to run parallel to sets: names[i] is the name of sets[i], as SetNames returns them.
std::string SetsTable(const std::vector<ResultSet>& sets, const std::vector<std::string>& names) {
  std::string out =
      "<h2 id=\"sets\">The result sets</h2>\n<div class=\"scroll\"><table>\n"
      "<tr><th>Set</th><th>Machine</th><th>CPU</th><th>Started (UTC)</th><th>Version</th>"
      "<th class=\"num\">Builds</th><th>File</th></tr>\n";
  for (size_t i = 0; i < sets.size(); ++i) {
    const ResultSet& s = sets[i];
    // Anchors count from 1 while the index counts from 0, so the first set links to #set-1. Nav
    // and SetSection add the same 1; change all three together or the links lead nowhere.
    out += Format("<tr><td><a href=\"#set-%zu\">%s</a></td>", i + 1, HtmlText(names[i]).c_str()) +
           Cell(s.machineId) + Cell(s.cpuModel) + Cell(s.startTime) + Cell(s.version) +
           Number(std::to_string(s.builds.size())) + Cell(s.file) + "</tr>\n";
  }
  return out + "</table></div>\n";
}

// The last link holds even when nothing was compared, because Comparisons opens its section with
// that id in either case.
std::string Nav(const std::vector<std::string>& names) {
  std::string out = "<nav><ul>\n";
  for (size_t i = 0; i < names.size(); ++i)
    out += Format("<li><a href=\"#set-%zu\">%s</a></li>\n", i + 1, HtmlText(names[i]).c_str());
  return out + "<li><a href=\"#comparisons\">Comparisons</a></li>\n</ul></nav>\n";
}

// The charts come back as finished markup and are put in as they are. Both get the same sets and
// names, so the two panels list the same builds and rows in the same order.
std::string Headline(const std::vector<ResultSet>& sets, const std::vector<std::string>& names) {
  return std::string(
             "<h2 id=\"speed-ups\">What SIMD buys</h2>\n"
             "<p class=\"note\">Fire and Zoom speed-ups: the scalar build's median seconds over the "
         "form's, the scalar build presenting alike on the same SDL 1.2. The dashed line is 1x."
         "</p>\n"
         "<div class=\"pair\">\n<div><h3>Fire</h3><div class=\"chart\">") +
         SpeedUpChart(sets, names, Stage::kFire) + "</div></div>\n<div><h3>Zoom</h3><div class=\"chart\">" +
         SpeedUpChart(sets, names, Stage::kZoom) + "</div></div>\n</div>\n";
}

std::string PresentingCost(const std::vector<ResultSet>& sets,
                           const std::vector<std::string>& names) {
  std::string out =
      "<h2 id=\"presenting\">What presenting costs</h2>\n"
      "<p class=\"note\">Blit seconds of each build that presents: the bar is the median, each "
      "dot a run.</p>\n";
  // An empty chart doubles as the test for having no build that presents, so the table below is
  // begun only when it will have a row.
  const std::string chart = BlitChart(sets, names);
  if (chart.empty()) return out + "<p>No set ran a build that presents.</p>\n";
  out += "<div class=\"chart\">" + chart + "</div>\n<div class=\"scroll\"><table>\n"
         "<tr><th>Set</th><th>Build</th><th class=\"num\">Blit s</th>"
         "<th class=\"num\">Run s</th><th class=\"num\">Share of the run</th></tr>\n";
  for (size_t i = 0; i < sets.size(); ++i)
    for (const SetBuild& b : sets[i].builds) {
      // The same test as in BlitChart, which keeps the table's rows to the builds the chart shows,
      // in the same order.
      if (!b.presents) continue;
      const double blit = StageMedian(b, Stage::kBlit), run = StageMedian(b, Stage::kRun);
      // The share is one median over the other, not the median of each run's share: 2 s of Blit in
      // a run of 8 s gives 25%. A run median that is zero or not a number fails the test and shows
      // "-" instead of being divided by.
      out += "<tr>" + Cell(names[i]) + Cell(BuildLabel(sets[i], b)) +
             Number(SecondsText(blit)) + Number(SecondsText(run)) +
             Number(run > 0 ? Format("%.0f%%", 100 * blit / run) : "-") + "</tr>\n";
    }
  return out + "</table></div>\n";
}

// Speed-ups are looked up within this one set, so a build is never measured here against another
// machine's scalar build.
std::string FiguresTable(const ResultSet& set) {
  std::string out =
      "<div class=\"scroll\"><table class=\"figures\">\n"
      "<tr><th>Build</th><th>SDL</th><th class=\"num\">Runs</th><th class=\"num\">Run s</th>"
      "<th class=\"num\">Fire s</th><th class=\"num\">Zoom s</th><th class=\"num\">Blit s</th>"
      "<th class=\"num\">Fire speed-up</th><th class=\"num\">Zoom speed-up</th></tr>\n";
  for (const SetBuild& b : set.builds) {
    out += "<tr>" + Cell(b.name) + Cell(b.sdl) + Number(std::to_string(b.runs.size()));
    // The stages must stay in the order of the header's columns, as nothing else ties a figure to
    // its heading. The same goes for the two speed-ups after them.
    for (const Stage s : {Stage::kRun, Stage::kFire, Stage::kZoom, Stage::kBlit})
      out += Number(SecondsText(StageMedian(b, s)));
    for (const Stage s : {Stage::kFire, Stage::kZoom}) {
      // A result not above zero means there is no speed-up to show, and becomes "-" rather than
      // "0x".
      const double speedUp = SpeedUp(set, b, s);
      out += Number(speedUp > 0 ? RatioText(speedUp) + "x" : "-");
    }
    out += "</tr>\n";
  }
  return out + "</table></div>\n";
}

// The element starts open because a folded one would leave its rows off a printed page.
std::string ContextTable(const ResultSet& set) {
  std::string out = "<details open><summary>Context</summary>\n<div class=\"scroll\"><table>\n";
  // Who and when are in the context already (the reader fills them in).
  const std::pair<std::string, std::string> own[] = {
      {"File", set.file}, {"Format version", std::to_string(set.formatVersion)}};
  for (const auto& pair : own) out += "<tr><th>" + HtmlText(pair.first) + "</th>" + Cell(pair.second) + "</tr>\n";
  // The keys are escaped as well as the values, since both come with the set. Rows keep the order
  // in which the context holds them.
  for (const auto& pair : set.context)
    out += "<tr><th>" + HtmlText(pair.first) + "</th>" + Cell(pair.second) + "</tr>\n";
  return out + "</table></div></details>\n";
}

// Takes the index from 0 and writes the id from 1. The table, key and chart are ready markup; only
// the set's own strings pass through HtmlText.
std::string SetSection(const ResultSet& set, const std::string& name, size_t index) {
  return Format("<section id=\"set-%zu\">\n<h2>", index + 1) + HtmlText(name) + "</h2>\n<p>" +
         HtmlText(set.cpuModel) + ", machine " + HtmlText(set.machineId) + ", started " +
         HtmlText(set.startTime) + "</p>\n" + FiguresTable(set) +
         "<p class=\"note\">Stage seconds per build: the bar is the median, each dot a run.</p>\n" +
         Key() + "<div class=\"chart\">" + StageChart(set) + "</div>\n" + ContextTable(set) +
         "</section>\n";
}

std::string NameOf(const ResultSet* set, const std::vector<ResultSet>& sets,
                   const std::vector<std::string>& names) {
  // Matches by address, not by label, since two sets may share a label. The pointer must therefore
  // point into this very vector: for the second of two sets labelled "lab" it finds "lab #2",
  // while a pointer to a copy would fall through to plain "lab".
  for (size_t i = 0; i < sets.size(); ++i)
    if (&sets[i] == set) return names[i];
  return set ? set->label : kUnknown;
}

// Returns markup, so it goes to Number and not to Cell. A p of 0.00004 would round to 0.0000 and
// is shown as below 0.0001 instead; 0.03 becomes 0.0300, and an infinite value or NaN becomes "-".
std::string PText(double p) {
  if (!std::isfinite(p)) return "-";
  return p < 0.0001 ? "&lt;0.0001" : Format("%.4f", p);
}

// The verdict in the words of the report's tables, marked for the eye.
std::string VerdictCell(const ComparedRow& r, double margin) {
  // The order matters: a row with both sides zero or too few runs is marked "few" even if it is
  // also called. A row that is none of these gets no class attribute at all.
  const char* kind = r.bothZero || r.tooFewRuns ? "few" : r.called ? "called" : "";
  return std::string("<td") + (*kind ? Format(" class=\"%s\"", kind) : "") + ">" +
         HtmlText(Verdict(r, margin)) + "</td>";
}

std::string ComparedRowHtml(const ComparedRow& r, double margin) {
  // Only the p values depend on this. The interval has its own test, so a row with too few runs
  // but bounds of 0.9 and 1.1 still shows "0.900 to 1.100" beside two dashes.
  const bool tested = !r.bothZero && !r.tooFewRuns;
  const bool interval = !r.bothZero && r.ratioLow > 0 && r.ratioHigh > 0;
  // For a speed-up row the medians are ratios and get an "x"; otherwise they are seconds. Writing
  // the ratio's test as !(ratio > 0) also turns NaN into "-", which ratio <= 0 would let through.
  return "<tr>" + Cell(r.build) + Cell(r.sdl) + Cell(r.figure) +
         Number(Format("%d / %d", r.runsBefore, r.runsAfter)) +
         Number(r.speedUp ? Format("%.2fx", r.medianBefore) : SecondsText(r.medianBefore)) +
         Number(r.speedUp ? Format("%.2fx", r.medianAfter) : SecondsText(r.medianAfter)) +
         Number(r.bothZero || !(r.ratio > 0) ? "-" : Format("%.3f", r.ratio)) +
         Number(interval ? Format("%.3f to %.3f", r.ratioLow, r.ratioHigh) : "-") +
         Number(tested ? PText(r.p) : "-") + Number(tested ? PText(r.adjustedP) : "-") +
         VerdictCell(r, margin) + "</tr>\n";
}

std::string ComparisonSection(const SetComparison& c, const std::vector<ResultSet>& sets,
                              const std::vector<std::string>& names) {
  // Both names are still raw here, so every use below has to escape them.
  const std::string before = NameOf(c.before, sets, names), after = NameOf(c.after, sets, names);
  std::string out = "<h3>" + HtmlText(after) + " against " + HtmlText(before) + "</h3>\n" +
                    "<p class=\"note\">Ratio: " + HtmlText(after) + " over " + HtmlText(before) +
                    " (the geometric mean of the runs' ratio; a speed-up: of its rounds'), with "
                    "its interval. Verdict: " + HtmlText(c.method) +
                    ".</p>\n";
  out += "<div class=\"scroll\"><table class=\"comparison\">\n"
         "<tr><th>Build</th><th>SDL</th><th>Figure</th><th class=\"num\">Runs</th>"
         "<th class=\"num\">Before s</th><th class=\"num\">After s</th><th class=\"num\">Ratio</th>"
         "<th class=\"num\">Interval</th><th class=\"num\">p</th><th class=\"num\">Adjusted p</th>"
         "<th>Difference</th></tr>\n";
  for (const ComparedRow& r : c.rows) out += ComparedRowHtml(r, c.margin);
  out += "</table></div>\n";
  // Each unmatched build gets a note under the table, so its absence from the rows is explained.
  for (const std::string& b : c.unmatched)
    out += "<p class=\"note\">" + HtmlText(b) + ": not in " + HtmlText(before) + ".</p>\n";
  return out;
}

std::string Comparisons(const std::vector<SetComparison>& comparisons,
                        const std::vector<ResultSet>& sets,
                        const std::vector<std::string>& names) {
  std::string out = "<section id=\"comparisons\">\n<h2>Comparisons</h2>\n";
  // Returns early and so has to close the section itself.
  if (comparisons.empty()) return out + "<p>No two sets compared: the report compares the sets of one machine that share a build.</p>\n</section>\n";
  for (const SetComparison& c : comparisons) out += ComparisonSection(c, sets, names);
  return out + "</section>\n";
}

}  // namespace

// The names are worked out once and handed down, so a set is called the same in every part. The
// comparisons must point at elements of this same sets vector, or NameOf cannot tell sets with a
// shared label apart.
std::string FormatHtml(const std::vector<ResultSet>& sets, const std::vector<SetComparison>& comparisons) {
  const std::vector<std::string> names = SetNames(sets);
  std::string page = Head(sets);
  page += Format("<h1>Emberlux results</h1>\n<p>%zu result set%s.</p>\n", sets.size(),
                 sets.size() == 1 ? "" : "s");
  page += Nav(names) + SetsTable(sets, names) + Headline(sets, names) +
          PresentingCost(sets, names);
  // The sections follow the order of the sets table, and the index passed on gives each the anchor
  // its links expect.
  for (size_t i = 0; i < sets.size(); ++i) page += SetSection(sets[i], names[i], i);
  page += Comparisons(comparisons, sets, names);
  page += "<footer>Made by emberlux-report from the files listed above.</footer>\n"
          "</main>\n</body>\n</html>\n";
  return page;
}
