// emberlux-compare: runs the Emberlux builds found beside it, one at a time,
// reads their printouts and prints one table of them all.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "baseline_text.h"
#include "known_builds.h"
#include "results_json.h"
#include "run_notes.h"
#include "runner_options.h"
#include "runs_glance.h"
#include "runs_markdown.h"
#include "set_builds.h"
#include "set_statistics.h"
#include "set_summary.h"
#include "wide_table.h"
#include "cpu_features.h"
#include "cpu_lock.h"
#include "display.h"
#include "exit_status.h"
#include "leftovers.h"
#include "machine_context.h"
#include "output_files.h"
#include "placement.h"
#include "precision_plan.h"
#include "progress.h"
#include "printout_parser.h"
#include "round_order.h"
#include "result_reader.h"
#include "results_csv.h"
#include "set_runs.h"
#include "results_targets.h"
#include "run_context.h"
#include "run_process.h"
#include "totals_line.h"
#include "sdl_library.h"
#include "set_identity.h"
#include "slow_builds.h"
#include "stage_chart.h"
#include "stop_signals.h"
#include "terminal_text.h"
#include "terminal_width.h"
#include "text.h"

namespace {

std::string OwnFolder() {
  char path[4096];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return ".";
  std::string self(path, size_t(n));
  return self.substr(0, self.rfind('/'));
}

bool Exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

// Every output goes to a file of its own first, renamed over the old one
// when it is complete (output_files.h).
bool WriteFile(const std::string& path, const std::string& text) {
  std::string error;
  if (WriteFileAtomically(path, text, error)) return true;
  SayOnStderr("emberlux-compare", error);
  return false;
}

bool ReadBaseline(const std::string& path, ResultSet& run) {
  std::string error;
  if (!ReadResultsFile(path, run, error)) {
    SayOnStderr("emberlux-compare", Format("the baseline %s: %s", path.c_str(), error.c_str()));
    return false;
  }
  return true;
}

// The builds to run: those that need nothing beyond the processor's baseline
// always (a missing one is a failure: the six on x86-64, the scalar and NEON
// pairs on ARM, the scalar pair on RISC-V), the ones that need more only when
// built and offered by this processor; --only picks among them. Each once per SDL
// 1.2 asked for.
// The scalar builds that --only leaves out but a form it names needs as the
// reference of its speed-ups (the scalar build that presents as it does),
// where they are built in `bin`.
std::vector<std::string> ScalarReferences(const std::vector<std::string>& only,
                                          const std::string& bin) {
  std::vector<std::string> added;
  for (const std::string& name : only)
    for (const BuildInfo& form : KnownBuilds()) {
      if (form.name != name || strcmp(form.kernel, "scalar") == 0) continue;
      for (const BuildInfo& base : KnownBuilds())
        if (strcmp(base.kernel, "scalar") == 0 && base.presents == form.presents &&
            Exists(bin + "/" + base.name) &&
            std::find(only.begin(), only.end(), base.name) == only.end() &&
            std::find(added.begin(), added.end(), base.name) == added.end())
          added.push_back(base.name);
    }
  return added;
}

void ChooseBuilds(const Options& o, const std::string& bin, const std::vector<SdlChoice>& sdl,
                  std::vector<ChosenBuild>& chosen, ResultSet& set) {
  const std::vector<std::string> references = ScalarReferences(o.only, bin);
  for (const std::string& name : references)
    SayOnStderr("emberlux-compare",
                name + " runs too: the reference of the speed-ups of the forms --only names");
  // Run and listed in the order every view shows a set's builds in
  // (PutInShownOrder): per SDL 1.2 asked for, those that do not present
  // first, each by form.
  std::vector<BuildInfo> known = KnownBuilds();
  std::stable_sort(known.begin(), known.end(), [](const BuildInfo& a, const BuildInfo& b) {
    return ShownOrderKey(a.presents, a.kernel) < ShownOrderKey(b.presents, b.kernel);
  });
  for (const SdlChoice& library : sdl) {
    for (const BuildInfo& info : known) {
      bool wanted = o.only.empty();
      for (const std::string& name : o.only) wanted |= name == info.name;
      for (const std::string& name : references) wanted |= name == info.name;
      if (!wanted) continue;
      if (info.Optional() && o.only.empty()) {
        if (!Exists(bin + "/" + info.name)) continue;
        if (!CpuOffers(info.needs)) {
          if (&library == &sdl.front())
            SayOnStderr("emberlux-compare", Format("leaving out %s: this processor has no %s",
                                                   info.name, UpperCase(info.needs).c_str()));
          continue;
        }
      }
      chosen.push_back({info, library.environment});
      SetBuild build;
      build.name = info.name;
      build.kernel = info.kernel;
      build.presents = info.presents;
      build.sources = info.sources;
      build.sdl = kUnknown;  // until a run loads one
      build.sdlAsked = library.name;
      build.failedRuns = 0;
      set.builds.push_back(build);
    }
  }
}

// The layer presents through SDL 2's renderer, whose software OpenGL runs
// several threads: one CPU would slow it down, so its runs on a display are
// left where the system puts them.
bool Placeable(const SetBuild& b, const Display& display) {
  return display.dummy || b.sdlAsked != "compat";
}

std::string DescribePlacement(const Options& o, int cpu, const Display& display,
                              const ResultSet& set) {
  if (!o.pin) return "not placed (--no-pin): the system puts each run where it likes";
  std::string text = "CPU " + std::to_string(cpu) + ", for ";
  text += display.serverPid > 0 ? "Xvfb and every build" : "every build";
  if (display.serverPid <= 0 && !display.dummy) text += " (the display's server is not placed)";
  for (const SetBuild& b : set.builds)
    if (!Placeable(b, display)) {
      text += "; the compatibility layer's runs are not placed (SDL 2's renderer runs threads)";
      break;
    }
  return text;
}

// The failure of one run, or "" when its printout is sound and is this build's.
std::string CheckRun(const ProcessResult& p, const ChosenBuild& b, double timeout,
                     Printout& printout) {
  if (!p.started || p.signal || p.timedOut || p.exitStatus != 0) {
    std::string failure = DescribeEnd(p, timeout);
    if (p.started && !p.err.empty()) failure += "; its standard error: " + OneLine(p.err);
    return failure;
  }
  std::string error;
  if (!ParsePrintout(p.out, printout, error)) return "bad report: " + error;
  // A build that writes no totals (one of an earlier version) keeps its
  // printed figures alone.
  if (!p.totals.empty() && !ParseTotals(p.totals, printout.figures, error))
    return "bad totals: " + error;
  // The printout's run lies inside the process's life, which the runner timed
  // itself; printed to hundredths, it may read up to 0.005 s more.
  const double printed = printout.figures.execution;
  if (printed > p.seconds + 0.005)
    return Format("bad report: report line 5 (execution time): %.2f s, in a process that lived "
                  "%.3f s; no run could print it",
                  printed, p.seconds);
  if (printout.percentHeader != b.info.percentHeader)
    return std::string("bad report: report line 7 (header): the ") +
           (printout.percentHeader ? "percent" : "count") + " form, which this build does not print";
  if (!printout.percentHeader && printout.fireNumber != b.info.sources)
    return "bad report: report line 7 (header): fire number " +
           std::to_string(printout.fireNumber) + ", where this build has " +
           std::to_string(b.info.sources) + " sources";
  return "";
}

// What one invocation works with, from its options to its table.
struct Session {
  Options options;
  std::string bin;  // the folder of the builds
  ResultSet baseline;
  std::vector<SdlChoice> sdl;
  int cpu = -1;  // where the runs go, or -1: not placed
  std::vector<ChosenBuild> builds;  // as set.builds
  ResultSet set;                    // the runs as they are measured, and their context
  Display display;
  std::time_t start = 0;  // when this invocation began
  std::string saved;      // the file --save writes
  std::vector<std::string> madeFolders;  // by --save, deepest last
  Progress progress;
};

// The file --save writes, DIR/LABEL-DATE.json, with DIR made if missing; a
// file of that name already there is refused rather than replaced.
bool SavePath(Session& s) {
  const std::string& dir = s.options.save;
  std::error_code error;
  for (std::filesystem::path p = dir; !p.empty() && !std::filesystem::exists(p, error);
       p = p.parent_path())
    s.madeFolders.insert(s.madeFolders.begin(), p.string());
  std::filesystem::create_directories(dir, error);
  for (const std::string& made : s.madeFolders) RemoveOnStopAtOnce(made);
  if (error) {
    SayOnStderr("emberlux-compare",
                Format("--save: cannot make %s: %s", dir.c_str(), error.message().c_str()));
    return false;
  }
  const MachineContext& machine = s.set.runContext.machine;
  s.saved = dir + "/" + machine.label + "-" + machine.fileTime + ".json";
  if (Exists(s.saved)) {
    SayOnStderr("emberlux-compare", Format("--save: %s is already there", s.saved.c_str()));
    return false;
  }
  return true;
}

// A --bin that is no folder, or one that holds none of the builds asked
// for, is refused before the first run, naming the path (status 2).
void RefuseAFolderWithoutBuilds(const Session& s) {
  const std::string named = s.options.bin.empty() ? "this program's folder " + s.bin
                                                  : "--bin " + s.bin;
  struct stat st;
  std::string problem;
  if (stat(s.bin.c_str(), &st) != 0)
    problem = strerror(errno);
  else if (!S_ISDIR(st.st_mode))
    problem = "not a folder";
  else if (access(s.bin.c_str(), R_OK | X_OK) != 0)
    problem = strerror(errno);
  if (!problem.empty()) {
    SayOnStderr("emberlux-compare", Format("%s: %s", named.c_str(), problem.c_str()));
    exit(kExitRefused);
  }
  for (const ChosenBuild& b : s.builds)
    if (access((s.bin + "/" + b.info.name).c_str(), X_OK) == 0) return;
  SayOnStderr("emberlux-compare",
              Format("%s holds none of the builds asked for (%s...)", named.c_str(),
                     s.builds.empty() ? "emberlux-scalar" : s.builds.front().info.name));
  exit(kExitRefused);
}

// The folders --save made, removed again when the run is refused (they are
// empty then).
void RemoveMadeFolders(const Session& s) {
  for (auto it = s.madeFolders.rbegin(); it != s.madeFolders.rend(); ++it) rmdir(it->c_str());
}

// Everything that can be refused is refused before the first run: the output
// files, the baseline, the SDL 1.2 asked for, the CPU. False: refused, said.
bool CheckEverything(Session& s) {
  const Options& o = s.options;
  s.bin = o.bin.empty() ? OwnFolder() : o.bin;
  s.set.file = "this run";
  s.set.runContext = ReadContext();
  std::string error;
  if (o.pin) {
    s.cpu = ChooseCpu(o.cpu, error);
    if (s.cpu < 0) Usage(error);
    std::string notice;
    s.cpu = TakeCpu(AllowedCpuSet(), s.cpu, o.cpu >= 0, notice);
    if (!notice.empty()) SayOnStderr("emberlux-compare", notice);
  }
  s.set.runContext.machine = ReadMachineContext(s.start, o.label, o.anonymous, s.cpu);
  s.set.runContext.setId = NewSetId();
  if (!o.baseline.empty() && !ReadBaseline(o.baseline, s.baseline)) return false;
  std::vector<std::string> missing;
  s.sdl = ChooseSdl(o.sdl, missing);
  for (const std::string& m : missing)
    SayOnStderr("emberlux-compare", Format("--sdl: %s", m.c_str()));
  if (s.sdl.empty()) return false;
  ChooseBuilds(o, s.bin, s.sdl, s.builds, s.set);
  RefuseAFolderWithoutBuilds(s);
  // The folder --save writes into is made last, so that what is refused
  // above leaves none behind.
  if (!o.save.empty() && !SavePath(s)) return false;
  bool usage = false;
  if (!CheckOutputs({{"--json", o.json}, {"--csv", o.csv}, {"--svg", o.svg},
                     {"--markdown", o.markdown}, {"--save", s.saved, true}},
                    error, usage)) {
    SayOnStderr("emberlux-compare", error);
    if (usage) {
      RemoveMadeFolders(s);
      exit(kExitRefused);
    }
    return false;
  }
  // The baseline is read, and a results file is replaced only by --json.
  if (!CheckResultsTargets({{"--json", o.json}, {"--csv", o.csv}, {"--svg", o.svg},
                            {"--markdown", o.markdown}},
                           o.baseline.empty() ? std::vector<std::string>()
                                              : std::vector<std::string>{o.baseline},
                           {"--json"}, error)) {
    SayOnStderr("emberlux-compare", error);
    RemoveMadeFolders(s);
    exit(kExitRefused);
  }
  return true;
}

// The same, and a refused run leaves no folder that --save made behind.
bool Prepare(Session& s) {
  if (CheckEverything(s)) return true;
  RemoveMadeFolders(s);
  return false;
}

// The X display the builds present on (":5"), from their environment or ours.
std::string DisplayName(const Display& display) {
  for (const std::string& setting : display.environment)
    if (setting.rfind("DISPLAY=", 0) == 0) return setting.substr(8);
  const char* current = getenv("DISPLAY");
  return current ? current : "";
}

// The display the builds present on (the user's, a private Xvfb or SDL's
// dummy driver), and what the table's header says about where it all ran.
void OpenTheDisplay(Session& s) {
  s.display = OpenDisplay(s.options.dummy, s.cpu);
  if (!s.display.refusal.empty()) {
    SayOnStderr("emberlux-compare", s.display.refusal);
    CloseDisplay(s.display);
    RemoveMadeFolders(s);
    exit(kExitRefused);
  }
  if (!s.display.notice.empty()) SayOnStderr("emberlux-compare", s.display.notice);
  RunContext& c = s.set.runContext;
  c.xServer = s.display.dummy ? std::string(kUnknown) : XServerOf(DisplayName(s.display));
  c.display = s.display.description;
  c.placement = DescribePlacement(s.options, s.cpu, s.display, s.set);
  c.runs = s.options.runs;
  c.warmupRuns = s.options.warmup;
  if (!s.options.quiet)
    SayOnStderr("emberlux-compare",
                Format("running on %s; placement: %s", s.display.description.c_str(),
                       c.placement.c_str()));
}

// One run of one build, on the display and the CPU chosen.
ProcessResult RunOnce(Session& s, size_t index) {
  const ChosenBuild& b = s.builds[index];
  SetBuild& build = s.set.builds[index];
  LaunchRequest request;
  request.path = s.bin + "/" + b.info.name;
  request.environment = s.display.environment;
  request.environment.insert(request.environment.end(), b.environment.begin(), b.environment.end());
  build.placed = s.options.pin && Placeable(build, s.display);
  request.cpu = build.placed ? s.cpu : -1;
  request.timeoutSeconds = s.options.timeoutSeconds;
  request.serverPid = s.display.serverPid;
  // The build's unrounded totals, beside its printout.
  request.totalsFd = kTotalsFd;
  request.environment.push_back(std::string(kTotalsVariable) + "=" + std::to_string(kTotalsFd));
  return Run(request);
}

// What the build left running out of its group's reach (leftovers.h),
// stopped, in words to add to the run's outcome; "" when nothing.
std::string StopWhatWasLeft(const Session& s) {
  std::vector<pid_t> known = {KeeperPid()};
  if (s.display.serverPid > 0) known.push_back(s.display.serverPid);
  const std::vector<std::string> left = StopLeftovers(LastChildGroup(), known);
  if (left.empty()) return "";
  std::string named;
  for (const std::string& l : left) named += (named.empty() ? "" : ", ") + l;
  return "; it left " + named + " running in a session or group of its own: stopped";
}

// What the machine did during the run.
RunMeasures MeasuresOf(const ProcessResult& p, const ChosenBuild& b, const Display& display) {
  RunMeasures m;
  m.wallSeconds = p.seconds;
  m.cpuSeconds = p.cpuSeconds;
  m.serverCpuSeconds = p.serverCpuSeconds;
  m.stealSeconds = p.stealSeconds;
  m.involuntarySwitches = p.involuntarySwitches;
  m.presents = b.info.presents && !display.dummy;
  return m;
}

// Warm-up runs, unrecorded; a failed one is named.
void WarmUp(Session& s) {
  const int runs = s.options.warmup;
  for (int run = 1; run <= runs; ++run)
    for (size_t i = 0; i < s.builds.size(); ++i) {
      const ChosenBuild& b = s.builds[i];
      const std::string label = BuildLabel(s.set.builds[i]);
      if (StopRequested()) return;
      if (!s.options.quiet) {
        fprintf(stderr, "warm-up %d of %d: %s ... ", run, runs, label.c_str());
        fflush(stderr);
      }
      const ProcessResult p = RunOnce(s, i);
      const std::string left = ShownText(StopWhatWasLeft(s));
      if (StopRequested()) return;
      Printout printout;
      const std::string failure = CheckRun(p, b, s.options.timeoutSeconds, printout) + left;
      if (s.options.quiet && failure.empty()) continue;
      if (s.options.quiet)
        SayOnStderr("emberlux-compare", Format("warm-up %d of %d: %s: FAILED: %s", run, runs,
                                               label.c_str(), failure.c_str()));
      else if (failure.empty())
        fprintf(stderr, "%.2f s\n", p.seconds);
      else
        fprintf(stderr, "FAILED: %s\n", failure.c_str());
    }
}

// Keeps one measured run's figures, or its failure (`failure`, as CheckRun
// found it); returns the outcome for the progress line.
std::string Record(const ProcessResult& p, const Printout& printout, const std::string& failure,
                   const RunMeasures& m, SetBuild& b, int round) {
  if (b.sdl == kUnknown && !p.sdlLibraries.empty()) {
    b.sdl = SdlKindOf(p.sdlLibraries);
    b.sdlFile = SdlFileOf(p.sdlLibraries);
  }
  if (!failure.empty()) {
    AddFailure(b, failure);
    return "FAILED";
  }
  RunFigures figures = printout.figures;
  figures.wall = p.seconds;
  AddRun(b, figures, round, m);
  const std::string& disturbed = b.disturbed.back();
  return Format("%.2f s", p.seconds) + (disturbed.empty() ? "" : " (disturbed: " + disturbed + ")");
}

// A stopped run (Ctrl-Z) is run again whatever --retry says, up to this many
// times: its time is the user's pause, not the build's.
constexpr int kMostInterruptions = 10;

// One measured run of `b`, run again while it was stopped on the way, or
// while the machine disturbed it and --retry allows.
void MeasuredRun(Session& s, int index, int run) {
  const ChosenBuild& b = s.builds[size_t(index)];
  SetBuild& build = s.set.builds[size_t(index)];
  const int runs = s.options.runs;
  RunMeasures tally;
  for (;;) {
    s.progress.Starts(index, BuildLabel(build), run, runs);
    const ProcessResult p = RunOnce(s, size_t(index));
    const std::string left = ShownText(StopWhatWasLeft(s));
    // Stopped by a signal: the run it ended is no run.
    if (StopRequested()) return;
    RunMeasures m = MeasuresOf(p, b, s.display);
    m.retries = tally.retries;
    m.interruptions = tally.interruptions;
    Printout printout;
    const std::string failure = CheckRun(p, b, s.options.timeoutSeconds, printout);
    const bool sound = failure.empty();
    if (sound) m.printedSeconds = printout.figures.execution;
    if (p.interrupted && tally.interruptions < kMostInterruptions) {
      ++tally.interruptions;
      s.progress.Ends(index, p.seconds,
                      Format("interrupted: stopped for %.1f s; running it again", p.stoppedSeconds),
                      false);
      continue;
    }
    const std::string disturbed = sound ? Disturbance(m) : "";
    if (!disturbed.empty() && tally.retries < s.options.retry) {
      ++tally.retries;
      s.progress.Ends(index, p.seconds,
                      Format("%.2f s, disturbed: %s; running it again (retry %d of %d)", p.seconds,
                             disturbed.c_str(), tally.retries, s.options.retry),
                      false);
      continue;
    }
    s.progress.Ends(index, p.seconds, Record(p, printout, failure, m, build, run) + left);
    return;
  }
}

// Whether a precision plan has what it waited for after `round` rounds,
// or its time is up (the next round would end past it). Says which figures
// are still short. The slow builds' time is their own: it counts neither
// in the time so far nor in what a round is expected to take.
bool PlanDone(Session& s, int round, double slowSeconds) {
  const Options& o = s.options;
  if (round < kPlanFirstRounds) return false;
  RunContext& c = s.set.runContext;
  c.shortFigures = ShortOfPrecision(s.set, o.baseline.empty() ? nullptr : &s.baseline,
                                    o.precision, o.margin, round);
  s.progress.waiting = WaitingFor(c.shortFigures);
  if (!WaitsFor(c.shortFigures)) return true;
  const double elapsed =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - s.progress.start).count() -
      slowSeconds;
  const bool timeUp = PlanTimeUp(elapsed, round, o.maxTimeSeconds);
  if (!timeUp) s.progress.Say(Format("round %d: %s", round, s.progress.waiting.c_str()));
  return timeUp || round >= kPlanMostRounds;
}

