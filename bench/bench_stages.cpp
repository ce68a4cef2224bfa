// emberlux-bench: every form of both stages, the compiler's own vectors, the
// memory floor and ceiling, and the seeding's draws, measured in one run:
// pinned to one CPU, repetitions of all rows interleaved at random, each
// repetition probed for a contended CPU before and after.
#include <benchmark/benchmark.h>
#include <sched.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "contention_filter.h"
#include "contention_probe.h"
#include "cycle_time.h"
#include "cpu_features.h"
#include "fire_layout.h"
#include "fire_stages.h"
#include "fire_state.h"
#include "bench_placement.h"
#include "platform.h"
#include "row_filter.h"
#include "stage_setup.h"
#include "version_text.h"
#if defined(__x86_64__)
#include "widening_avx2.h"
#endif

namespace {

constexpr int64_t kZoomBytes = int64_t(2) * kZoomRows * kPitch;  // written by one Zoom pass

// What a run does unless told otherwise: enough short repetitions to make a
// spread, in random order across all rows, so that a slow spell of the
// machine lands on every row alike instead of on whichever ran then.
const char* const kDefaultFlags[][2] = {
    {"--benchmark_repetitions", "--benchmark_repetitions=20"},
    {"--benchmark_min_time", "--benchmark_min_time=0.02"},
    {"--benchmark_enable_random_interleaving", "--benchmark_enable_random_interleaving=true"},
};

StageSetup setup;
ContentionProbe probe;
double cycleNanoseconds = 0;  // 0: no cycle known, no cycles counted

// A picture on a 16-byte boundary but 16 bytes past a 64-byte one, as
// 16-byte alignment alone allows: every 32-byte store of the AVX2 Zoom then
// straddles a 32-byte boundary, and every other one a cache line. Shows what
// the 64-byte boundary is worth.
struct OffsetPicture {
  void* block = nullptr;
  SDL_Surface* surface = nullptr;
} offsetPicture;

bool MakeOffsetPicture() {
  offsetPicture.block = AlignedMalloc(kPictureBytes + 16, kPictureAlignment);
  if (!offsetPicture.block) return false;
  memset(offsetPicture.block, 0, kPictureBytes + 16);
  offsetPicture.surface = SDL_CreateRGBSurfaceFrom(static_cast<uint8_t*>(offsetPicture.block) + 16,
                                                   kScreenWidth, kScreenHeight, 8, kPitch, 0, 0,
                                                   0, 0);
  return offsetPicture.surface != nullptr;
}

void FreeOffsetPicture() {
  if (offsetPicture.surface) SDL_FreeSurface(offsetPicture.surface);
  AlignedFree(offsetPicture.block);
}

double Seconds(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

// Brackets one repetition's timed loop (outside it): the probes before and
// after, and the wall and CPU time between them.
struct ContentionCheck {
  double before = ProbeSlowdown(probe);
  double wall = Seconds(CLOCK_MONOTONIC);
  double cpu = Seconds(CLOCK_THREAD_CPUTIME_ID);

  void Mark(benchmark::State& state) {
    const double wallSpent = Seconds(CLOCK_MONOTONIC) - wall;
    const double cpuSpent = Seconds(CLOCK_THREAD_CPUTIME_ID) - cpu;
    const double after = ProbeSlowdown(probe);
    const RepetitionMarks marks = MarkRepetition(before, after, wallSpent, cpuSpent);
    state.counters[kProbeCounter] = marks.probe;
    state.counters[kContendedCounter] = marks.contended;
    if (cycleNanoseconds > 0)
      state.counters["cycles"] = benchmark::Counter(wallSpent * 1e9 / cycleNanoseconds,
                                                    benchmark::Counter::kAvgIterations);
  }
};

void Spread(benchmark::State& state, void (*pass)(uint8_t*)) {
  ContentionCheck check;
  for (auto _ : state) {
    pass(setup.fireBuffer);
    benchmark::ClobberMemory();
  }
  check.Mark(state);
  state.SetBytesProcessed(int64_t(state.iterations()) * kSpreadBytes);
}

using ZoomPass = void (*)(const uint8_t*, SDL_Surface*);

void Zoom(benchmark::State& state, ZoomPass pass, SDL_Surface* picture) {
  ContentionCheck check;
  for (auto _ : state) {
    pass(setup.fireBuffer, picture);
    benchmark::ClobberMemory();
  }
  check.Mark(state);
  state.SetBytesProcessed(int64_t(state.iterations()) * kZoomBytes);
}

void Seed(benchmark::State& state) {
  frameCount = 1000;  // past the first two frames: every source moves
  ContentionCheck check;
  for (auto _ : state) {
    SeedFire(setup.fireBuffer, setup.sourceX);
    benchmark::ClobberMemory();
  }
  check.Mark(state);
  state.SetItemsProcessed(int64_t(state.iterations()) * FIRE_SOURCES);
}

void Memset(benchmark::State& state) {
  uint8_t* picture = static_cast<uint8_t*>(setup.pixels) + kZoomFirstPixel;
  int value = 0;
  ContentionCheck check;
  for (auto _ : state) {
    memset(picture, ++value, kZoomBytes);
    benchmark::ClobberMemory();
  }
  check.Mark(state);
  state.SetBytesProcessed(int64_t(state.iterations()) * kZoomBytes);
}

void Memcpy(benchmark::State& state) {
  static std::vector<uint8_t> source(kZoomBytes, 7);
  uint8_t* picture = static_cast<uint8_t*>(setup.pixels) + kZoomFirstPixel;
  ContentionCheck check;
  for (auto _ : state) {
    memcpy(picture, source.data(), kZoomBytes);
    benchmark::ClobberMemory();
  }
  check.Mark(state);
  state.SetBytesProcessed(int64_t(state.iterations()) * kZoomBytes);
}

void Rand(benchmark::State& state) {
  ContentionCheck check;
  for (auto _ : state) benchmark::DoNotOptimize(rand());
  check.Mark(state);
  state.SetItemsProcessed(int64_t(state.iterations()));
}

// The same generator as rand() (glibc's additive feedback one, 128 bytes of
// state) through random_r, which takes no lock: the difference from the
// rand row is what the lock around every rand() call costs.
void RandomR(benchmark::State& state) {
  static char stateBytes[128];
  static random_data data;
  initstate_r(1, stateBytes, sizeof stateBytes, &data);
  ContentionCheck check;
  for (auto _ : state) {
    int32_t value;
    random_r(&data, &value);
    benchmark::DoNotOptimize(value);
  }
  check.Mark(state);
  state.SetItemsProcessed(int64_t(state.iterations()));
}

double Min(const std::vector<double>& v) {
  double m = v.empty() ? 0.0 : v.front();
  for (double x : v) m = x < m ? x : m;
  return m;
}

// Mean, median, standard deviation and coefficient of variation come with
// Google Benchmark; the minimum, the steadiest estimate of a kernel's own
// cost, joins them.
void Settle(benchmark::internal::Benchmark* b) { b->ComputeStatistics("min", Min); }

void Register(const char* name, void (*run)(benchmark::State&)) {
  Settle(benchmark::RegisterBenchmark(name, run));
}

template <typename... Args>
void RegisterWith(const char* name, void (*run)(benchmark::State&, Args...), Args... args) {
  Settle(benchmark::RegisterBenchmark(name, run, args...));
}

// The rows of a form this processor lacks, by name: a filter that asks only
// for them is told so.
std::vector<std::string> leftOutRows;

template <typename... Args>
void RegisterIf(bool offered, const char* name, void (*run)(benchmark::State&, Args...),
                Args... args) {
  if (offered)
    RegisterWith(name, run, args...);
  else
    leftOutRows.push_back(name);
}

// Said when the filter left no row to run: 1 when it asks for rows this
// processor cannot run (each form left out was named above), 2 when no row
// has such a name.
int SayNoRows(const std::string& filter) {
  const std::string lacked = FirstPicked(filter, leftOutRows);
  if (!lacked.empty()) {
    fprintf(stderr,
            "emberlux-bench: --benchmark_filter=%s asks only for rows this processor cannot run "
            "(such as %s)\n",
            filter.c_str(), lacked.c_str());
    return 1;
  }
  fprintf(stderr,
          "emberlux-bench: no row matches --benchmark_filter=%s; --benchmark_list_tests=true "
          "lists them\n",
          filter.c_str());
  return 2;
}

bool Given(const std::vector<char*>& args, const char* flag) {
  const size_t n = strlen(flag);
  for (const char* arg : args)
    if (strncmp(arg, flag, n) == 0 && (arg[n] == '=' || arg[n] == '\0')) return true;
  return false;
}

bool Yes(const std::string& value) { return value == "true" || value == "yes" || value == "1"; }

// A boolean flag: on when given bare or as --flag=true (yes, 1).
bool FlagOn(const std::vector<char*>& args, const char* flag) {
  const size_t n = strlen(flag);
  bool on = false;
  for (const char* arg : args)
    if (strncmp(arg, flag, n) == 0 && (arg[n] == '\0' || arg[n] == '='))
      on = arg[n] == '\0' || Yes(arg + n + 1);
  return on;
}

// The value of --flag=VALUE as the user gave it, or `otherwise`.
std::string FlagValue(const std::vector<char*>& args, const char* flag, const char* otherwise) {
  const size_t n = strlen(flag);
  std::string value = otherwise;
  for (const char* arg : args)
    if (strncmp(arg, flag, n) == 0 && arg[n] == '=') value = arg + n + 1;
  return value;
}

// Pins this process to one CPU unless told not to; says where it runs, as
// the kernel reports it, on standard error and in the benchmark's context.
bool Place(const PlacementOptions& options) {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) {
    fprintf(stderr, "emberlux-bench: cannot read the CPUs allowed to it: %s\n", strerror(errno));
    return false;
  }
  std::string placement;
  if (options.pin) {
    std::string error;
    const int cpu = ChooseCpu(allowed, options.cpu, error);
    if (cpu < 0) {
      fprintf(stderr, "emberlux-bench: %s\n", error.c_str());
      return false;
    }
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(cpu, &one);
    if (sched_setaffinity(0, sizeof one, &one) != 0) {
      fprintf(stderr, "emberlux-bench: cannot pin itself to CPU %d: %s\n", cpu, strerror(errno));
      return false;
    }
    cpu_set_t now;
    CPU_ZERO(&now);
    sched_getaffinity(0, sizeof now, &now);
    placement = "pinned to CPU " + DescribeCpus(now) + " (allowed: " + DescribeCpus(allowed) + ")";
  } else {
    placement = "not pinned (--no-pin): the system places it on CPUs " + DescribeCpus(allowed);
  }
  fprintf(stderr, "emberlux-bench: %s\n", placement.c_str());
  benchmark::AddCustomContext("placement", placement);
  return true;
}

std::string Fixed2(double value) {
  char text[32];
  snprintf(text, sizeof text, "%.2f", value);
  return text;
}


// The reporter Google Benchmark would make for `format`, wrapped; with
// `aggregatesOnly` it shows no single repetition.
std::unique_ptr<benchmark::BenchmarkReporter> MakeReporter(const std::vector<char*>& given,
                                                          const std::string& format,
                                                          bool aggregatesOnly,
                                                          ContentionTally* tally,
                                                          bool toTerminal) {
  if (format == "json")
    return std::make_unique<UncontendedReporter<benchmark::JSONReporter>>(aggregatesOnly, tally);
  if (format == "csv") {
#pragma GCC diagnostic push  // still offered, if marked for removal some day
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    return std::make_unique<UncontendedReporter<benchmark::CSVReporter>>(aggregatesOnly, tally);
#pragma GCC diagnostic pop
  }
  const std::string color = FlagValue(given, "--benchmark_color", "auto");
  int options = benchmark::ConsoleReporter::OO_None;
  if (Yes(color) || (color == "auto" && toTerminal && isatty(STDOUT_FILENO)))
    options |= benchmark::ConsoleReporter::OO_Color;
  if (Yes(FlagValue(given, "--benchmark_counters_tabular", "false")))
    options |= benchmark::ConsoleReporter::OO_Tabular;
  return std::make_unique<UncontendedReporter<benchmark::ConsoleReporter>>(
      aggregatesOnly, tally, benchmark::ConsoleReporter::OutputOptions(options));
}

// Google Benchmark's arguments: the defaults the user did not override, then
// the user's own, except the two that choose which repetitions are shown.
// Those are this program's to apply: its reporters need every repetition to
// leave the contended ones out of the aggregates.
struct Arguments {
  std::vector<char*> forBenchmark;
  bool reportAggregatesOnly;
  bool displayAggregatesGiven;
  bool displayAggregatesOnly;
};

Arguments ArgumentsFor(int argc, char** argv) {
  const char* const kReportOnly = "--benchmark_report_aggregates_only";
  const char* const kDisplayOnly = "--benchmark_display_aggregates_only";
  const std::vector<char*> user(argv + 1, argv + argc);
  Arguments a{{argv[0]},
              FlagOn(user, kReportOnly),
              Given(user, kDisplayOnly),
              FlagOn(user, kDisplayOnly)};
  for (const auto& flag : kDefaultFlags)
    if (!Given(user, flag[0])) a.forBenchmark.push_back(const_cast<char*>(flag[1]));
  for (char* arg : user)
    if (!Given({arg}, kReportOnly) && !Given({arg}, kDisplayOnly)) a.forBenchmark.push_back(arg);
  return a;
}

void SayContention(const ContentionTally& tally) {
  if (tally.repetitions == 0) return;  // a single repetition per row: no statistics
  fprintf(stderr,
          "emberlux-bench: %d of %d repetitions ran on a contended CPU and were left out of the "
          "statistics (probe over %.2fx its best, or the thread waited for its CPU)\n",
          tally.dropped, tally.repetitions, kContendedSlowdown);
  for (const std::string& row : tally.allContended)
    fprintf(stderr, "  %s: every repetition contended, all kept; run again\n", row.c_str());
}

// The rows of this processor: its forms beside the compiler's forms of each
// set (auto-*: the scalar stages' own source, vectorised by the compiler, as
// the emberlux-auto-* builds hold them), memset and memcpy; a form the
// processor lacks is left out, said so.
void RegisterTheRows() {
#if defined(__aarch64__)
  // 64-bit ARM: its forms, and the compiler's NEON and SVE forms; the SVE
  // ones where the processor has SVE.
  const bool sve = CpuHasSve();
  Register("SeedFire", Seed);
  Register("rand", Rand);
  Register("random_r", RandomR);
  RegisterWith("SpreadFire/scalar", Spread, SpreadFireScalar);
  RegisterWith("SpreadFire/neon", Spread, SpreadFireNeon);
  RegisterIf(sve, "SpreadFire/sve", Spread, SpreadFireSve);
  RegisterWith("SpreadFire/auto-neon", Spread, SpreadFireAutoNeon);
  RegisterIf(sve, "SpreadFire/auto-sve", Spread, SpreadFireAutoSve);
  RegisterWith("ZoomFire/scalar", Zoom, ZoomPass(ZoomFireScalar), setup.offscreen);
  RegisterWith("ZoomFire/neon", Zoom, ZoomPass(ZoomFireNeon), setup.offscreen);
  RegisterIf(sve, "ZoomFire/sve", Zoom, ZoomPass(ZoomFireSve), setup.offscreen);
  RegisterWith("ZoomFire/auto-neon", Zoom, ZoomPass(ZoomFireAutoNeon), setup.offscreen);
  RegisterIf(sve, "ZoomFire/auto-sve", Zoom, ZoomPass(ZoomFireAutoSve), setup.offscreen);
  Register("memset-307200", Memset);
  Register("memcpy-307200", Memcpy);
  if (!sve) fprintf(stderr, "emberlux-bench: no SVE here, leaving out the SVE rows\n");
#elif defined(__riscv)
  // 64-bit RISC-V: its two forms and the compiler's RVV form, those two where
  // the processor has V.
  const bool rvv = CpuHasRvv();
  Register("SeedFire", Seed);
  Register("rand", Rand);
  Register("random_r", RandomR);
  RegisterWith("SpreadFire/scalar", Spread, SpreadFireScalar);
  RegisterIf(rvv, "SpreadFire/rvv", Spread, SpreadFireRvv);
  RegisterIf(rvv, "SpreadFire/auto-rvv", Spread, SpreadFireAutoRvv);
  RegisterWith("ZoomFire/scalar", Zoom, ZoomPass(ZoomFireScalar), setup.offscreen);
  RegisterIf(rvv, "ZoomFire/rvv", Zoom, ZoomPass(ZoomFireRvv), setup.offscreen);
  RegisterIf(rvv, "ZoomFire/auto-rvv", Zoom, ZoomPass(ZoomFireAutoRvv), setup.offscreen);
  Register("memset-307200", Memset);
  Register("memcpy-307200", Memcpy);
  if (!rvv) fprintf(stderr, "emberlux-bench: no V here, leaving out the RVV rows\n");
#else
  const bool avx2 = CpuHasAvx2();
  const bool avx512 = CpuHasAvx512();
  Register("SeedFire", Seed);
  Register("rand", Rand);
  Register("random_r", RandomR);
  RegisterWith("SpreadFire/scalar", Spread, SpreadFireScalar);
  RegisterWith("SpreadFire/mmx", Spread, SpreadFireMmx);
  RegisterWith("SpreadFire/sse2", Spread, SpreadFireSse2);
  RegisterIf(avx2, "SpreadFire/avx2", Spread, SpreadFireAvx2);
  // The AVX2 form before its pairs went through VPMADDUBSW.
  RegisterIf(avx2, "SpreadFire/avx2-widening", Spread, SpreadFireAvx2Widening);
  RegisterIf(avx512, "SpreadFire/avx512", Spread, SpreadFireAvx512);
  RegisterWith("SpreadFire/auto-sse2", Spread, SpreadFireAutoSse2);
  RegisterIf(avx2, "SpreadFire/auto-avx2", Spread, SpreadFireAutoAvx2);
  RegisterIf(avx512, "SpreadFire/auto-avx512", Spread, SpreadFireAutoAvx512);
  RegisterWith("ZoomFire/scalar", Zoom, ZoomPass(ZoomFireScalar), setup.offscreen);
  RegisterWith("ZoomFire/mmx", Zoom, ZoomPass(ZoomFireMmx), setup.offscreen);
  RegisterWith("ZoomFire/sse2", Zoom, ZoomPass(ZoomFireSse2), setup.offscreen);
  RegisterIf(avx2, "ZoomFire/avx2", Zoom, ZoomPass(ZoomFireAvx2), setup.offscreen);
  RegisterIf(avx2, "ZoomFire/avx2-picture+16", Zoom, ZoomPass(ZoomFireAvx2),
             offsetPicture.surface);
  RegisterIf(avx512, "ZoomFire/avx512", Zoom, ZoomPass(ZoomFireAvx512), setup.offscreen);
  RegisterWith("ZoomFire/auto-sse2", Zoom, ZoomPass(ZoomFireAutoSse2), setup.offscreen);
  RegisterIf(avx2, "ZoomFire/auto-avx2", Zoom, ZoomPass(ZoomFireAutoAvx2), setup.offscreen);
  RegisterIf(avx512, "ZoomFire/auto-avx512", Zoom, ZoomPass(ZoomFireAutoAvx512),
             setup.offscreen);
  Register("memset-307200", Memset);
  Register("memcpy-307200", Memcpy);
  if (!avx2) fprintf(stderr, "emberlux-bench: no AVX2 here, leaving out the AVX2 rows\n");
  if (!avx512)
    fprintf(stderr, "emberlux-bench: no AVX-512F and BW here, leaving out the AVX-512 rows\n");
#endif
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && strcmp(argv[1], "--version") == 0) {
    fputs(VersionText("emberlux-bench").c_str(), stdout);
    return 0;
  }
  for (int i = 1; i < argc; ++i)
    if (strcmp(argv[i], "--help") == 0)
      printf("emberlux-bench [--cpu N | --no-pin] [Google Benchmark options]\n"
             "  --cpu N     run on CPU N (default: the first allowed CPU other than 0)\n"
             "  --no-pin    leave the placement to the system\n"
             "  --version   say how this program was built\n\n");
  const PlacementOptions placement = TakePlacementOptions(argc, argv);
  if (!placement.error.empty()) {
    fprintf(stderr, "emberlux-bench: %s\n", placement.error.c_str());
    return 2;
  }
  if (!Place(placement)) return 1;

