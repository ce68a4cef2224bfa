// The builds the runner knows, and its figures: every run's ten-line report, and
// per build the median with its spread.
#pragma once

#include <string>
#include <vector>

#include "build_output_parser.h"
#include "paired_ratios.h"

struct BuildInfo {
  const char* name;
  const char* kernel;
  bool presents;
  int sources;
  bool percentHeader;  // its report's header ends in "100%" instead of the source count
  const char* needs;   // what it checks the processor for ("-": nothing); such a
                       // build is listed only when built and the processor offers it
  bool Optional() const { return needs[0] != '-'; }
};

// Every build's name starts so; --only takes names without it too.
constexpr const char kBuildPrefix[] = "emberlux-";
// A build's name without the prefix ("emberlux-mmx-flip" -> "mmx-flip").
std::string ShortName(const std::string& name);
// A name given either way, with the prefix ("mmx" -> "emberlux-mmx").
std::string FullName(const std::string& name);

// The deliverables, in the table's order.
const std::vector<BuildInfo>& KnownBuilds();

// A figure over the runs: its median, its range, and how far the runs
// agree, as the coefficient of variation (standard deviation over mean).
// Unlike the range, which only grows as runs are added, the coefficient
// settles on the noise as the runs go up, so "more runs" never makes a mark
// more likely for the same noise.
//
// Part of that noise is the instrument's: a stage read in whole milliseconds
// over 10000 frames spreads by about sqrt(T) ms from the clock alone, and
// the report rounds to 0.01 s (clock_floor.h). What is left over is the
// machine's share, and only that is marked: with three runs or more a
// figure is noisy when its runs vary by more than the floor and a machine
// share of kNoisyCv could make them by chance (MachineShareOver). A figure
// that varies by more than kNoisyCv from the clock alone is unmarked; more
// runs make its median surer.
//
// Why 3%: the median of n runs with a coefficient c is uncertain by about
// 1.25 c / sqrt(n), so at 3% the median of 5 runs holds to under 2%, well
// inside the 10% and more that separate the kernels the table compares.
// A seeded simulation in the tests shows what it marks: runs with 2% noise
// never; 5% noise now and then at 9 runs; 10% noise mostly at 5 runs and
// nearly always at 9.
constexpr double kNoisyCv = 0.03;
struct Spread {
  double median = 0, min = 0, max = 0;
  double cv = 0;          // sample standard deviation over the mean; 0 under two runs
  double floorShare = 0;  // what the clock and the rounding alone give, as a share
  int count = 0;
  double Relative() const { return median > 0 ? (max - min) / median : 0; }
  double Machine() const;  // the machine's share of cv, the floor taken out
  bool Noisy() const;
  // Varies by over kNoisyCv, but no more than the clock's floor explains
  // (only printed figures have one: the unrounded totals are read in ns).
  bool ClockBound() const {
    return count >= 3 && median > 0 && floorShare > 0 && cv > kNoisyCv && !Noisy();
  }
};

// One figure per run, summarised; `figure` ("run", "fire", "zoom", "blit",
// "rest"; "" for none) names its clock's floor.
Spread Summarise(std::vector<double> values, const std::string& figure = "");

// A stage's speed-up over the scalar build that presents alike: the
// geometric mean of the ratios within each round (the scalar run's time
// over this one's, in the same round), with its 95% interval from those
// ratios (paired_ratios.h). A round where either build failed is left out.
struct SpeedUp {
  double median = 0, low = 0, high = 0;  // median: the geometric mean ratio
  int rounds = 0;                        // rounds paired
  bool interval = false;                 // low and high are its interval (two rounds or more)
};

// What the machine did during one run, besides the build's own work (-1:
// not known).
struct RunMeasures {
  double wallSeconds = 0;        // start to exit, as the runner timed it
  double cpuSeconds = -1;        // the build's CPU time, user and system
  double serverCpuSeconds = -1;  // the Xvfb's CPU time meanwhile (ours only)
  double stealSeconds = -1;      // steal on its CPU (the average CPU's when not placed)
  long involuntarySwitches = -1; // times the kernel took the CPU from it
  bool presents = false;         // it drew through the server
  int retries = 0;               // runs of it before this one that were disturbed
  int interruptions = 0;         // runs of it before this one that were stopped (Ctrl-Z)
  double reportedSeconds = -1;   // the run's time by its report (run_coverage.h)
};

// A run is disturbed when the machine took from it more than a share of its
// time that its own noise could hide:
// - steal over 3% (the noise mark's threshold): a virtual machine's other
//   tenants had its CPU, and the run's time grew by about that share;
// - off the CPU over 10%: wall time that neither the build nor the Xvfb it
//   draws through spent on a CPU. A build is single-threaded and CPU-bound,
//   and a presenting one waits only for its server, whose CPU time counts;
//   what is left is start-up (loading, the window: tens of milliseconds of a
//   run of seconds) and waiting for a CPU that something else had. 10% is
//   well above the start-up and well below what a busy CPU takes. Runs on a
//   display whose server is not ours, whose CPU time is unknown, are judged
//   on steal alone when they present.
constexpr double kStealShareMark = 0.03;
constexpr double kOffCpuShareMark = 0.10;
double StealShare(const RunMeasures& m);   // -1 when unknown
double OffCpuShare(const RunMeasures& m);  // -1 when unknown
// Why a run is disturbed ("steal 5% of its time"), or "" when it is not.
std::string Disturbance(const RunMeasures& m);

// The run's time that no stage covers: its seconds less the three stages'
// (the seeding of every frame, and the renderer's set-up). Never below 0.
double UncoveredSeconds(const ParsedReport& r);

struct BuildResult {
  BuildInfo info;
  std::string sdl;                       // the SDL 1.2 asked for: "classic", "compat", "" (any)
  std::vector<std::string> environment;  // what selects that library
  bool placed = false;                   // ran on the chosen CPU
  bool slow = false;                     // far slower than the rest: a plan's first rounds only
  std::string sdlLoaded;                 // what the runs loaded: "classic", "compat"
  std::string sdlFile;                   // and its file
  std::vector<ParsedReport> runs;        // the reports of the runs that succeeded
  std::vector<int> rounds;               // each such run's round, from 1
  std::vector<double> wallSeconds;       // each such run's time, start to exit
  std::vector<RunMeasures> measures;     // and what the machine did meanwhile
  std::vector<std::string> failures;     // one message per failed run
  Spread execution, frameRate, fire, zoom, blit, uncovered;
  SpeedUp fireSpeedUp, zoomSpeedUp;      // over scalar with the same presenting and SDL
  // A presenting build's cost: its run and its Blit less its non-presenting
  // twin's (the same kernel and SDL), round by round, with 95% intervals.
  // rounds 0: no twin, or not presenting.
  PairedDifference runCost, blitCost;
  std::string Label() const;             // the build's name, and its SDL when one was asked for
};

// Whether every run of the build that succeeded carries its unrounded
// totals: then its figures are those, and no clock's floor applies.
bool Unrounded(const BuildResult& b);

// What each presenting build's presenting costs, over its twin.
void PresentingCosts(std::vector<BuildResult>& results);

// Fills each result's summaries, its speed-ups over the scalar build that
// presents as it does, on the same SDL 1.2, and what presenting costs.
void Summarise(std::vector<BuildResult>& results);

// True when any summarised figure is noisy (the machine's share over the
// mark), or varies by over the mark from the clock's floor alone.
bool AnyNoisy(const std::vector<BuildResult>& results);
bool AnyClockBound(const std::vector<BuildResult>& results);
