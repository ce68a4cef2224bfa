// emberlux-compare's command line.
#pragma once

#include <string>
#include <vector>

// The default plan: +-3% for every speed-up, or two minutes, whichever
// comes first. Two minutes are some seven rounds of the eight x86-64 builds
// on the classic library (about 17 s a round); the builds far slower than
// the rest run rounds of their own besides (slow_builds.h).
constexpr double kDefaultPrecision = 0.01;
constexpr double kDefaultMaxTime = 120;

struct Options {
  int runs = 1;  // with --runs: a fixed count; otherwise the plan's rounds
  int warmup = 0;
  double timeoutSeconds = 300;
  std::vector<std::string> only;  // full build names
  std::vector<std::string> sdl;   // "classic", "compat"; empty: what loads
  std::string json, csv, svg, bin, baseline;
  bool dummy = false;
  bool pin = true;
  int cpu = -1;  // -1: the runner picks
  // Results kept: --save DIR writes the JSON as DIR/LABEL-DATE.json; the
  // label names the machine (default: the host name); --anonymous leaves the
  // host name out. --markdown FILE: the table as Markdown.
  std::string save, label, markdown;
  bool anonymous = false;
  int retry = 0;     // re-runs of a run that the machine disturbed
  bool quiet = false;  // no progress lines
  double margin = 0.05;  // --baseline: "the same" within +-margin
  unsigned long seed = 0;  // of the rounds' orders
  bool seedGiven = false;  // --seed; otherwise one from the clock
  // A precision plan: rounds until every interval is within +-precision (a
  // share), or maxTimeSeconds is up; 0: --runs, a fixed count. The default
  // plan (kDefaultPrecision, kDefaultMaxTime) unless --runs is given.
  double precision = kDefaultPrecision;
  double maxTimeSeconds = kDefaultMaxTime;
  bool wide = false;   // the full table instead of the answer first
};

// Parses the command line; a usage error prints the problem with the usage
// text and exits with status 2. --help and --version print and exit 0.
Options ParseOptions(int argc, char** argv);

// Prints the problem and the usage text on standard error and exits with 2.
[[noreturn]] void Usage(const std::string& problem);
