#include "bench_placement.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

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

PlacementOptions TakePlacementOptions(int& argc, char** argv) {
  PlacementOptions options;
  bool cpuGiven = false;
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    const char* value = nullptr;
    if (strcmp(arg, "--no-pin") == 0) {
      options.pin = false;
      continue;
    }
    if (strcmp(arg, "--cpu") == 0) {
      // An option next is not a CPU number: the number is missing.
      if (i + 1 >= argc || argv[i + 1][0] == '-') {
        options.error = "--cpu needs a CPU number";
        continue;
      }
      value = argv[++i];
    } else if (strncmp(arg, "--cpu=", 6) == 0) {
      value = arg + 6;
    } else {
      argv[kept++] = argv[i];
      continue;
    }
    cpuGiven = true;
    options.cpu = ParseCpu(value);
    if (options.cpu < 0 && options.error.empty())
      options.error = std::string("--cpu wants a CPU number, not '") + value + "'";
  }
  if (cpuGiven && !options.pin && options.error.empty())
    options.error = "--cpu and --no-pin contradict each other";
  argc = kept;
  argv[argc] = nullptr;
  return options;
}
