// Where and how a set was run, as the runner saw it and its results file
// holds it: the machine, the display, the build, the rounds and the plan.
// The runner reads them from the machine (machine_context.h, run_context.h);
// the reader takes them back from a file that has them.
#pragma once

#include <string>
#include <vector>

struct MachineContext {
  std::string startTime;      // UTC, ISO 8601: "2026-12-23T19:45:19Z"
  std::string fileTime;       // the same for a file name: "20261223T194519Z"
  std::string label;          // --label, or the host name made fit for a file name
  std::string machineId;      // a hash of /etc/machine-id, never the id itself
  std::string hostName;       // withheld with --anonymous
  std::string physicalCores;
  std::string caches;         // "L1d 32K, L1i 32K, L2 512K, L3 16384K" (of CPU 0)
  std::string memory;         // "15990 MiB"
  std::string os;             // os-release's PRETTY_NAME
  std::string virtualisation; // "kvm", "a hypervisor (QEMU)", "none", ...
  std::string governor;       // the frequency governor of the CPU the runs go on
  std::string boost;          // "on", "off", kUnknown
  std::string loadAverage;    // "0.52 0.61 0.70", before the first run
};

// A figure whose interval is still wider than the precision asked for.
struct ShortFigure {
  std::string what;      // "emberlux-sse2 fire speed-up", "emberlux-mmx fire against the baseline"
  double halfWidth = 0;  // the interval's half-width now, as a share (0.072: +-7.2%); inf: none
  int roundsNeeded = 0;  // about how many rounds in all would bring it to the precision
  bool slow = false;     // a slow build's: its rounds are its own, the plan does not wait for it
  double goal = 0;       // the half-width it is waited for at
};

// A plan's slow build runs the first rounds only (slow_builds.h says why).
constexpr int kSlowBuildRounds = 3;
// What presenting costs is waited for at this many times the precision
// (precision_plan.h).
constexpr double kPresentingCostShare = 2;

struct RunContext {
  std::string processor;     // the model, as /proc/cpuinfo names it
  int logicalCpus = 0;
  std::string allowedCpus;   // those this run could use
  std::string kernel;        // the kernel's release
  std::string display;
  std::string placement;
  std::string version;       // the project's, with git describe where known
  std::string compiler;
  std::string flags;
  std::string sdlHeaders;    // the SDL 1.2 headers the tools were built against
  std::vector<std::string> sdlLoaded;  // "classic /usr/lib/...so", one per library seen
  int runs = 0, warmupRuns = 0;
  // The rounds: the seed of their orders, each round's order (build labels),
  // how many finished, and whether all planned did (false: stopped by a
  // signal after roundsDone).
  unsigned long roundSeed = 0;
  std::vector<std::vector<std::string>> roundOrders;
  int roundsDone = 0;
  bool complete = true;
  // Stopped: the fewest and the most runs a build kept (a round may have
  // been cut short half-way); -1 until counted.
  int fewestRuns = -1, mostRuns = -1;
  // Run to a precision (--precision; 0: a fixed count): the share asked for,
  // the time allowed, and what did not get there.
  double precision = 0, maxTimeSeconds = 0;
  std::vector<ShortFigure> shortFigures;
  std::vector<std::string> slowBuilds;  // the plan's slow builds (labels), on rounds of their own
  MachineContext machine;    // who, when, and the rest of the machine
  std::string setId;         // this set's own identity (set_identity.h), made as it starts
  std::string xServer;       // the display's server: vendor and release, or unknown
};