  Arguments arguments = ArgumentsFor(argc, argv);
  std::vector<char*>& all = arguments.forBenchmark;
  int allCount = int(all.size());
  all.push_back(nullptr);

  setup = MakeStageSetup();
  if (!setup.fireBuffer || !setup.pixels || !setup.offscreen || !MakeOffsetPicture()) {
    fprintf(stderr, "emberlux-bench: cannot allocate the fire buffer and picture\n");
    return 1;
  }
  // Where a 32-byte store falls against the cache lines depends on this.
  benchmark::AddCustomContext(
      "storage", "fire buffer at " + std::to_string(uintptr_t(setup.fireBuffer) % 64) +
                     " mod 64, picture at " + std::to_string(uintptr_t(setup.pixels) % 64) +
                     " mod 64");
  for (int i = 0; i < 5; ++i) ProbeSlowdown(probe);  // a first best, on a settled CPU
  cycleNanoseconds = NanosecondsPerCycle();
  if (cycleNanoseconds > 0) {
    const double imul = CyclesPerImul(cycleNanoseconds);
    benchmark::AddCustomContext(
        "cycle", Fixed2(cycleNanoseconds * 1000) + " ps (" + Fixed2(1 / cycleNanoseconds) +
                     " GHz), from a chain of dependent adds; a dependent imul took " +
                     Fixed2(imul) + " of them (3 expected); 'cycles' counts them per pass");
  }

