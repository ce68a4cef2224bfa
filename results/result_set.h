// A results file as the report reads it: one result set (one run of
// emberlux-compare on one machine), with its context and every run's figures.
// What an older file does not hold is "unknown", said as such.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "run_disturbance.h"
#include "set_context.h"

// The word for what a file did not record or the machine did not show.
constexpr const char kUnknown[] = "unknown";

// One measured run of one build, in seconds (framesPerSecond as printed).
// Every figure of its printout is here, each one a field of run_fields.h.
struct RunFigures {
  double execution = 0, framesPerSecond = 0, fire = 0, zoom = 0, blit = 0;
  double wall = 0;  // start to exit, as the runner measured it; 0 if not recorded
  // The rest of the printout: its video mode, where its screen lived (1: video
  // memory), the header's sum of the stages and each stage's share.
  double width = 0, height = 0, bitsPerPixel = 0, videoMemory = 0;
  double stageSeconds = 0, firePercent = 0, zoomPercent = 0, blitPercent = 0;
  // The same clock readings summed unrounded, as the build wrote them beside
  // its printout (docs/builds.md): the run's and each stage's nanoseconds, and
  // the frames they cover. -1: the run has none (a file of an earlier
  // version, or a build that wrote no line).
  double runNs = -1, fireNs = -1, zoomNs = -1, blitNs = -1, frames = -1;
};

// Whether the run carries its unrounded totals.
inline bool HasTotals(const RunFigures& r) {
  return r.runNs >= 0 && r.fireNs >= 0 && r.zoomNs >= 0 && r.blitNs >= 0 && r.frames > 0;
}

struct SetBuild {
  std::string name;    // "emberlux-sse2-flip"
  std::string kernel;  // "sse2"
  bool presents = false;
  int sources = 0;
  std::string sdl;     // what its runs loaded: "classic", "compat", or kUnknown
  std::string refused;  // what the processor lacked for it ("AVX2"): it would not start; "" if not
  std::vector<RunFigures> runs;
  // The round of each run, from 1: the runs of one round of the set ran one
  // after the other. A file from before rounds were recorded gives each run
  // its place (the runner interleaved them so).
  std::vector<int> rounds;
  // Beside each run: how the machine disturbed it, as the runner said
  // ("steal 50% of its time"), or "" (not disturbed, or not recorded). And
  // the runs of the build that failed, which have no figures here.
  std::vector<std::string> disturbed;
  int failedRuns = -1;  // -1: not recorded
  // What the runner knew of the build beside its figures, and its file
  // holds: the SDL 1.2 asked for ("classic", "compat"; "" for whichever
  // loads), the file its runs loaded, whether they ran on the chosen CPU,
  // whether it was one of a plan's slow builds, each failed run's message,
  // and beside each run what the machine did (empty: not recorded).
  std::string sdlAsked;
  std::string sdlFile;
  bool placed = false;
  bool slow = false;
  std::vector<std::string> failures;
  std::vector<RunMeasures> measures;
};

// The build's name, and the SDL 1.2 asked for when one was.
inline std::string BuildLabel(const SetBuild& b) {
  return b.sdlAsked.empty() ? b.name : b.name + " (" + b.sdlAsked + ")";
}

struct ResultSet {
  std::string file;       // the file it was read from
  int formatVersion = 0;  // of that file
  // Who and when; together they tell one set from another (the same set
  // given twice counts once).
  std::string label = kUnknown;      // the machine's short name (--label, or the host name)
  std::string machineId = kUnknown;  // a hash that tells machines apart
  std::string startTime = kUnknown;  // UTC, ISO 8601: "2026-12-23T19:45:19Z"
  // The set's own identity, written as it started (32 hex digits); kUnknown
  // in a file written before sets had one.
  std::string setId = kUnknown;
  std::string cpuModel = kUnknown;
  std::string version = kUnknown;    // the project's version that made it
  // Everything known about where and how it ran, in the order to show it:
  // ("OS", "Debian GNU/Linux 12 (bookworm)"), ("Steal", "unknown"), ...
  std::vector<std::pair<std::string, std::string>> context;
  std::vector<SetBuild> builds;
  // Whether every round planned ran (false: the runner was stopped, and
  // roundsDone of roundsPlanned are here); -1: not recorded.
  bool complete = true;
  int roundsDone = -1, roundsPlanned = -1;
  bool roundsRecorded = false;  // the rounds are the runner's own, not the runs' places
  // Where and how it ran, as the runner wrote it: its texts as they came,
  // not shown escaped as the fields above are.
  RunContext runContext;
  // Bytes of the file that were not UTF-8, read as U+FFFD (0: none).
  size_t replacedBytes = 0;
};

// One row of the comparison of two sets: a build (on one SDL 1.2) and one
// figure ("run", "fire", "zoom", "blit"; or a speed-up, "fire speed-up",
// "zoom speed-up", compared from each set's per-round ratios), the ratio
// (second set over first) with its interval, and the row's verdict once the
// family of rows compared is controlled for.
struct ComparedRow {
  std::string build, sdl, figure;
  bool speedUp = false;                           // a speed-up row: rounds, not runs
  int runsBefore = 0, runsAfter = 0;
  double medianBefore = 0, medianAfter = 0;       // for a speed-up: each set's speed-up
  double ratio = 0, ratioLow = 0, ratioHigh = 0;  // after / before; interval of the ratio
  double level = 0.95;                            // the interval's confidence (Holm's step)
  double logDifference = 0, standardError = 0, degreesOfFreedom = 0;  // Welch's t on logs
  double fixedVariance = 0;  // the part of standardError squared that more runs leave
  double p = 1, adjustedP = 1;                    // adjusted for the family of rows
  bool tooFewRuns = false;                        // nothing can be told from so few
  bool bothZero = false;                          // every run 0.00 s on both sides: no row to test
  bool called = false;                            // a difference, after the adjustment
  bool same = false;                              // the same within the margin (equivalence)
  int runsNeeded = 0;                             // neither: about how many a side would tell
};

struct SetComparison {
  const ResultSet* before = nullptr;
  const ResultSet* after = nullptr;
  std::string method;  // how the rows are tested and the family controlled, in words
  double margin = 0.05;  // "the same" within +-margin
  std::vector<ComparedRow> rows;
  std::vector<std::string> unmatched;  // builds of `after` that `before` does not have
  int family = 0;                      // the rows of times tested together
  int speedUpFamily = 0;               // and the rows of speed-ups, a family of their own
  // Compared on the printed figures though one side has unrounded totals:
  // the file that has none (both sides by one reading).
  bool printedOnly = false;
  std::string withoutTotals;
  // The machine's own change, said apart from the rows: the later set's
  // round levels over the earlier's (1: none), from the builds both ran.
  double machineRatio = 1;

  // Any row was tested (none is with too few runs a side): only then does
  // `method` say how rows were.
  bool AnyTested() const { return family + speedUpFamily > 0; }
};