// The builds newly found slow, marked so and said: before the first round
// those known to be slow, after it those whose run was (slow_builds.h).
void MarkSlowBuilds(Session& s, int round) {
  std::vector<std::string> labels;
  std::vector<double> seconds;
  for (const SetBuild& b : s.set.builds)
    seconds.push_back(!b.rounds.empty() && b.rounds.back() == round ? b.runs.back().wall : -1);
  const std::vector<bool> slowRun = round > 0 ? SlowRuns(seconds) : std::vector<bool>();
  for (size_t i = 0; i < s.set.builds.size(); ++i) {
    SetBuild& b = s.set.builds[i];
    const bool slow = round == 0 ? ExpectedSlow(b, s.display.dummy) : bool(slowRun[i]);
    if (!slow || b.slow) continue;
    b.slow = true;
    labels.push_back(BuildLabel(b));
    s.set.runContext.slowBuilds.push_back(BuildLabel(b));
  }
  if (labels.empty()) return;
  s.progress.Say("emberlux-compare: " + SlowBuildsWord(labels));
}

// The measured runs in rounds: every build once a round, in an order
// shuffled for the round (round_order.h), so that a slow spell of a shared
// machine spreads over all builds and the builds of one round can be
// compared with each other. A fixed count (--runs), or rounds until every
// interval is within --precision or --max-time is up; in such a plan a
// build far slower than the rest runs only the first rounds. A signal ends
// the rounds where they are.
void MeasuredRuns(Session& s) {
  RunContext& c = s.set.runContext;
  const bool plan = s.options.precision > 0;
  const int runs = plan ? 0 : s.options.runs;
  c.roundSeed = s.options.seedGiven ? s.options.seed : FreshSeed();
  c.precision = s.options.precision;
  c.maxTimeSeconds = plan ? s.options.maxTimeSeconds : 0;
  s.progress.Begin(s.options.quiet, int(s.set.builds.size()), plan ? 1 : runs);
  s.progress.budgetSeconds = c.maxTimeSeconds;
  if (plan) MarkSlowBuilds(s, 0);
  std::vector<double> spent(s.set.builds.size(), 0.0);  // each build's runs, start to end
  auto slowSeconds = [&] {
    double sum = 0;
    for (size_t i = 0; i < spent.size(); ++i) sum += s.set.builds[i].slow ? spent[i] : 0;
    return sum;
  };
  for (int round = 1; (plan || round <= runs) && !StopRequested(); ++round) {
    const std::vector<int> order = RoundOrder(c.roundSeed, round, int(s.set.builds.size()));
    std::vector<std::string> labels;
    for (int i : order) {
      const SetBuild& b = s.set.builds[size_t(i)];
      if (!b.slow || round <= kSlowBuildRounds) labels.push_back(BuildLabel(b));
    }
    c.roundOrders.push_back(labels);
    for (int i : order) {
      if (StopRequested()) break;
      const SetBuild& b = s.set.builds[size_t(i)];
      if (b.slow && round > kSlowBuildRounds) continue;
      const auto began = std::chrono::steady_clock::now();
      s.progress.outside = b.slow;
      s.progress.outsideSeconds = slowSeconds();
      MeasuredRun(s, i, round);
      spent[size_t(i)] +=
          std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    }
    if (StopRequested()) break;
    c.roundsDone = round;
    if (plan && round == 1) MarkSlowBuilds(s, 1);
    if (plan && PlanDone(s, round, slowSeconds())) break;
  }
  c.complete = !StopRequested();
  if (plan) c.runs = c.roundsDone;
  if (!c.complete)
    for (const SetBuild& b : s.set.builds) {
      const int kept = int(b.runs.size());
      if (b.slow && kept < c.roundsDone) continue;  // on rounds of its own
      c.fewestRuns = c.fewestRuns < 0 ? kept : std::min(c.fewestRuns, kept);
      c.mostRuns = std::max(c.mostRuns, kept);
    }
  s.progress.Finish();
}

