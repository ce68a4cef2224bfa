/*
 * Joins fixed phrases, picked by the caller's flags, into the notes on columns; the flags must
 * match the table shown.
 */
#include "column_notes.h"

std::string ColumnsNote(bool manySdl, bool oneRun, bool restShown) {
  // The leading std::string makes each + join text; the bare literals could not be added to one
  // another.
  return std::string("ms: milliseconds a run of 10000 frames, ") +
         (oneRun ? "of each build's one run" : "the median of the runs") +
         (restShown ? ". rest ms: the run's time that no stage covers (the seeding of every "
                      "frame, the set-up)"
                    : "") +
         ". x: the stage's speed-up over the scalar build that presents alike" +
         (manySdl ? " on the same SDL 1.2" : "") +
         (oneRun ? ", in their one round." : ", the geometric mean of its per-round ratios.");
}

std::string SpeedColumnsNote(bool manySdl) {
  // Unlike ColumnsNote, this has no wording for a single run.
  return "speed: the stage's time in the scalar build that presents alike" +
         std::string(manySdl ? " on the same SDL 1.2" : "") +
         " over this one's, in the same round: the geometric mean over the rounds";
}
