#include "baseline_text.h"

#include "comparison_text.h"
#include "set_statistics.h"
#include "terminal_text.h"
#include "terminal_width.h"
#include "text_table.h"
#include "utf8_text.h"

std::string FormatBaseline(const ResultSet& now, const ResultSet& old, const std::string& file,
                           double margin) {
  std::string out = "\nAgainst the baseline " + file + ":\n  Emberlux " +
                    ContextValue(old, "Emberlux") + ", " + ContextValue(old, "Compiler") + ", " +
                    ContextValue(old, "CPU") + ", on " + ContextValue(old, "Display") + ", " +
                    ContextValue(old, "Placement") + "\n";
  const SetComparison c = CompareSets(old, now, margin);
  out += Columns(ComparisonRows(c), kComparisonAlign);
  if (AnySpeedUpRows(c)) out += "\n" + Columns(ComparisonRows(c, true), kComparisonAlign);
  out += ComparisonNotes(c);
  return out;
}

std::string FormatBaselineShort(const ResultSet& now, const ResultSet& old,
                                const std::string& file, double margin, int width) {
  const SetComparison c = CompareSets(old, now, margin);
  std::string out = "\n" + Wrap("Against the baseline " + file + " (" +
                                     ContextValue(old, "Started (UTC)") + "):", width);
  out += ComparisonShort(c, width);
  return out;
}
