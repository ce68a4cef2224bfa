#include "comparison_text.h"

#include <algorithm>
#include <cmath>

#include "build_names.h"
#include "glance.h"
#include "interval_text.h"
#include "set_statistics.h"
#include "terminal_width.h"
#include "text_table.h"
#include "text.h"

namespace {

// "99% (93% to 106%)": how far the ratio lies from 1, as a share, with its
// interval's ends the same way round, each rounded outward.
std::string Percent(double ratio, double low, double high, bool below) {
  const double from = below ? 1 - high : low - 1, to = below ? 1 - low : high - 1;
  return FixedText((below ? 1 - ratio : ratio - 1) * 100, 0) + "% (" +
         IntervalText(from * 100, to * 100, 0, "% to ", 0) + "%)";
}

// The machine's own change, said apart from the rows; and where times are
// called and no speed-up is, that the speed-ups cancel it.
std::string MachineNote(const SetComparison& c) {
  if (c.family == 0) return "";
  bool timeCalled = false, speedUpCalled = false;
  for (const ComparedRow& r : c.rows) (r.speedUp ? speedUpCalled : timeCalled) |= r.called;
  const double change = c.machineRatio - 1;
  const std::string size = FixedText(std::fabs(change) * 100, 1) + "%";
  std::string out = "the machine: the later set's runs " +
                    (std::fabs(change) < 0.0005 ? std::string("as long as the earlier's")
                                                : size + (change > 0 ? " longer" : " shorter")) +
                    " (the median over the builds)\n";
  if (timeCalled && !speedUpCalled && c.speedUpFamily > 0)
    out += "times differ and the speed-ups do not: the machine's speed may have changed between "
           "the sets; the speed-ups, taken within each round, cancel it\n";
  return out;
}

std::string Needed(const ComparedRow& row) {
  const char* unit = row.speedUp ? "rounds" : "runs";
  // A row of times whose machine's level alone keeps it from telling.
  if (row.runsNeeded > 1000 && !row.speedUp && row.fixedVariance > 0)
    return "cannot tell: the machine's level varies as much from round to round, whatever the "
           "runs (the speed-ups cancel it)";
  if (row.runsNeeded > 1000)
    return std::string("cannot tell: over 1000 ") + unit + " a side would be needed";
  // What the count assumes: the difference and the spread the runs show.
  return "cannot tell: about " + std::to_string(row.runsNeeded) + " " + unit +
         " a side would (4 times in 5, at the difference and spread seen)";
}

}  // namespace

std::string Verdict(const ComparedRow& row, double margin) {
  if (row.bothZero) return "0.00 s on both sides";
  if (row.tooFewRuns)
    return Format("too few %s to tell (%d and %d; %d needed on each side)",
                  row.speedUp ? "rounds" : "runs", row.runsBefore, row.runsAfter, kMinRunsPerSide);
  if (row.same) return "the same within +-" + FixedText(margin * 100, 0) + "%";
  if (!row.called) return Needed(row);
  const bool below = row.ratio < 1;
  if (row.speedUp)
    return std::string(below ? "buys less by " : "buys more by ") +
           Percent(row.ratio, row.ratioLow, row.ratioHigh, below);
  return std::string(below ? "faster by " : "slower by ") +
         Percent(row.ratio, row.ratioLow, row.ratioHigh, below);
}

namespace {

// One compared row's cells, as ComparisonRows' head names them; the build
// and its SDL 1.2 left empty under a row of the same.
std::vector<std::string> RowCells(const ComparedRow& r, double margin, bool sameBuild) {
  const bool tested = !r.bothZero && !r.tooFewRuns;
  // Each cell written in place: a report of a thousand sets writes 46,000 rows.
  std::vector<std::string> cells(11);
  if (!sameBuild) cells[0] = r.build, cells[1] = r.sdl;
  cells[2] = r.figure;
  cells[3] = std::to_string(r.runsBefore);
  cells[3] += '/';
  cells[3] += std::to_string(r.runsAfter);
  for (int side = 0; side < 2; ++side) {
    AppendFixed(cells[size_t(4 + side)], side ? r.medianAfter : r.medianBefore, 2);
    if (r.speedUp) cells[size_t(4 + side)] += 'x';
  }
  if (r.bothZero) cells[6] = "-";
  else AppendFixed(cells[6], r.ratio, 2);
  if (tested) {
    std::string& interval = cells[7];
    interval += IntervalText(r.ratioLow, r.ratioHigh, 2, "-", 1);
    interval += " (";
    AppendFixed(interval, r.level * 100, 1);
    interval += "%)";
    cells[8] = SignificantText(r.p, 3);
    cells[9] = SignificantText(r.adjustedP, 3);
  } else {
    cells[7] = cells[8] = cells[9] = "-";
  }
  cells[10] = Verdict(r, margin);
  return cells;
}

std::vector<std::string> HeadCells(bool speedUps) {
  return {"build", "sdl", "figure", speedUps ? "rounds" : "runs", speedUps ? "before" : "before s",
          speedUps ? "after" : "after s", "after/before", "interval", "p", "Holm p", "verdict"};
}

}  // namespace