// Every failed run named on standard error; true when there was one.
bool SayFailures(const ResultSet& set) {
  bool failed = false;
  for (const SetBuild& b : set.builds)
    for (const std::string& f : b.failures) {
      failed = true;
      SayOnStderr("emberlux-compare", Format("%s: %s", BuildLabel(b).c_str(), ShownText(f).c_str()));
    }
  return failed;
}

// Each SDL 1.2 library the builds loaded, once, for the header; and what the
// processor lacked for a build that did not run.
void NoteWhatRan(Session& s) {
  RunContext& context = s.set.runContext;
  for (size_t i = 0; i < s.set.builds.size(); ++i) {
    SetBuild& b = s.set.builds[i];
    b.refused = RefusedFor(s.builds[i].info, !b.runs.empty());
    if (b.sdl == kUnknown) continue;
    const std::string seen = b.sdl + " " + b.sdlFile;
    bool known = false;
    for (const std::string& s : context.sdlLoaded) known |= s == seen;
    if (!known) context.sdlLoaded.push_back(seen);
  }
}

// The --save file, under a name of its own: another runner of the same
// label that started in the same second keeps its file. A folder that
// --save made is removed again when nothing could be written into it.
bool Save(const Session& s, const std::string& json) {
  std::string written, error;
  if (!WriteNewFile(s.saved, json, written, error)) {
    SayOnStderr("emberlux-compare", Format("--save: %s", error.c_str()));
    RemoveMadeFolders(s);
    return false;
  }
  if (written != s.saved)
    SayOnStderr("emberlux-compare", "--save: " + s.saved + " was taken meanwhile; saved as " +
                                        written + " (for emberlux-report)");
  else if (!s.options.quiet)
    SayOnStderr("emberlux-compare", "saved as " + written + " (for emberlux-report)");
  return true;
}

