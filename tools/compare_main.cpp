// emberlux-compare: runs the Emberlux builds found beside it, one at a time,
// reads their reports and prints one table of them all.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "baseline.h"
#include "compare_figures.h"
#include "compare_json.h"
#include "compare_options.h"
#include "compare_output.h"
#include "cpu_features.h"
#include "display.h"
#include "placement.h"
#include "report_parser.h"
#include "run_context.h"
#include "run_process.h"
#include "sdl_library.h"
#include "stop_signals.h"

namespace {

// Asks the kernel for the path of the running program, so builds are found beside it whatever the
// working directory is. readlink adds no terminating zero, hence the explicit length. For
// /opt/x/emberlux-compare the result is /opt/x; if the link cannot be read, the current directory
// serves.
std::string OwnFolder() {
  char path[4096];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return ".";
  std::string self(path, size_t(n));
  return self.substr(0, self.rfind('/'));
}

bool Exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

// Before the first run: can each output file be written? One that did not
// exist is made and removed again, so a refused run leaves nothing behind.
bool CanWrite(const std::string& path) {
  if (path.empty()) return true;
  // Has to be asked before open, because O_CREAT would make the file exist. Without O_TRUNC an
  // existing file keeps its contents here; they are replaced only by WriteFile, after the runs.
  const bool existed = Exists(path);
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) {
    fprintf(stderr, "emberlux-compare: cannot write %s: %s\n", path.c_str(), strerror(errno));
    return false;
  }
  close(fd);
  if (!existed) unlink(path.c_str());
  return true;
}

bool WriteFile(const std::string& path, const std::string& text) {
  FILE* out = fopen(path.c_str(), "w");
  if (!out) {
    fprintf(stderr, "emberlux-compare: cannot write %s: %s\n", path.c_str(), strerror(errno));
    return false;
  }
  const bool written = fwrite(text.data(), 1, text.size(), out) == text.size();
  // fclose may change errno, so the value fwrite left is kept for the message.
  const int error = errno;
  // fwrite may do no more than fill the buffer, so a full disk can first show up in fclose. fclose
  // stands first in the condition so that the file is closed even after a short write.
  if (fclose(out) != 0 || !written) {
    fprintf(stderr, "emberlux-compare: cannot write %s: %s\n", path.c_str(),
            strerror(written ? errno : error));
    return false;
  }
  return true;
}

// Reads the whole file into memory, then parses it. A false return has already printed its reason,
// and main then stops before any build runs.
bool ReadBaseline(const std::string& path, RecordedRun& run) {
  std::ifstream in(path);
  if (!in) {
    fprintf(stderr, "emberlux-compare: cannot read the baseline %s: %s\n", path.c_str(),
            strerror(errno));
    return false;
  }
  std::stringstream text;
  text << in.rdbuf();
  std::string error;
  if (!ReadJson(text.str(), run, error)) {
    fprintf(stderr, "emberlux-compare: the baseline %s is %s\n", path.c_str(), error.c_str());
    return false;
  }
  return true;
}

// The builds to run: the six always (a missing one is a failure), the
// optional ones only when built; --only picks among them. Each once per SDL
// 1.2 asked for.
std::vector<BuildResult> ChooseBuilds(const Options& o, const std::string& bin,
                                      const std::vector<SdlChoice>& sdl) {
  std::vector<BuildResult> chosen;
  for (const SdlChoice& library : sdl)
    for (const BuildInfo& info : KnownBuilds()) {
      bool wanted = o.only.empty();
      // Compares contents, not pointers, because name is a std::string.
      for (const std::string& name : o.only) wanted |= name == info.name;
      if (!wanted) continue;
      // An optional build named with --only skips these checks: if its file is absent it still
      // enters the list, and its runs are recorded as failures instead of being left out silently.
      if (info.optional && o.only.empty()) {
        if (!Exists(bin + "/" + info.name)) continue;
        if (strcmp(info.kernel, "avx2") == 0 && !CpuHasAvx2()) {
          // The outer loop comes past this build once per SDL library; comparing addresses with
          // the first entry prints the notice a single time.
          if (&library == &sdl.front())
            fprintf(stderr, "emberlux-compare: leaving out %s: this processor has no AVX2\n",
                    info.name);
          continue;
        }
      }
      BuildResult result;
      result.info = info;
      result.sdl = library.name;
      result.environment = library.environment;
      chosen.push_back(result);
    }
  return chosen;
}

