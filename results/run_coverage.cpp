/*
 * Compares how long a process lived with the time its report covers, and words the reason when the
 * gap is too large.
 */
#include "run_coverage.h"

#include <algorithm>

#include "text.h"

std::string UncoveredLife(double wallSeconds, double printedSeconds) {
  if (printedSeconds < 0 || wallSeconds <= 0) return "";
  const double uncovered = wallSeconds - printedSeconds;
  // The larger mark decides: a 10 s life needs over 2.5 s uncovered, a 1 s life over 0.5 s.
  if (uncovered <= std::max(kUncoveredFloorSeconds, kUncoveredShareMark * wallSeconds)) return "";
  return Format("it lived %.2f s, of which its report covers %.2f s", wallSeconds,
                printedSeconds);
}
