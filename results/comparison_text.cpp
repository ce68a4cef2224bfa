#include "comparison_text.h"

#include <cmath>

#include "set_statistics.h"
#include "text.h"

namespace {

// "99% (93% to 106%)": how far the ratio lies from 1, as a share, with its
// interval's ends the same way round.
std::string Percent(double ratio, double low, double high, bool below) {
  auto pct = [](double x) { return Format("%.0f%%", x * 100); };
  if (below) return pct(1 - ratio) + " (" + pct(1 - high) + " to " + pct(1 - low) + ")";
  return pct(ratio - 1) + " (" + pct(low - 1) + " to " + pct(high - 1) + ")";
}

std::string Needed(const ComparedRow& row) {
  const char* unit = row.speedUp ? "rounds" : "runs";
  if (row.runsNeeded > 1000) return Format("cannot tell: over 1000 %s a side would be needed", unit);
  return Format("cannot tell: about %d %s a side would", row.runsNeeded, unit);
}

}  // namespace

std::string Verdict(const ComparedRow& row, double margin) {
  if (row.bothZero) return "0.00 s on both sides";
  if (row.tooFewRuns)
    return Format("too few %s to tell (%d and %d; %d needed on each side)",
                  row.speedUp ? "rounds" : "runs", row.runsBefore, row.runsAfter, kMinRunsPerSide);
  if (row.same) return Format("the same within +-%.0f%%", margin * 100);
  if (!row.called) return Needed(row);
  const bool below = row.ratio < 1;
  if (row.speedUp)
    return std::string(below ? "buys less by " : "buys more by ") +
           Percent(row.ratio, row.ratioLow, row.ratioHigh, below);
  return std::string(below ? "faster by " : "slower by ") +
         Percent(row.ratio, row.ratioLow, row.ratioHigh, below);
}

std::vector<std::vector<std::string>> ComparisonRows(const SetComparison& c, bool speedUps) {
  std::vector<std::vector<std::string>> rows = {
      {"build", "sdl", "figure", speedUps ? "rounds" : "runs", speedUps ? "before" : "before s",
       speedUps ? "after" : "after s", "after/before", "interval", "p", "Holm p", "verdict"}};
  std::string last;
  for (const ComparedRow& r : c.rows) {
    if (r.speedUp != speedUps) continue;
    const std::string key = r.build + "/" + r.sdl;
    const bool tested = !r.bothZero && !r.tooFewRuns;
    const char* value = speedUps ? "%.2fx" : "%.2f";
    rows.push_back({key == last ? "" : r.build, key == last ? "" : r.sdl, r.figure,
                    Format("%d/%d", r.runsBefore, r.runsAfter), Format(value, r.medianBefore),
                    Format(value, r.medianAfter), r.bothZero ? "-" : Format("%.2f", r.ratio),
                    tested ? Format("%.2f-%.2f (%.1f%%)", r.ratioLow, r.ratioHigh, r.level * 100)
                           : "-",
                    tested ? Format("%.3g", r.p) : "-", tested ? Format("%.3g", r.adjustedP) : "-",
                    Verdict(r, c.margin)});
    last = key;
  }
  return rows;
}

bool AnySpeedUpRows(const SetComparison& c) {
  for (const ComparedRow& r : c.rows)
    if (r.speedUp) return true;
  return false;
}

std::string ComparisonNotes(const SetComparison& c) {
  std::string out = "verdict: " + c.method + "\n";
  if (AnySpeedUpRows(c))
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

std::string ContextValue(const ResultSet& set, const std::string& shown) {
  for (const auto& entry : set.context)
    if (entry.first == shown) return entry.second;
  return kUnknown;
}
