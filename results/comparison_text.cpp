/*
 * Turns a finished set comparison into table cells and sentences. ComparisonRows makes the full
 * table, with Verdict's words in its last column; ShortComparisonRows cuts that table down by row
 * and column, and ComparisonGlance fits the result to a width between the context differences, the
 * verdict counts and the notes. The table's first row is its head, so row i of the comparison is
 * row i + 1 of the cells.
 */
#include "comparison_text.h"

#include <algorithm>

#include "glance.h"
#include "set_statistics.h"
#include "terminal_width.h"
#include "text_table.h"
#include "text.h"

// The order of the tests matters: a ratio is read only once the row has passed the zero, run count
// and noise tests. It is after over before, so 2.00 s becoming 2.50 s gives 1.25, "slower" if
// called; a called ratio of exactly 1 is "different".
std::string Verdict(const ComparedRow& row) {
  if (row.bothZero) return "0.00 s on both sides";
  if (row.tooFewRuns)
    return Format("too few runs to tell (%d and %d; %d needed on each side)", row.runsBefore,
                  row.runsAfter, kMinRunsPerSide);
  if (!row.called) return "within the noise";
  return row.ratio > 1 ? "slower" : row.ratio < 1 ? "faster" : "different";
}

std::vector<std::vector<std::string>> ComparisonRows(const SetComparison& c) {
  std::vector<std::vector<std::string>> rows = {{"build", "sdl", "figure", "runs", "before s",
                                                 "after s", "after/before", "95% interval", "p",
                                                 "Holm p", "difference"}};
  std::string last;
  for (const ComparedRow& r : c.rows) {
    // Build and SDL are left blank while they repeat the row above, so a build's rows must stand
    // together to read as one block.
    const std::string key = r.build + "/" + r.sdl;
    const bool tested = !r.bothZero && !r.tooFewRuns;
    rows.push_back({key == last ? "" : r.build, key == last ? "" : r.sdl, r.figure,
                    Format("%d/%d", r.runsBefore, r.runsAfter), Format("%.2f", r.medianBefore),
                    Format("%.2f", r.medianAfter), r.bothZero ? "-" : Format("%.2f", r.ratio),
                    r.bothZero || r.ratioLow <= 0 ? "-"
                                                  : Format("%.2f-%.2f", r.ratioLow, r.ratioHigh),
                    tested ? Format("%.3g", r.p) : "-", tested ? Format("%.3g", r.adjustedP) : "-",
                    Verdict(r)});
    last = key;
  }
  return rows;
}

std::string ComparisonNotes(const SetComparison& c) {
  std::string out = "difference: " + c.method + "\n";
  for (const std::string& b : c.unmatched) out += b + ": not in the earlier set\n";
  return out;
}

// The first entry of that name wins. A name that neither set has gives kUnknown twice, and so no
// difference.
std::string ContextValue(const ResultSet& set, const std::string& shown) {
  for (const auto& entry : set.context)
    if (entry.first == shown) return entry.second;
  return kUnknown;
}

std::vector<std::vector<std::string>> ShortComparisonRows(const SetComparison& c,
                                                          bool calledOnly) {
  std::vector<std::vector<std::string>> all = ComparisonRows(c);
  if (calledOnly) {
    // The build's name is on the first of its rows only: put it on each kept one.
    std::vector<std::vector<std::string>> kept = {all.front()};
    std::string build, sdl;
    for (size_t i = 0; i < c.rows.size(); ++i) {
      // Done before the skip below: if a build's "run" row is not called but its "fire" row is,
      // the name must still be picked up from "run", or "fire" would go under the build before.
      if (!all[i + 1][0].empty()) build = all[i + 1][0], sdl = all[i + 1][1];
      if (!c.rows[i].called) continue;
      kept.push_back(all[i + 1]);
      kept.back()[0] = build;
      kept.back()[1] = sdl;
    }
    all = kept;
  }
  bool manySdl = false;
  // Judged on all the rows, kept or not; with no rows the loop never reaches front().
  for (const ComparedRow& r : c.rows) manySdl |= r.sdl != c.rows.front().sdl;
  std::vector<std::string> kept = {"build", "figure", "after/before", "95% interval",
                                   "difference"};
  if (manySdl) kept.insert(kept.begin() + 1, "sdl");
  std::vector<size_t> columns;
  // Columns are found by their head's text, so renaming one in ComparisonRows without changing it
  // here drops it silently.
  for (const std::string& name : kept)
    for (size_t i = 0; i < all.front().size(); ++i)
      if (all.front()[i] == name) columns.push_back(i);
  std::vector<std::vector<std::string>> rows;
  for (const auto& row : all) {
    std::vector<std::string> cells;
    for (size_t i : columns) cells.push_back(i < row.size() ? row[i] : "");
    rows.push_back(cells);
  }
  return rows;
}

std::vector<std::string> ContextDifferences(const ResultSet& before, const ResultSet& after) {
  // The first of each pair is the name looked up in the context, the second the word shown to the
  // reader.
  static const std::pair<const char*, const char*> kept[] = {{"Display", "display"},
                                                             {"SDL loaded", "SDL 1.2"},
                                                             {"CPU", "CPU"},
                                                             {"Compiler", "compiler"},
                                                             {"Emberlux", "Emberlux version"}};
  std::vector<std::string> out;
  for (const auto& [shown, said] : kept) {
    const std::string a = ContextValue(before, shown), b = ContextValue(after, shown);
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
    const std::string v = Verdict(r);
    // Verdicts are counted by their text, in order of first appearance. Too few runs carries its
    // run counts, so rows of 2 and 3 runs are counted apart from rows of 2 and 4.
    auto it = std::find_if(counts.begin(), counts.end(), [&](const auto& p) { return p.first == v; });
    if (it == counts.end()) counts.push_back({v, 1});
    else ++it->second;
  }
  std::string line;
  for (const auto& [verdict, n] : counts)
    line += (line.empty() ? "" : ", ") + std::to_string(n) + " " + verdict;
  return line;
}

std::string ComparisonGlance(const SetComparison& c, int width) {
  std::string out;
  const std::string differs = DifferencesLine(*c.before, *c.after);
  if (!differs.empty()) out += Wrap(differs, width);
  // The rows that differ; the rest counted by verdict (--wide shows them).
  out += Wrap("Rows: " + VerdictCounts(c) + ".", width);
  const auto rows = ShortComparisonRows(c, true);
  // One row is the head alone: nothing was called, and the counts above say enough.
  if (rows.size() > 1) {
    // One letter a column: six with the SDL column, five without.
    std::string align = rows.front().size() > 5 ? "lllrrl" : "llrrl";
    out += Columns(FitColumns(rows, align, width, {"95% interval"}), align);
  }
  const std::string notes = ComparisonNotes(c);
  // Each note is wrapped by itself. Text after the last newline would be lost, so ComparisonNotes
  // ends every note with one.
  for (size_t start = 0, end; (end = notes.find('\n', start)) != std::string::npos; start = end + 1)
    out += Wrap(notes.substr(start, end - start), width);
  return out;
}
