// What the runner says while it runs. On a terminal (not TERM=dumb), one
// line rewritten in place, and once a second while a run goes: the build,
// run k of N, the time so far and the time left as the runs so far suggest
// (in a precision plan, the time the plan has left and what it is waiting
// for). Fitted to the terminal's width by leaving out what matters least,
// never by cutting a word. Elsewhere (a pipe, a log file), a plain line per
// run. With --quiet, nothing but what went wrong.
#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// The pieces of the progress line, and the line they make in `width`
// columns: "COUNT BUILD, RUN; ELAPSED so far, LEFT; WAITING". Too wide, it
// leaves out the time so far, then the "emberlux-" of the names, then the
// time left, then the build, then the others waited for ("and 18 more"),
// then the run, then the count and the interval; what it is waiting for is
// kept whole (cut after a word and marked "..." only where it alone is too
// wide).
struct ProgressLine {
  std::string count;    // "[3/20]", "[12]"
  std::string build;    // "emberlux-sse2"
  std::string run;      // "run 1 of 2", "round 3"
  std::string elapsed;  // "0:42"
  std::string left;     // "about 1:10 left", "at most 1:18 left"
  // "waiting for emberlux-sse2 zoom speed-up (interval +-4.1%, wanted +-1%)", or ""
  std::string waiting;
};
std::string FitProgressLine(const ProgressLine& line, size_t width);

struct Progress {
  bool quiet = false;
  bool terminal = false;  // standard error is a terminal that can rewrite a line
  int total = 0;          // measured runs in all
  int done = 0;           // measured runs finished
  std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
  std::vector<double> seconds;  // per build, the time its runs took so far
  std::vector<int> finished;    // per build, how many have finished
  bool lineShown = false;       // a terminal line is up, to be rewritten
  // A plan run to a precision: no count of runs is known, only the time
  // allowed (seconds; 0: a fixed count) and what it is waiting for.
  double budgetSeconds = 0;
  std::string waiting;
  // The runs outside the plan's time (the builds far slower than the rest):
  // what those finished took, and whether the run starting is one of them.
  double outsideSeconds = 0;
  bool outside = false;

  Progress();
  ~Progress();
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;

  // Standard error a terminal or not, `builds` builds of `runs` runs each.
  void Begin(bool beQuiet, int builds, int runs);
  // Run `run` of `runs` of build number `build` (`label`) starts.
  void Starts(int build, const std::string& label, int run, int runs);
  // It ended after `runSeconds`; `outcome` is what the plain line ends with
  // ("1.00 s", "FAILED"). Not `final`: it is to be run again, and does not
  // count as done.
  void Ends(int build, double runSeconds, const std::string& outcome, bool final = true);
  // A line of its own (a retry, a warm-up's outcome), above the progress.
  void Say(const std::string& line);
  // All done: the terminal line goes.
  void Finish();

 private:
  // The line of the run going, redrawn once a second by a thread of its
  // own until the run ends, so that a run of 20 s shows the time pass.
  void Draw();
  void StartTicking();
  void StopTicking();
  ProgressLine line_;  // the run going: its count, build and run
  int build_ = 0;
  std::chrono::steady_clock::time_point runStart_;
  std::mutex mutex_;  // the line, between the run and its ticks
  std::condition_variable wake_;
  bool ticking_ = false;
  std::unique_ptr<std::thread> ticker_;
};
