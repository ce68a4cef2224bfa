/*
 * Lays a finished comparison out as text, in full or cut to a width. Both forms read the set
 * behind `c.before` without a null check, and take their rows, notes and verdicts from
 * comparison_text.
 */
#include "baseline_text.h"

#include "comparison_text.h"
#include "terminal_text.h"
#include "terminal_width.h"
#include "text_table.h"
#include "utf8_text.h"

std::string FormatBaseline(const SetComparison& c, const std::string& file) {
  const ResultSet& old = *c.before;
  std::string out = "\nAgainst the baseline " + file + ":\n  Emberlux " +
                    ContextValue(old, "Emberlux") + ", " + ContextValue(old, "Compiler") + ", " +
                    ContextValue(old, "CPU") + ", on " + ContextValue(old, "Display") + ", " +
                    ContextValue(old, "Placement") + "\n";
  out += Columns(ComparisonRows(c), kComparisonAlign);
  // ComparisonRows returns its head row even when nothing matches, so without this test a bare
  // head would be printed.
  if (AnySpeedUpRows(c)) out += "\n" + Columns(ComparisonRows(c, true), kComparisonAlign);
  out += ComparisonNotes(c);
  return out;
}

std::string FormatBaselineShort(const SetComparison& c, const std::string& file, int width) {
  std::string out = "\n" + Wrap("Against the baseline " + file + " (" +
                                     ContextValue(*c.before, "Started (UTC)") + "):", width);
  out += ComparisonShort(c, width);
  return out;
}