// The table on standard output, and the files asked for. False: something
// could not be written (said).
bool WriteOutputs(const Session& s) {
  const Options& o = s.options;
  bool written = true;
  const int width = OutputWidth(1);
  // What every output shows of the set, worked out once: its summary and,
  // by the statistics it holds, the comparison with the baseline; then the
  // views that the writers lay out.
  const SetSummary summary = SummaryOf(s.set);
  const SetComparison against = o.baseline.empty()
                                    ? SetComparison()
                                    : CompareSets(StatisticsOf(s.baseline), summary.statistics,
                                                  o.margin);
  const RunNotes notes = RunNotesOf(s.set, summary);
  const Glance glance = GlanceOfRuns(s.set, summary, notes);
  const bool tableWanted = o.wide || !o.markdown.empty();
  const TableParts parts = tableWanted ? MakeTable(s.set, summary, glance, notes) : TableParts();
  std::string table = o.wide ? FormatTable(parts) : GlanceText(glance, width);
  if (!o.baseline.empty())
    table += o.wide ? FormatBaseline(against, o.baseline)
                    : FormatBaselineShort(against, o.baseline, width);
  fputs(table.c_str(), stdout);
  if (fflush(stdout) != 0 || ferror(stdout)) {
    SayOnStderr("emberlux-compare", Format("cannot write the table: %s", strerror(errno)));
    written = false;
  }
  size_t replaced = 0;
  const std::string json = FormatJson(s.set, summary, &replaced);
  if (replaced && (!o.json.empty() || !s.saved.empty()))
    SayOnStderr("emberlux-compare",
                std::string("the results hold text that is not UTF-8 (a host name or a "
                            "library's path); its odd bytes are written as U+FFFD"));
  if (!o.json.empty()) written &= WriteFile(o.json, json);
  if (!s.saved.empty()) written &= Save(s, json);
  if (!o.markdown.empty()) written &= WriteFile(o.markdown, FormatMarkdown(parts));
  if (!o.csv.empty()) written &= WriteFile(o.csv, FormatResultsCsv({s.set}));
  if (!o.svg.empty()) written &= WriteFile(o.svg, StageChartFile(s.set, summary));
  return written;
}

}  // namespace