std::vector<std::vector<std::string>> ComparisonRows(const SetComparison& c, bool speedUps) {
  std::vector<std::vector<std::string>> rows = {HeadCells(speedUps)};
  std::string last;
  for (const ComparedRow& r : c.rows) {
    if (r.speedUp != speedUps) continue;
    const std::string key = r.build + "/" + r.sdl;
    rows.push_back(RowCells(r, c.margin, key == last));
    last = key;
  }
  return rows;
}

bool AnySpeedUpRows(const SetComparison& c) {
  for (const ComparedRow& r : c.rows)
    if (r.speedUp) return true;
  return false;
}

namespace {

// The notes under the rows, the way of the verdicts when `tested` and the
// words of the speed-up rows when `speedUps`: a glance leaves out what it
// does not show.
std::string NotesOf(const SetComparison& c, bool tested, bool speedUps) {
  std::string out = tested ? "verdict: " + c.method + "\n" : "";
  if (c.printedOnly)
    out += "compared on the printed figures: " + c.withoutTotals + " has no unrounded totals\n";
  out += MachineNote(c);
  if (speedUps)
    out += "speed-up: the scalar twin's time over the form's, per round, in each set; "
           "after/before: the later set's speed-up over the earlier's\n";
  for (const ResultSet* s : {c.before, c.after})
    if (s && !s->complete)
      out += s->roundsPlanned >= 0
                 ? Format("%s: incomplete, stopped after %d of %d rounds\n", s->file.c_str(),
                          s->roundsDone, s->roundsPlanned)
                 : Format("%s: incomplete, stopped after %d rounds\n", s->file.c_str(),
                          s->roundsDone);
  for (const std::string& b : c.unmatched) out += b + ": not in the earlier set\n";
  return out;
}

}  // namespace

std::string ComparisonNotes(const SetComparison& c) {
  return NotesOf(c, c.AnyTested(), AnySpeedUpRows(c));
}

std::string ContextValue(const ResultSet& set, const std::string& shown) {
  for (const auto& entry : set.context)
    if (entry.first == shown) return entry.second;
  return kUnknown;
}

namespace {

// A display as it bears on the figures: the runner's own Xvfb is "Xvfb"
// whatever number it got (:0 in one set and :1 in the next tells nothing).
std::string DisplayKind(const std::string& display) {
  const std::string own = "Xvfb :";
  if (display.compare(0, own.size(), own) != 0 || display.size() == own.size()) return display;
  for (size_t i = own.size(); i < display.size(); ++i)
    if (display[i] < '0' || display[i] > '9') return display;
  return "Xvfb";
}

}  // namespace

std::vector<std::string> ContextDifferences(const ResultSet& before, const ResultSet& after) {
  static const std::pair<const char*, const char*> kept[] = {{"Display", "display"},
                                                             {"Placement", "placement"},
                                                             {"SDL loaded", "SDL 1.2"},
                                                             {"CPU", "CPU"},
                                                             {"Compiler", "compiler"},
                                                             {"Emberlux", "Emberlux version"}};
  std::vector<std::string> out;
  for (const auto& [shown, said] : kept) {
    std::string a = ContextValue(before, shown), b = ContextValue(after, shown);
    if (std::string(shown) == "Display") a = DisplayKind(a), b = DisplayKind(b);
    if (a != b) out.push_back(std::string(said) + ": " + a + " -> " + b);
  }
  return out;
}

