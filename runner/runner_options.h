// emberlux-compare's command line.
#pragma once

#include <string>
#include <vector>

// When the runner times the stage forms alone after the rounds (kernel_timing.h).
enum class KernelsChoice { kWhenShort, kAlways, kNever };

struct Options {
  int runs = 1;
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
  // --precision P: rounds until every interval is within +-P (a share), or
  // --max-time (seconds) is up; 0: --runs, a fixed count.
  double precision = 0;
  double maxTimeSeconds = 600;
  bool wide = false;   // the full table instead of the answer first
  KernelsChoice kernels = KernelsChoice::kWhenShort;  // --kernels, --no-kernels
};

// Parses the command line; a usage error prints the problem with the usage
// text and exits with status 2. --help and --version print and exit 0.
Options ParseOptions(int argc, char** argv);

// Prints the problem and the usage text on standard error and exits with 2.
[[noreturn]] void Usage(const std::string& problem);
