#include "bench_placement.h"

#include <getopt.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// A whole non-negative decimal number below CPU_SETSIZE, or -1.
int ParseCpu(const char* text) {
  if (!text || !*text) return -1;
  char* end = nullptr;
  errno = 0;
  const long value = strtol(text, &end, 10);
  if (errno != 0 || *end != '\0' || value < 0 || value >= CPU_SETSIZE) return -1;
  return int(value);
}

}  // namespace

// Google Benchmark's own options, left to it: its --benchmark_* flags, its
// --v, and --help (which it answers after ours).
bool ForBenchmark(const char* arg) {
  return strncmp(arg, "--benchmark_", 12) == 0 || strcmp(arg, "--help") == 0 ||
         strcmp(arg, "--v") == 0 || strncmp(arg, "--v=", 4) == 0;
}

PlacementOptions TakePlacementOptions(int& argc, char** argv) {
  PlacementOptions options;
  // Ours go to getopt_long ("--cpu 3", "--cpu=3", "--" ends them), the
  // benchmark's stay in argv in their order, after the program's name.
  std::vector<char*> ours{argv[0]}, theirs{argv[0]};
  bool ended = false;
  for (int i = 1; i < argc; ++i) {
    if (!ended && strcmp(argv[i], "--") == 0) {
      ended = true;
      continue;
    }
    (ended || ForBenchmark(argv[i]) ? theirs : ours).push_back(argv[i]);
  }
  ours.push_back(nullptr);
  enum { kCpu = 256, kNoPin };
  static const option kLong[] = {{"cpu", required_argument, nullptr, kCpu},
                                 {"no-pin", no_argument, nullptr, kNoPin},
                                 {nullptr, 0, nullptr, 0}};
  bool cpuGiven = false;
  opterr = 0;
  optind = 1;
  auto fail = [&](const std::string& why) {
    if (options.error.empty()) options.error = why;
  };
  for (;;) {
    const int previous = optind;
    const int c = getopt_long(int(ours.size()) - 1, ours.data(), ":", kLong, nullptr);
    if (c == -1) break;
    std::string arg = previous < int(ours.size()) - 1 ? ours[previous] : "";
    arg = arg.substr(0, arg.find('='));
    if (c == kNoPin) {
      options.pin = false;
    } else if (c == kCpu) {
      cpuGiven = true;
      // An option next is not a CPU number: the number is missing.
      if (optarg[0] == '-' && optarg[1] == '-') {
        fail("--cpu needs a CPU number");
        --optind;
        continue;
      }
      options.cpu = ParseCpu(optarg);
      if (options.cpu < 0) fail(std::string("--cpu wants a CPU number, not '") + optarg + "'");
    } else if (c == ':') {
      fail(arg + " needs a CPU number");
    } else if (optopt >= 256) {
      fail(arg + " takes no value");
    } else {
      fail("unknown option " + (optopt ? std::string("-") + char(optopt) : arg) +
           " (Google Benchmark's own start with --benchmark_)");
    }
  }
  for (int i = optind; i < int(ours.size()) - 1; ++i)
    fail(std::string("unexpected argument ") + ours[i]);
  if (cpuGiven && !options.pin && options.error.empty())
    fail("--cpu and --no-pin contradict each other");
  argc = int(theirs.size());
  for (int i = 0; i < argc; ++i) argv[i] = theirs[i];
  argv[argc] = nullptr;
  return options;
}