std::string DifferencesLine(const ResultSet& before, const ResultSet& after) {
  const std::vector<std::string> d = ContextDifferences(before, after);
  if (d.empty()) return "";
  std::string line = "The two ran differently, so a difference may come from that, not the code: ";
  for (size_t i = 0; i < d.size(); ++i) line += (i ? "; " : "") + d[i];
  return line + ".";
}

std::string VerdictCounts(const SetComparison& c) {
  std::vector<std::pair<std::string, int>> counts;
  for (const ComparedRow& r : c.rows) {
    // Counted by kind, not by the words with each row's own percentages.
    const std::string v = r.bothZero     ? "0.00 s on both sides"
                          : r.tooFewRuns ? "too few runs to tell"
                          : r.same       ? "the same within the margin"
                          : !r.called    ? "cannot tell"
                          : r.speedUp    ? (r.ratio < 1 ? "buy less" : "buy more")
                                         : (r.ratio < 1 ? "faster" : "slower");
    auto it = std::find_if(counts.begin(), counts.end(), [&](const auto& p) { return p.first == v; });
    if (it == counts.end()) counts.push_back({v, 1});
    else ++it->second;
  }
  std::string line;
  for (const auto& [verdict, n] : counts)
    line += (line.empty() ? "" : ", ") + std::to_string(n) + " " + verdict;
  return line;
}

namespace {

// A row tested whose verdict is neither a difference nor the same.
bool CannotTell(const ComparedRow& r) {
  return !r.bothZero && !r.tooFewRuns && !r.called && !r.same;
}

// The rows that cannot tell are shown whole where they take a screen or two;
// beyond that, the widest of their intervals, a screen of them.
constexpr size_t kScreenLines = 40;
constexpr size_t kMostUncertainLines = 2 * kScreenLines;

// The rows of `c` that `kept` keeps, in the table's order: times, then speed-ups.
template <typename Kept>
std::vector<const ComparedRow*> InTableOrder(const SetComparison& c, Kept kept) {
  std::vector<const ComparedRow*> out;
  for (const bool speedUps : {false, true})
    for (const ComparedRow& r : c.rows)
      if (r.speedUp == speedUps && kept(r)) out.push_back(&r);
  return out;
}

// How wide an interval is, on the log scale: the rows kept first when not all fit.
// To nine decimals, so that intervals equally wide keep the table's order: the
// same width worked out along two ways differs in its last bits.
double LogWidth(const ComparedRow& r) {
  const double width = std::log(r.ratioHigh / r.ratioLow);
  return std::isfinite(width) ? std::round(width * 1e9) / 1e9 : width;
}

// "1.18 (1.10-1.27)": the ratio and its interval, at its Holm step's level
// (the notes say so; --wide gives the level).
std::string RatioCell(const ComparedRow& r) {
  std::string cell;
  AppendFixed(cell, r.ratio, 2);
  return cell + " (" + IntervalText(r.ratioLow, r.ratioHigh, 2, "-", 1) + ")";
}

// The head, then a row of cells per kept row: build, SDL 1.2 (with `manySdl`),
// figure, the ratio with its interval, the verdict.
std::vector<std::vector<std::string>> GlanceRows(const std::vector<const ComparedRow*>& kept,
                                                 double margin, bool manySdl,
                                                 const std::string& ratioHead) {
  std::vector<std::vector<std::string>> rows = {{"build", "figure", ratioHead, "verdict"}};
  if (manySdl) rows.front().insert(rows.front().begin() + 1, "sdl");
  for (const ComparedRow* r : kept) {
    std::vector<std::string> cells = {ShortBuildName(r->build), r->figure, RatioCell(*r),
                                      Verdict(*r, margin)};
    // A speed-up row's figure says so ("fire speed-up").
    if (r->speedUp && r->figure.find("speed-up") == std::string::npos) cells[1] += " speed-up";
    if (manySdl) cells.insert(cells.begin() + 1, r->sdl);
    rows.push_back(cells);
  }
  return rows;
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  return lines;
}

size_t WidestLine(const std::string& text) {
  size_t most = 0;
  for (const std::string& line : SplitLines(text)) most = std::max(most, DisplayWidth(line));
  return most;
}

size_t LineCount(const std::string& text) {
  return size_t(std::count(text.begin(), text.end(), '\n'));
}

// `rows` (the head first, the verdict last) within `width`: in columns where
// they fit; else each row's verdict wrapped on lines of its own, set in under
// its row so that the rows stand out; and where even the other cells do not
// fit, each row a paragraph of its own.
std::string VerdictTable(const std::vector<std::vector<std::string>>& rows, int width) {
  const std::string align(rows.front().size(), 'l');
  const std::string whole = Columns(rows, align);
  if (WidestLine(whole) <= size_t(width)) return whole;
  std::vector<std::vector<std::string>> cells;
  for (const auto& row : rows) cells.emplace_back(row.begin(), row.end() - 1);
  const std::string laid = Columns(cells, align);
  const std::vector<std::string> lines = SplitLines(laid);
  const bool columns = WidestLine(laid) <= size_t(width);
  std::string out = columns ? lines.front() + "\n" : "";
  for (size_t i = 1; i < rows.size(); ++i) {
    if (!columns) {
      std::string said;
      for (const std::string& cell : cells[i]) said += cell + " ";
      out += Wrap(said + rows[i].back(), width);
      continue;
    }
    out += lines[i] + "\n";
    for (const std::string& line : SplitLines(Wrap(rows[i].back(), width - 4)))
      out += "    " + line + "\n";
  }
  return out;
}

// The rows that cannot tell, each with its verdict; where they would take
// more than a screen or two, the widest intervals among them, a screen of
// them, and a line with how many more.
std::string UncertainRows(const SetComparison& c, bool manySdl, int width,
                          const std::string& ratioHead) {
  const std::vector<const ComparedRow*> all = InTableOrder(c, CannotTell);
  if (all.empty()) return "";
  std::string text = VerdictTable(GlanceRows(all, c.margin, manySdl, ratioHead), width);
  if (LineCount(text) <= kMostUncertainLines) return text;
  std::vector<const ComparedRow*> widest = all;
  std::stable_sort(widest.begin(), widest.end(), [](const ComparedRow* a, const ComparedRow* b) {
    return LogWidth(*a) > LogWidth(*b);
  });
  // As many as a screen holds at the lines a row takes, fewer if some take more.
  const double perRow = double(LineCount(text) - 1) / double(all.size());
  size_t shown = std::max<size_t>(1, size_t(double(kScreenLines - 1) / perRow));
  for (; shown > 0; --shown) {
    std::vector<const ComparedRow*> kept(widest.begin(), widest.begin() + long(shown));
    kept = InTableOrder(c, [&](const ComparedRow& r) {
      return std::find(kept.begin(), kept.end(), &r) != kept.end();
    });
    text = VerdictTable(GlanceRows(kept, c.margin, manySdl, ratioHead), width);
    if (LineCount(text) <= kScreenLines || shown == 1) break;
  }
  return text + Wrap(Format("%zu more rows cannot tell, with narrower intervals than these: "
                            "--wide shows every row.",
                            all.size() - shown),
                     width);
}

}  // namespace