// A closed standard output has no room for the table; a closed input or
// error would hand its number to the next file opened, and the progress
// would be written into it.
void GuardStandardStreams() {
  if (fcntl(1, F_GETFD) == -1) {
    if (fcntl(2, F_GETFD) != -1)
      SayOnStderr("emberlux-compare",
                  std::string("standard output is closed: the table has nowhere to go"));
    exit(kExitRefused);
  }
  for (int fd : {0, 2})
    if (fcntl(fd, F_GETFD) == -1) {
      const int null = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
      if (null >= 0 && null != fd) {
        dup2(null, fd);
        close(null);
      }
    }
}

int main(int argc, char** argv) {
  GuardStandardStreams();
  Session session;
  session.start = std::time(nullptr);
  session.options = ParseOptions(argc, argv);
  if (!Prepare(session)) return kExitRefused;
  StopOnSignals();
  AdoptLeftovers();
  StartKeeper();
  OpenTheDisplay(session);
  WarmUp(session);
  MeasuredRuns(session);
  WritingWhatFinished();
  CloseDisplay(session.display);

  const bool failed = SayFailures(session.set);
  NoteWhatRan(session);
  // Who, when and where, as emberlux-report reads them from the file.
  DescribeFromContext(session.set);
  // Stopped by a signal: what finished is still shown and written, marked
  // incomplete, and the status says which signal it was.
  const bool written = WriteOutputs(session);
  if (StopRequested()) return 128 + StopRequested();
  return failed || !written ? kExitFailed : kExitDone;
}
