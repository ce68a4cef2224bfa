#include "page_comparisons.h"

#include <cmath>

#include "build_names.h"
#include "comparison_text.h"
#include "html_text.h"
#include "interval_text.h"
#include "machines_text.h"
#include "page_markup.h"
#include "text.h"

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

namespace {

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
  return c.AnyTested() ? " Verdict: " + c.method + "." : "";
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

}  // namespace

std::string ComparisonsSection(const ReportView& report) {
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

namespace {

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

}  // namespace

// Every machine's speed-ups against the first machine's. More machines than
// a screen holds: a line each, with the rows that differ where there are any.
std::string MachinesSection(const ReportView& report, const std::vector<MachineWords>& words) {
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
