// The lines the runner's glance and its full table share about its runs:
// how many, on what, what was stopped, which SDL 1.2 they loaded, which
// failed, and the notes on their noise and on a precision plan. Made once
// from the set and its summary, and laid out by each view.
#pragma once

#include <string>
#include <vector>

#include "result_set.h"
#include "set_summary.h"

struct RunNotes {
  // The runs the table stands on: "N runs of each build", the precision
  // plan and the warm-up if any, and the display.
  std::string runs;
  std::string stopped;  // for a set stopped by a signal, what finished of it; "" for a whole one
  std::string sdl;      // the SDL 1.2 that the builds loaded
  std::string failed;   // the builds' failed runs (FailedLine); "" when none failed
  // The notes on the runs' noise (the machine's share against the clock's
  // floor) and on a precision plan: the glance's, and the full table's,
  // whose block below names the disturbed runs and which names each figure
  // a plan did not bring within its bounds.
  std::vector<std::string> glance, wide;
};

// From the set's summary, made once by the caller for all its outputs.
RunNotes RunNotesOf(const ResultSet& set, const SetSummary& summary);
