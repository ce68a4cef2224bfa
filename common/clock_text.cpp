/*
 * Formats a duration after rounding to whole seconds, so 59.6 gives "1:00".
 */
#include "clock_text.h"

#include "text.h"

std::string Clock(double seconds) {
  const long s = long(seconds + 0.5);
  if (s >= 3600) return Format("%ld:%02ld:%02ld", s / 3600, s / 60 % 60, s % 60);
  return Format("%ld:%02ld", s / 60, s % 60);
}