// The layer presents through SDL 2's renderer, whose software OpenGL runs
// several threads: one CPU would slow it down, so its runs on a display are
// left where the system puts them.
bool Placeable(const BuildResult& b, const Display& display) {
  return display.dummy || b.sdl != "compat";
}

// Puts the placement into one sentence for the progress output and the run context, such as "CPU
// 3, for Xvfb and every build". A positive serverPid means the X server was started here and could
// be placed too; a display that was already there is mentioned as not placed.
std::string DescribePlacement(const Options& o, int cpu, const Display& display,
                              const std::vector<BuildResult>& results) {
  if (!o.pin) return "not placed (--no-pin): the system puts each run where it likes";
  std::string text = "CPU " + std::to_string(cpu) + ", for ";
  text += display.serverPid > 0 ? "Xvfb and every build" : "every build";
  if (display.serverPid <= 0 && !display.dummy) text += " (the display's server is not placed)";
  for (const BuildResult& b : results)
    if (!Placeable(b, display)) {
      text += "; the compatibility layer's runs are not placed (SDL 2's renderer runs threads)";
      break;
    }
  return text;
}

// The failure of one run, or "" when its report is sound and is this build's.
std::string CheckRun(const ProcessResult& p, const BuildResult& b, double timeout,
                     ParsedReport& report) {
  // The way the process ended is judged before its output, because a run that crashed or timed out
  // may have printed part of a report, and "bad report" would then hide the real cause.
  if (!p.started || p.signal || p.timedOut || p.exitStatus != 0) {
    std::string failure = DescribeEnd(p, timeout);
    if (p.started && !p.err.empty()) failure += "; its standard error: " + OneLine(p.err);
    return failure;
  }
  std::string error;
  if (!ParseReport(p.out, report, error)) return "bad report: " + error;
  if (report.percentHeader != b.info.percentHeader)
    return std::string("bad report: report line 7 (header): the ") +
           (report.percentHeader ? "percent" : "count") + " form, which this build does not print";
  // Only the count form carries a fire number. It must equal the sources listed for the build: a
  // build listed with 100 that reports 70 is refused, since its times belong to another workload.
  if (!report.percentHeader && report.fireNumber != b.info.sources)
    return "bad report: report line 7 (header): fire number " +
           std::to_string(report.fireNumber) + ", where this build has " +
           std::to_string(b.info.sources) + " sources";
  return "";
}

}  // namespace

