// emberlux-compare: runs the Emberlux builds found beside it, one at a time,
// reads their reports and prints one table of them all.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "compare_figures.h"
#include "cpu_features.h"
#include "compare_output.h"
#include "display.h"
#include "report_parser.h"
#include "run_process.h"

namespace {

const char* kUsage =
    "usage: emberlux-compare [--runs N] [--only BUILD[,BUILD...]] [--json FILE]\n"
    "                        [--csv FILE] [--svg FILE] [--bin DIR] [--dummy]\n"
    "  --runs N   run every build N times, interleaved, and report medians (default 1)\n"
    "  --only     run only these builds (emberlux-mmx or just mmx), in the table's order\n"
    "  --json, --csv, --svg  also write every run's figures, or a chart, to FILE\n"
    "  --bin DIR  take the builds from DIR instead of this program's own folder\n"
    "  --dummy    use SDL's dummy video driver instead of a display or Xvfb\n";

struct Options {
  int runs = 1;
  std::vector<std::string> only;
  std::string json, csv, svg, bin;
  bool dummy = false;
};

[[noreturn]] void Usage(const std::string& problem) {
  fprintf(stderr, "emberlux-compare: %s\n%s", problem.c_str(), kUsage);
  exit(2);
}

Options ParseOptions(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) Usage(arg + " needs a value");
      return argv[++i];
    };
    if (arg == "--runs") {
      const std::string v = value();
      char* end = nullptr;
      const long n = strtol(v.c_str(), &end, 10);
      if (*end || n < 1 || n > 1000) Usage("--runs takes a number from 1 to 1000");
      o.runs = int(n);
    } else if (arg == "--only") {
      const std::string list = value();
      size_t start = 0;
      while (start <= list.size()) {
        size_t comma = list.find(',', start);
        if (comma == std::string::npos) comma = list.size();
        std::string name = list.substr(start, comma - start);
        if (!name.empty()) o.only.push_back(name.rfind("emberlux-", 0) == 0 ? name : "emberlux-" + name);
        start = comma + 1;
      }
    } else if (arg == "--json") {
      o.json = value();
    } else if (arg == "--csv") {
      o.csv = value();
    } else if (arg == "--svg") {
      o.svg = value();
    } else if (arg == "--bin") {
      o.bin = value();
    } else if (arg == "--dummy") {
      o.dummy = true;
    } else if (arg == "--help" || arg == "-h") {
      fputs(kUsage, stdout);
      exit(0);
    } else {
      Usage("unknown option " + arg);
    }
  }
  return o;
}

std::string OwnFolder() {
  char path[4096];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return ".";
  std::string self(path, size_t(n));
  return self.substr(0, self.rfind('/'));
}

bool Exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

bool WriteFile(const std::string& path, const std::string& text) {
  std::ofstream out(path);
  out << text;
  out.close();
  if (!out) {
    fprintf(stderr, "emberlux-compare: cannot write %s\n", path.c_str());
    return false;
  }
  return true;
}

// The builds to run: the six always (a missing one is a failure), the
// optional ones only when built; --only picks among them.
std::vector<BuildResult> ChooseBuilds(const Options& o, const std::string& bin) {
  std::vector<BuildResult> chosen;
  for (const std::string& name : o.only) {
    bool known = false;
    for (const BuildInfo& info : KnownBuilds()) known |= name == info.name;
    if (!known) Usage("no build is called " + name);
  }
  for (const BuildInfo& info : KnownBuilds()) {
    bool wanted = o.only.empty();
    for (const std::string& name : o.only) wanted |= name == info.name;
    if (!wanted) continue;
    if (info.optional && o.only.empty()) {
      if (!Exists(bin + "/" + info.name)) continue;
      if (strcmp(info.kernel, "avx2") == 0 && !CpuHasAvx2()) {
        fprintf(stderr, "emberlux-compare: leaving out %s: this processor has no AVX2\n",
                info.name);
        continue;
      }
    }
    BuildResult result;
    result.info = info;
    chosen.push_back(result);
  }
  return chosen;
}

}  // namespace

int main(int argc, char** argv) {
  const Options options = ParseOptions(argc, argv);
  const std::string bin = options.bin.empty() ? OwnFolder() : options.bin;
  std::vector<BuildResult> results = ChooseBuilds(options, bin);

  Display display = OpenDisplay(options.dummy);
  fprintf(stderr, "emberlux-compare: running on %s\n", display.description.c_str());

  // Interleaved: every build once, then every build again, so that a slow
  // spell of a shared machine spreads over all builds.
  const int total = options.runs * int(results.size());
  int done = 0;
  for (int run = 1; run <= options.runs; ++run) {
    for (BuildResult& b : results) {
      ++done;
      fprintf(stderr, "[%d/%d] %s, run %d of %d ... ", done, total, b.info.name, run,
              options.runs);
      fflush(stderr);
      const ProcessResult p = RunProcess(bin + "/" + b.info.name, {}, display.environment);
      std::string failure;
      ParsedReport report;
      if (!p.started || p.signal || p.exitStatus != 0) {
        failure = DescribeEnd(p);
        if (p.started && !p.err.empty()) failure += "; its standard error:\n" + p.err;
      } else if (!ParseReport(p.out, report, failure)) {
        failure = "bad report: " + failure;
      }
      if (failure.empty()) {
        fprintf(stderr, "%.2f s\n", p.seconds);
        b.runs.push_back(report);
        b.wallSeconds.push_back(p.seconds);
      } else {
        fprintf(stderr, "FAILED\n");
        b.failures.push_back(failure);
      }
    }
  }
  CloseDisplay(display);

  bool failed = false;
  for (const BuildResult& b : results)
    for (const std::string& f : b.failures) {
      failed = true;
      fprintf(stderr, "emberlux-compare: %s: %s%s", b.info.name, f.c_str(),
              f.empty() || f.back() != '\n' ? "\n" : "");
    }

  Summarise(results);
  fputs(FormatTable(results, options.runs, display.description).c_str(), stdout);
  bool written = true;
  if (!options.json.empty())
    written &= WriteFile(options.json, FormatJson(results, options.runs, display.description));
  if (!options.csv.empty()) written &= WriteFile(options.csv, FormatCsv(results));
  if (!options.svg.empty()) written &= WriteFile(options.svg, FormatSvg(results, options.runs));
  return failed || !written ? 1 : 0;
}
