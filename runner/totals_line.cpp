/*
 * Reads a build's one line of totals into its run figures, strictly: the fields in fixed order,
 * single separators, nothing after the newline. ParseTotals walks the text with one position that
 * each Take moves on, then has the figures checked for plausibility before it hands them over.
 */
#include "totals_line.h"

#include <charconv>
#include <cstdint>

#include "plausible_run.h"
#include "text.h"

namespace {

// Takes "<key>=<digits>" at `pos` followed by `after`: a whole number of
// at most 15 digits (11 days of nanoseconds), which a double holds exactly.
bool Take(const std::string& text, size_t& pos, const char* key, char after, int64_t& value) {
  // For "run_ns=1500 " the position moves by 7, then 4 digits, then the space: 12 in all. A failed
  // Take may leave it part of the way, so the caller must give up then.
  const std::string want = std::string(key) + "=";
  if (text.compare(pos, want.size(), want) != 0) return false;
  pos += want.size();
  const char* first = text.data() + pos;
  const char* last = text.data() + text.size();
  size_t digits = 0;
  while (first + digits < last && first[digits] >= '0' && first[digits] <= '9') ++digits;
  if (digits == 0 || digits > 15) return false;
  // The result needs no check: there are 1 to 15 digits here, which fit an int64_t, and a sign was
  // already refused.
  std::from_chars(first, first + digits, value);
  pos += digits;
  if (pos >= text.size() || text[pos] != after) return false;
  ++pos;
  return true;
}

}  // namespace

bool ParseTotals(const std::string& text, RunFigures& run, std::string& error) {
  const std::string lead = "emberlux-totals ";
  size_t pos = 0;
  int64_t runNs = 0, fireNs = 0, zoomNs = 0, blitNs = 0, frames = 0;
  const bool led = text.compare(0, lead.size(), lead) == 0;
  if (led) pos = lead.size();
  if (!led || !Take(text, pos, "run_ns", ' ', runNs) ||
      !Take(text, pos, "fire_ns", ' ', fireNs) || !Take(text, pos, "zoom_ns", ' ', zoomNs) ||
      !Take(text, pos, "blit_ns", ' ', blitNs) || !Take(text, pos, "frames", '\n', frames) ||
      pos != text.size()) {
    error = "its totals line is not \"emberlux-totals run_ns=N fire_ns=N zoom_ns=N blit_ns=N "
            "frames=N\": \"" + OneLine(text, 120) + "\"";
    return false;
  }
  // Filled in as a copy, so that `run` keeps its old figures when the totals turn out implausible.
  RunFigures with = run;
  with.runNs = double(runNs);
  with.fireNs = double(fireNs);
  with.zoomNs = double(zoomNs);
  with.blitNs = double(blitNs);
  with.frames = double(frames);
  std::string why;
  if (!PlausibleTotals(with, why)) {
    error = why;
    return false;
  }
  run = with;
  return true;
}