  RegisterTheRows();
  benchmark::AddCustomContext("contention_probe",
                              "repetitions with a probe over " + Fixed2(kContendedSlowdown) +
                                  "x its best, or whose thread waited for its CPU, are marked "
                                  "'contended' and left out of the aggregates");

  const std::vector<char*> given(all.begin(), all.begin() + allCount);
  const std::string format = FlagValue(given, "--benchmark_format", "console");
  const std::string out = FlagValue(given, "--benchmark_out", "");
  const std::string outFormat = FlagValue(given, "--benchmark_out_format", "json");
  // Unless told otherwise, the console shows the aggregates, JSON every
  // repetition too.
  const bool displayAggregates = arguments.reportAggregatesOnly ||
                                 (arguments.displayAggregatesGiven
                                      ? arguments.displayAggregatesOnly
                                      : format != "json");

  benchmark::Initialize(&allCount, all.data());
  if (benchmark::ReportUnrecognizedArguments(allCount, all.data())) return 2;
  ContentionTally tally;
  auto display = MakeReporter(given, format, displayAggregates, &tally, true);
  std::unique_ptr<benchmark::BenchmarkReporter> file;
  if (!out.empty())
    file = MakeReporter(given, outFormat, arguments.reportAggregatesOnly, nullptr, false);
  const size_t rows = benchmark::RunSpecifiedBenchmarks(display.get(), file.get());
  benchmark::Shutdown();
  SayContention(tally);
  FreeOffsetPicture();
  FreeStageSetup(setup);
  return rows > 0 ? 0 : SayNoRows(FlagValue(given, "--benchmark_filter", "."));
}
