// What the runner says while it runs. On a terminal (not TERM=dumb), one
// line, cut to its width, that is rewritten in place: the build, run k of N, the time so far and the time
// left as the runs so far suggest. Elsewhere (a pipe, a log file), a plain
// line per run. With --quiet, nothing but what went wrong.
#pragma once

#include <chrono>
#include <string>
#include <vector>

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
};

// "0:07", "12:30", "1:02:03".
std::string Clock(double seconds);