std::string ShownRows(const SetComparison& c, int width, const std::string& ratioHead) {
  bool manySdl = false;
  for (const ComparedRow& r : c.rows) manySdl |= r.sdl != c.rows.front().sdl;
  const auto called = InTableOrder(c, [](const ComparedRow& r) { return r.called; });
  std::string out;
  if (!called.empty()) out += VerdictTable(GlanceRows(called, c.margin, manySdl, ratioHead), width);
  return out + UncertainRows(c, manySdl, width, ratioHead);
}

std::string ComparisonShort(const SetComparison& c, int width) {
  std::string out;
  const std::string differs = DifferencesLine(*c.before, *c.after);
  if (!differs.empty()) out += Wrap(differs, width);
  // The rows that differ and those that cannot tell, each with its verdict;
  // the rest counted by verdict (--wide shows them).
  out += Wrap("Rows: " + VerdictCounts(c) + ".", width);
  out += ShownRows(c, width, "after/before");
  // The way of the verdicts where a row was tested (not with too few runs),
  // the speed-ups' words where a row of them is shown.
  bool speedUpShown = false;
  for (const ComparedRow& r : c.rows) speedUpShown |= r.speedUp && (r.called || CannotTell(r));
  const std::string notes = NotesOf(c, c.AnyTested(), speedUpShown);
  for (const std::string& line : SplitLines(notes)) out += Wrap(line, width);
  return out;
}
