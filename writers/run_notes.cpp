/*
 * Words the lines about a set's runs that the short glance and the wide table share. RunNotesOf
 * calls one helper for each line and makes the noise and plan notes twice, once for each view,
 * since the two point the reader to different places for the details. The helpers keep no state
 * and read only the run context, the builds and the summary. An empty string or list means that
 * there is nothing to say, and the view leaves it out.
 */
#include "run_notes.h"

#include <algorithm>
#include <cmath>

#include "clock_text.h"
#include "run_spread.h"
#include "set_marks.h"
#include "text.h"

namespace {

// Up to and including this many, the rounds still needed are given as a number. The sentence used
// above it spells out 1000 itself, so the two must change together.
constexpr int kPlanMostRoundsShown = 1000;

// Each SDL 1.2 the builds loaded, once, in the order seen.
std::string SdlLine(const ResultSet& set) {
  // What is compared is the whole text with the file's path, so two files of the same kind of
  // library are listed as two, while builds that share a file give one entry.
  std::vector<std::string> seen;
  for (const SetBuild& b : set.builds) {
    if (b.sdl == kUnknown) continue;
    const std::string text =
        (b.sdl == "classic" ? "the classic library" : "the compatibility layer over SDL 2") +
        std::string(" (") + b.sdlFile + ")";
    if (std::find(seen.begin(), seen.end(), text) == seen.end()) seen.push_back(text);
  }
  // Reached when there are no builds, or when each one's library is unknown.
  if (seen.empty()) return "SDL 1.2: not seen (no build ran to the point of loading it)";
  std::string line = "SDL 1.2: ";
  for (size_t i = 0; i < seen.size(); ++i) line += (i ? "; " : "") + seen[i];
  return line;
}

// The same in the full table and the glance.
std::string RunsLine(const RunContext& c) {
  std::string line = Format("%d run%s of each build", c.runs, c.runs == 1 ? "" : "s");
  // Stopped: what ran, not what was planned.
  if (!c.complete && c.mostRuns >= 0) {
    // With 3 runs of one build and 4 of another finished out of 10, the line reads "3 to 4 runs of
    // each build when stopped, of 10 planned".
    line = c.fewestRuns == c.mostRuns
               ? Format("%d run%s of each build", c.mostRuns, c.mostRuns == 1 ? "" : "s")
               : Format("%d to %d runs of each build", c.fewestRuns, c.mostRuns);
    // A precision plan has no fixed number of runs, so there is no "of N planned" to give.
    line += c.precision > 0 ? " when stopped" : Format(" when stopped, of %d planned", c.runs);
  }
  if (c.precision > 0)
    line += Format(" (rounds until every speed-up of a build that does not present is within "
                   "+-%.3g%% and what presenting costs within +-%.3g%%, for at most %s)",
                   c.precision * 100, c.precision * 100 * kPresentingCostShare,
                   Clock(c.maxTimeSeconds).c_str());
  if (c.warmupRuns > 0)
    line += Format(", after %d warm-up run%s", c.warmupRuns, c.warmupRuns == 1 ? "" : "s");
  line += ", on " + c.display;
  if (!c.slowBuilds.empty()) {
    // Slow builds have a cap of rounds of their own, and a set that did fewer rounds than the cap
    // must not claim more than it did.
    const int own = std::min(c.roundsDone, kSlowBuildRounds);
    line += Format("; %d run%s of the slow ", own, own == 1 ? "" : "s") +
            (c.slowBuilds.size() == 1 ? "build " : "builds ");
    for (size_t i = 0; i < c.slowBuilds.size(); ++i)
      line += (i ? ", " : "") + c.slowBuilds[i];
  }
  return line;
}

std::string StoppedLine(const RunContext& c) {
  // A whole set gives "", which GlanceOfRuns tests before it adds the line.
  if (c.complete) return "";
  if (c.precision > 0)
    return Format("Stopped after %d rounds; the figures are of the runs that finished",
                  c.roundsDone);
  return Format("Stopped: %d of %d rounds finished; the figures are of the runs that finished",
                c.roundsDone, c.runs);
}

// `wide`: the full table's, which names what the glance counts.
std::vector<std::string> NoiseAndPlanNotes(const RunContext& c, const SetSummary& summary,
                                           bool wide) {
  std::vector<std::string> notes;
  if (summary.anyNoisy) {
    // The mark is the machine's share: the advice is what quiets a machine,
    // pointed at the runs it disturbed when there are any.
    const bool anyDisturbed = summary.disturbedRuns > 0;
    // The advice depends on the cause: with disturbed runs it is to run those again, otherwise a
    // quieter CPU or a warm-up, since a retry would have no run to pick.
    notes.push_back(
        Format("*: the runs vary by over %.0f%% more than the clock and the rounding alone make "
               "them (the machine's share), so the median is less sure; ",
               kNoisyCv * 100) +
        (anyDisturbed ? std::string(wide ? "the disturbed runs are named below"
                                         : "--wide names the disturbed runs") +
                            ": --retry N runs them again"
                      : std::string("no run was disturbed by steal or time off the CPU: try a "
                                    "quieter CPU (--cpu N) or a warm-up (--warmup 1)")));
  }
  // Tested apart from the noise above, so a set may get both notes. By the rule in the text, a
  // stage of 100 ms spreads by about 10 ms, or 10%, and one of 400 ms by about 20 ms, or 5%.
  if (summary.anyClockBound)
    notes.push_back(Format("unmarked figures that vary by over %.0f%% do so no more than the "
                             "1-ms clock and the report's rounding make them (a stage of T ms a "
                             "run spreads by about sqrt(T) ms): more runs make their medians "
                             "surer; a quieter machine would not",
                             kNoisyCv * 100));
  // A stopped set gets no verdict on its precision here: StoppedLine already says how far it came.
  if (c.precision > 0 && c.complete) {
    if (c.shortFigures.empty()) {
      notes.push_back(Format("precision: every interval within +-%.3g%% after %d rounds",
                               c.precision * 100, c.roundsDone));
    } else {
      // A half-width of 0.123 gives "+-12.3%", and one that is not finite gives "(none)", as there
      // is no interval to show.
      auto said = [](const ShortFigure& f) {
        return f.what +
               (std::isfinite(f.halfWidth) ? Format(" +-%.1f%%", f.halfWidth * 100) : " (none)") +
               (f.roundsNeeded > kPlanMostRoundsShown
                    ? std::string(", over 1000 rounds would be needed")
                    : Format(", about %d rounds would reach it", f.roundsNeeded));
      };
      std::string line = Format("precision +-%.3g%% not reached in the time for:", c.precision * 100);
      if (wide) {
        // A line each in the full table.
        for (const ShortFigure& f : c.shortFigures) line += "\n  " + said(f);
      } else if (c.shortFigures.size() <= 2) {
        // The address tells the first figure from the rest, so that the separator is a space once
        // and "; " after it.
        for (const ShortFigure& f : c.shortFigures)
          line += (&f == &c.shortFigures.front() ? " " : "; ") + said(f);
      } else {
        // The glance counts them and names the nearest and the widest.
        const auto [nearest, widest] = std::minmax_element(
            c.shortFigures.begin(), c.shortFigures.end(),
            [](const ShortFigure& x, const ShortFigure& y) { return x.halfWidth < y.halfWidth; });
        // At least three figures are left here, so both iterators point at real ones. An infinite
        // half-width sorts as the widest and is then named with "(none)".
        line += Format(" %zu figures, from ", c.shortFigures.size()) + said(*nearest) + ", to " +
                said(*widest) + " (--wide names each)";
      }
      notes.push_back(line);
    }
  }
  return notes;
}

}  // namespace

// The summary must be of this same set: the run counts come from the set and the noise from the
// summary.
RunNotes RunNotesOf(const ResultSet& set, const SetSummary& summary) {
  const RunContext& c = set.runContext;
  RunNotes notes;
  notes.runs = RunsLine(c);
  notes.stopped = StoppedLine(c);
  notes.sdl = SdlLine(set);
  notes.failed = FailedLine(set);
  notes.glance = NoiseAndPlanNotes(c, summary, false);
  notes.wide = NoiseAndPlanNotes(c, summary, true);
  return notes;
}