// Works in fixed stages: check the options and files, choose libraries, CPU and builds, open the
// display, run, then summarise and write. A failed run does not stop the others; it is stored as a
// message and turns the exit status to 1 at the end.
int main(int argc, char** argv) {
  const Options options = ParseOptions(argc, argv);
  const std::string bin = options.bin.empty() ? OwnFolder() : options.bin;

  // Everything that can be refused is refused before the first run.
  bool writable = true;
  // The &= calls CanWrite for each path even after one has failed, so a single start reports every
  // unwritable file.
  for (const std::string* path : {&options.json, &options.csv, &options.svg})
    writable &= CanWrite(*path);
  if (!writable) return 1;
  RecordedRun baseline;
  if (!options.baseline.empty() && !ReadBaseline(options.baseline, baseline)) return 1;
  std::vector<std::string> missing;
  const std::vector<SdlChoice> sdl = ChooseSdl(options.sdl, missing);
  // A library that was asked for but not found is only reported; the program gives up when none is
  // left.
  for (const std::string& m : missing) fprintf(stderr, "emberlux-compare: --sdl: %s\n", m.c_str());
  if (sdl.empty()) return 1;
  int cpu = -1;
  if (options.pin) {
    std::string error;
    cpu = ChooseCpu(options.cpu, error);
    if (cpu < 0) Usage(error);
  }
  std::vector<BuildResult> results = ChooseBuilds(options, bin, sdl);

  StopOnSignals();
  Display display = OpenDisplay(options.dummy, cpu);
  if (!display.notice.empty()) fprintf(stderr, "emberlux-compare: %s\n", display.notice.c_str());
  RunContext context = ReadContext();
  context.display = display.description;
  context.placement = DescribePlacement(options, cpu, display, results);
  context.runs = options.runs;
  context.warmupRuns = options.warmup;
  fprintf(stderr, "emberlux-compare: running on %s; placement: %s\n", display.description.c_str(),
          context.placement.c_str());

  // Warm-up and measured runs both go through here, so they get the same environment, CPU and time
  // limit. The build's own variables are appended after the display's, and b.placed records
  // whether this run was tied to the CPU.
  auto runOnce = [&](BuildResult& b) {
    LaunchRequest request;
    request.path = bin + "/" + b.info.name;
    request.environment = display.environment;
    request.environment.insert(request.environment.end(), b.environment.begin(), b.environment.end());
    b.placed = options.pin && Placeable(b, display);
    request.cpu = b.placed ? cpu : -1;
    request.timeoutSeconds = options.timeoutSeconds;
    return Run(request);
  };

  // Warm-up runs first, unrecorded; then the measured ones interleaved:
  // every build once, then every build again, so that a slow spell of a
  // shared machine spreads over all builds.
  for (int run = 1; run <= options.warmup; ++run)
    for (BuildResult& b : results) {
      fprintf(stderr, "warm-up %d of %d: %s ... ", run, options.warmup, b.Label().c_str());
      fflush(stderr);
      // Neither the exit status nor the report is looked at here, so a failing warm-up run is not
      // counted as a failure.
      const ProcessResult p = runOnce(b);
      fprintf(stderr, "%.2f s\n", p.seconds);
    }
  const int total = options.runs * int(results.size());
  int done = 0;
  for (int run = 1; run <= options.runs; ++run) {
    for (BuildResult& b : results) {
      ++done;
      fprintf(stderr, "[%d/%d] %s, run %d of %d ... ", done, total, b.Label().c_str(), run,
              options.runs);
      fflush(stderr);
      const ProcessResult p = runOnce(b);
      ParsedReport report;
      const std::string failure = CheckRun(p, b, options.timeoutSeconds, report);
      // Taken from the first run that shows any SDL library, even if that run failed, and then
      // left alone.
      if (b.sdlLoaded.empty() && !p.sdlLibraries.empty()) {
        b.sdlLoaded = SdlKindOf(p.sdlLibraries);
        b.sdlFile = SdlFileOf(p.sdlLibraries);
      }
      if (failure.empty()) {
        fprintf(stderr, "%.2f s\n", p.seconds);
        // runs and wallSeconds grow together, so index k means the same run in both; the JSON and
        // CSV writers rely on that. A failed run adds to neither.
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
  // Repeats the failures together after the last run, where they are not lost among the progress
  // lines.
  for (const BuildResult& b : results)
    for (const std::string& f : b.failures) {
      failed = true;
      fprintf(stderr, "emberlux-compare: %s: %s\n", b.Label().c_str(), f.c_str());
    }

  Summarise(results);
  for (const BuildResult& b : results) {
    if (b.sdlLoaded.empty()) continue;
    // Library kind and file form one key, so ten builds that loaded the same file add one entry to
    // the context.
    const std::string seen = b.sdlLoaded + " " + b.sdlFile;
    bool known = false;
    for (const std::string& s : context.sdlLoaded) known |= s == seen;
    if (!known) context.sdlLoaded.push_back(seen);
  }
  std::string table = FormatTable(results, context);
  if (!options.baseline.empty()) table += FormatBaseline(results, baseline, options.baseline);
  fputs(table.c_str(), stdout);
  // stdout is buffered, so a full disk or a closed pipe may show only at the flush.
  if (fflush(stdout) != 0 || ferror(stdout)) {
    fprintf(stderr, "emberlux-compare: cannot write the table: %s\n", strerror(errno));
    failed = true;
  }
  // Each file is tried even when an earlier one could not be written, so one bad path does not
  // cost the other outputs.
  bool written = true;
  if (!options.json.empty()) written &= WriteFile(options.json, FormatJson(results, context));
  if (!options.csv.empty()) written &= WriteFile(options.csv, FormatCsv(results));
  if (!options.svg.empty()) written &= WriteFile(options.svg, FormatSvg(results, options.runs));
  return failed || !written ? 1 : 0;
}
