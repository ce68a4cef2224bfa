#include "comparison_text.h"

#include "set_statistics.h"
#include "text.h"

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

std::string ContextValue(const ResultSet& set, const std::string& shown) {
  for (const auto& entry : set.context)
    if (entry.first == shown) return entry.second;
  return kUnknown;
}
