// emberlux-bench's method: its own options, its choice of CPU, the marking
// and leaving out of contended repetitions, and the real executable pinned,
// alone and with a busy thread sharing its CPU.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "file_text.h"
#include "contention_filter.h"
#include "contention_probe.h"
#include "bench_placement.h"
#include "row_filter.h"

namespace {

cpu_set_t Allowed();

const std::string kBench = std::string(EMBERLUX_BIN_DIR) + "/emberlux-bench";

// A cross build runs these tests under an emulator, which cannot start the
// benchmark's executable from a shell of the host.
#if defined(EMBERLUX_CROSS_BUILD)
constexpr bool kCrossBuild = true;
#else
constexpr bool kCrossBuild = false;
#endif

TEST(BenchOptions, TakesItsOwnAndLeavesTheRestInOrder) {
  struct Case {
    std::vector<std::string> args;
    bool pin;
    int cpu;
    bool error;
    std::vector<std::string> left;
  } const cases[] = {
      {{}, true, -1, false, {}},
      {{"--benchmark_filter=rand", "--no-pin"}, false, -1, false, {"--benchmark_filter=rand"}},
      {{"--benchmark_a", "--cpu", "3", "--benchmark_b"}, true, 3, false,
       {"--benchmark_a", "--benchmark_b"}},
      {{"--no-pin", "--", "--cpu=3"}, false, -1, false, {"--cpu=3"}},  // after --: the benchmark's
      {{"--a"}, true, -1, true, {}},
      {{"--cpu=12", "--benchmark_repetitions=3"}, true, 12, false, {"--benchmark_repetitions=3"}},
      {{"--cpu"}, true, -1, true, {}},
      {{"--cpu", "--no-pin"}, false, -1, true, {}},
      {{"--cpu", "x"}, true, -1, true, {}},
      {{"--cpu=-1"}, true, -1, true, {}},
      {{"--cpu=2k"}, true, -1, true, {}},
      {{"--cpu", "99999999999"}, true, -1, true, {}},
      {{"--cpu", "1", "--no-pin"}, false, 1, true, {}},
      {{"--cpuset=1"}, true, -1, true, {}},
      {{"--no-pin=1"}, true, -1, true, {}},
      {{"stray"}, true, -1, true, {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> storage{"emberlux-bench"};
    storage.insert(storage.end(), c.args.begin(), c.args.end());
    std::vector<char*> argv;
    for (std::string& s : storage) argv.push_back(&s[0]);
    argv.push_back(nullptr);
    int argc = int(storage.size());
    const PlacementOptions options = TakePlacementOptions(argc, argv.data());
    std::string joined;
    for (const std::string& a : c.args) joined += a + " ";
    SCOPED_TRACE(joined);
    EXPECT_EQ(options.pin, c.pin);
    EXPECT_EQ(options.cpu, c.cpu);
    EXPECT_EQ(!options.error.empty(), c.error) << options.error;
    if (c.error) continue;
    ASSERT_EQ(argc, int(c.left.size()) + 1);
    for (size_t i = 0; i < c.left.size(); ++i) EXPECT_EQ(argv[i + 1], c.left[i]);
    EXPECT_EQ(argv[argc], nullptr);
  }
}

cpu_set_t Cpus(std::initializer_list<int> cpus) {
  cpu_set_t set;
  CPU_ZERO(&set);
  for (int cpu : cpus) CPU_SET(cpu, &set);
  return set;
}

TEST(BenchOptions, ChoosesAnAllowedCpuOtherThanZero) {
  struct Case {
    cpu_set_t allowed;
    int requested;
    int chosen;
  } const cases[] = {
      {Cpus({0}), -1, 0},       {Cpus({0, 1, 2}), -1, 1}, {Cpus({5}), -1, 5},
      {Cpus({0, 9}), -1, 9},    {Cpus({0, 1, 2}), 0, 0},  {Cpus({0, 1, 2, 3}), 2, 2},
      {Cpus({0, 1, 2}), 3, -1}, {Cpus({4}), 0, -1},       {Cpus({}), -1, -1},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_EQ(ChooseCpu(c.allowed, c.requested, error), c.chosen) << DescribeCpus(c.allowed);
    EXPECT_EQ(error.empty(), c.chosen >= 0) << error;
  }
  std::string error;
  ChooseCpu(Cpus({0, 1, 2, 5, 7, 8}), 4, error);
  EXPECT_NE(error.find("CPU 4 is not one"), std::string::npos) << error;
  EXPECT_NE(error.find("allowed: 0-2,5,7-8"), std::string::npos) << error;
}

// The rows a filter picks, as Google Benchmark picks them: a refusal that
// names a row the filter did not ask for, or misses one it did, misleads.
TEST(BenchOptions, PicksTheRowsAsGoogleBenchmarkDoes) {
  struct Case {
    const char* filter;
    const char* row;
    bool picked;
  } const cases[] = {
      {"", "ZoomFire/avx512", true},
      {"all", "ZoomFire/avx512", true},
      {"avx512", "ZoomFire/avx512", true},
      {"^ZoomFire/avx512$", "ZoomFire/avx512", true},
      {"^Zoom", "SpreadFire/avx512", false},
      {"Fire/avx2$", "SpreadFire/avx2-widening", false},
      {"Spread|Zoom", "ZoomFire/sve", true},
      {"[[:digit:]]+", "ZoomFire/avx512", true},
      {"-avx", "ZoomFire/avx512", false},
      {"-avx", "ZoomFire/sse2", true},
      {"\\d", "ZoomFire/avx512", false},  // no extended regular expression
      {"(", "ZoomFire/avx512", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FilterPicks(c.filter, c.row), c.picked) << c.filter << " " << c.row;
  const std::vector<std::string> lacked = {"SpreadFire/avx512", "ZoomFire/avx512"};
  EXPECT_EQ(FirstPicked("Zoom", lacked), "ZoomFire/avx512");
  EXPECT_EQ(FirstPicked("sse2", lacked), "");
}

TEST(ContentionProbe, MarksASlowProbeOrAWaitForTheCpu) {
  struct Case {
    double before, after, wall, cpu;
    bool contended;
  } const cases[] = {
      {1.0, 1.0, 1.0, 1.0, false}, {1.1, 1.12, 1.04, 1.0, false}, {1.2, 1.0, 1.0, 1.0, true},
      {1.0, 1.2, 1.0, 1.0, true},  {1.0, 1.0, 1.2, 1.0, true},    {1.0, 1.0, 2.0, 1.0, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ContendedRepetition(c.before, c.after, c.wall, c.cpu), c.contended)
        << c.before << " " << c.after << " " << c.wall << " " << c.cpu;
}

// A repetition records the slower of its two probes: the one that can say
// it was contended, so that a repetition marked on its probes shows a probe
// over the mark.
TEST(ContentionProbe, RecordsTheSlowerOfItsTwoProbes) {
  struct Case {
    double before, after, wall, cpu, probe;
    bool contended;
  } const cases[] = {
      {1.0, 1.0, 1.0, 1.0, 1.0, false},  {1.3, 1.0, 1.0, 1.0, 1.3, true},
      {1.0, 1.3, 1.0, 1.0, 1.3, true},   {1.1, 1.02, 1.0, 1.0, 1.1, false},
      {1.02, 1.1, 1.0, 1.0, 1.1, false}, {1.0, 1.01, 1.5, 1.0, 1.01, true},  // waited for its CPU
  };
  for (const Case& c : cases) {
    const RepetitionMarks marks = MarkRepetition(c.before, c.after, c.wall, c.cpu);
    EXPECT_EQ(marks.probe, c.probe) << c.before << " then " << c.after;
    EXPECT_EQ(marks.contended, c.contended) << c.before << " then " << c.after;
    if (marks.contended && c.wall <= kWaitedShare * c.cpu) {
      EXPECT_GT(marks.probe, kContendedSlowdown);
    }
  }
}

// The OR stream itself, long enough to span the scheduler's turns: on a CPU
// that a busy thread shares it runs much slower than its best alone.
TEST(ContentionProbe, NoticesABusyThreadOnItsCpu) {
  const cpu_set_t allowed = Allowed();
  std::string error;
  // The last allowed CPU: the runner's tests place their builds on the first
  // one other than CPU 0, and a thread of theirs there would blur the best.
  int last = -1;
  for (int c = 0; c < CPU_SETSIZE; ++c)
    if (CPU_ISSET(c, &allowed)) last = c;
  const cpu_set_t one = Cpus({last});
  std::atomic<bool> stop{false};
  std::thread spinner;
  double worst = 0;
  std::thread prober([&] {  // a thread of its own, so that the test keeps its placement
    sched_setaffinity(0, sizeof one, &one);
    ContentionProbe probe;
    const int rounds = 40 * kProbeRounds;  // about 20 ms alone
    for (int i = 0; i < 3; ++i) ProbeSlowdown(probe, rounds);
    spinner = std::thread([&] {
      sched_setaffinity(0, sizeof one, &one);
      while (!stop.load(std::memory_order_relaxed)) {
      }
    });
    for (int i = 0; i < 3; ++i) worst = std::max(worst, ProbeSlowdown(probe, rounds));
    stop = true;
  });
  prober.join();
  spinner.join();
  EXPECT_GT(worst, kContendedSlowdown);
}

#if defined(__x86_64__)
// The probe's chains outlast the ORs' latency: were they too few, a round
// would take as long as one chain's ORs one after another (its ORs per chain
// times one OR's latency, timed here on a single chain), whatever the ports
// could do. Fifteen chains at a latency of two cycles and four ports take
// 1.9 times that; the eight chains of old took 1.0 times it on Zen 5.
TEST(ContentionProbe, ItsChainsOutlastTheLatency) {
  const cpu_set_t allowed = Allowed();
  int last = -1;
  for (int c = 0; c < CPU_SETSIZE; ++c)
    if (CPU_ISSET(c, &allowed)) last = c;
  const cpu_set_t one = Cpus({last});
  int64_t stream = 0, chain = 0;
  std::thread timer([&] {  // a thread of its own, so that the test keeps its placement
    sched_setaffinity(0, sizeof one, &one);
    for (int i = 0; i < 7; ++i) {  // minima: the latency and the ports, not the machine's noise
      const int64_t s = TimeOrStream(kProbeRounds), c = TimeOrChain(kProbeRounds / 4);
      stream = i == 0 || s < stream ? s : stream;
      chain = i == 0 || c < chain ? c : chain;
    }
  });
  timer.join();
  // Nanoseconds per round: the probe's, and its chains' latency alone.
  const double perRound = double(stream) / kProbeRounds;
  const double latencyBound =
      double(chain) / (kProbeRounds / 4) / kProbeOrsPerRound * (kProbeOrsPerRound / kProbeChains);
  EXPECT_GT(perRound, 1.3 * latencyBound)
      << perRound << " ns a round against " << latencyBound << " ns of latency";
}
#endif

// Five repetitions of 8, 10, 11, 12 and 40 ns per iteration (100 iterations
// each), with their aggregates as Google Benchmark makes them: time
// statistics as totals over the number of repetitions.
std::vector<BenchRun> Repetitions(std::vector<bool> marked) {
  const double ns[] = {10, 8, 12, 40, 11};
  std::vector<BenchRun> runs;
  for (int i = 0; i < 5; ++i) {
    BenchRun run;
    run.iterations = 100;
    run.real_accumulated_time = ns[i] * 1e-9 * 100;
    run.cpu_accumulated_time = run.real_accumulated_time;
    run.counters[kContendedCounter] = marked[i] ? 1 : 0;
    run.counters["bytes_per_second"] = 1e9 / ns[i];
    runs.push_back(run);
  }
  return runs;
}

std::vector<BenchRun> Aggregates() {
  std::vector<BenchRun> aggregates;
  for (const char* name : {"mean", "median", "stddev", "cv", "min"}) {
    BenchRun a;
    a.run_type = BenchRun::RT_Aggregate;
    a.aggregate_name = name;
    a.aggregate_unit = std::string(name) == "cv" ? benchmark::kPercentage : benchmark::kTime;
    a.iterations = 5;
    a.real_accumulated_time = a.cpu_accumulated_time = 123;  // what no statistic gives
    a.counters[kContendedCounter] = 0.2;
    a.counters["bytes_per_second"] = 456;
    aggregates.push_back(a);
  }
  return aggregates;
}

double PerIteration(const BenchRun& a) {
  return a.aggregate_unit == benchmark::kTime ? a.real_accumulated_time / a.iterations * 1e9
                                              : a.real_accumulated_time;
}

TEST(UncontendedReport, LeavesTheContendedRepetitionsOutOfTheStatistics) {
  // The 40 ns one and the 8 ns one marked: 10, 11 and 12 remain.
  std::vector<BenchRun> aggregates = Aggregates();
  EXPECT_EQ(DropContended(Repetitions({false, true, false, true, false}), aggregates), 2);
  const double expected[] = {11, 11, 1, 1.0 / 11, 10};
  for (size_t i = 0; i < aggregates.size(); ++i) {
    const BenchRun& a = aggregates[i];
    SCOPED_TRACE(a.aggregate_name);
    EXPECT_NEAR(PerIteration(a), expected[i], 1e-9);
    EXPECT_NEAR(a.cpu_accumulated_time, a.real_accumulated_time, 1e-15);
    EXPECT_EQ(a.counters.count(kContendedCounter), 0u);
    EXPECT_NE(a.counters.at("bytes_per_second").value, 456);
    EXPECT_EQ(a.report_label, "2 of 5 left out: contended");
    EXPECT_EQ(a.iterations, 3);
  }
  EXPECT_NEAR(aggregates[4].counters.at("bytes_per_second").value, 1e9 / 12, 1e-3);

  // Nothing marked: Google Benchmark's own figures stand.
  aggregates = Aggregates();
  EXPECT_EQ(DropContended(Repetitions({false, false, false, false, false}), aggregates), 0);
  for (const BenchRun& a : aggregates) {
    EXPECT_EQ(a.real_accumulated_time, 123);
    EXPECT_EQ(a.report_label, "");
  }

  // Everything marked: nothing would remain, so all stay, and the label says so.
  aggregates = Aggregates();
  EXPECT_EQ(DropContended(Repetitions({true, true, true, true, true}), aggregates), 0);
  for (const BenchRun& a : aggregates) {
    EXPECT_EQ(a.real_accumulated_time, 123);
    EXPECT_EQ(a.report_label, "every repetition contended, none left out");
  }
}

// Records what the wrapped reporter would print.
struct RecordingReporter : benchmark::BenchmarkReporter {
  bool ReportContext(const Context&) override { return true; }
  void ReportRuns(const std::vector<BenchRun>& runs) override { shown.push_back(runs); }
  std::vector<std::vector<BenchRun>> shown;
};

TEST(UncontendedReport, TheMedianOfAnEvenCountIsTheMeanOfTheMiddleTwo) {
  // Only the 40 ns one marked: 8, 10, 11 and 12 remain.
  std::vector<BenchRun> aggregates = Aggregates();
  EXPECT_EQ(DropContended(Repetitions({false, false, false, true, false}), aggregates), 1);
  const double sd = std::sqrt((2.25 * 2.25 + 0.25 * 0.25 + 0.75 * 0.75 + 1.75 * 1.75) / 3);
  const double expected[] = {10.25, 10.5, sd, sd / 10.25, 8};
  for (size_t i = 0; i < aggregates.size(); ++i) {
    SCOPED_TRACE(aggregates[i].aggregate_name);
    EXPECT_NEAR(PerIteration(aggregates[i]), expected[i], 1e-9);
    EXPECT_EQ(aggregates[i].iterations, 4);
  }
  // Two left: their mean, as Google Benchmark takes the median of two.
  aggregates = Aggregates();
  EXPECT_EQ(DropContended(Repetitions({true, false, true, true, false}), aggregates), 3);
  EXPECT_NEAR(PerIteration(aggregates[1]), 9.5, 1e-9);  // 8 and 11
}

TEST(UncontendedReport, OneRepetitionLeftHasNoSpread) {
  // Four of five marked: the 11 ns one is left, whose spread nobody knows.
  std::vector<BenchRun> aggregates = Aggregates();
  EXPECT_EQ(DropContended(Repetitions({true, true, true, true, false}), aggregates), 4);
  for (const BenchRun& a : aggregates) {
    const bool spread = a.aggregate_name == "stddev" || a.aggregate_name == "cv";
    EXPECT_EQ(SpreadUnknown(a), spread) << a.aggregate_name;
    if (!spread) {
      EXPECT_NEAR(PerIteration(a), 11, 1e-9) << a.aggregate_name;
    }
  }
}

// The console's text for a row left with one repetition: a dash for its
// spread, never a standard deviation of 0 or a cv of 0.00 %.
TEST(UncontendedReport, TheConsoleShowsADashForASpreadItCannotKnow) {
  std::vector<BenchRun> repetitions = Repetitions({true, true, true, true, false});
  for (BenchRun& run : repetitions) run.run_name.function_name = "row";
  std::vector<BenchRun> aggregates = Aggregates();
  for (BenchRun& a : aggregates) a.run_name.function_name = "row";
  std::stringstream shown;
  UncontendedReporter<benchmark::ConsoleReporter> console(true, nullptr,
                                                          benchmark::ConsoleReporter::OO_None);
  console.SetOutputStream(&shown);
  console.SetErrorStream(&shown);
  console.ReportRuns(repetitions);
  console.ReportRuns(aggregates);
  console.Finalize();
  std::map<std::string, std::string> lines;  // by the row's name
  for (std::string line; std::getline(shown, line);)
    if (line.rfind("row_", 0) == 0) lines[line.substr(0, line.find(' '))] = line;
  ASSERT_EQ(lines.size(), 5u) << shown.str();
  for (const char* name : {"row_stddev", "row_cv"}) {
    const std::string& line = lines[name];
    std::stringstream words(line);
    std::string first, second, third;
    words >> first >> second >> third;
    EXPECT_EQ(second, "-") << line;
    EXPECT_EQ(third, "-") << line;
    EXPECT_EQ(line.find("0.00"), std::string::npos) << line;
    EXPECT_EQ(line.find(" 0 "), std::string::npos) << line;
    EXPECT_EQ(line.find("nan"), std::string::npos) << line;
  }
  for (const char* name : {"row_mean", "row_median", "row_min"})
    EXPECT_NE(lines[name].find(" 11.0 ns"), std::string::npos) << lines[name];
  // A file gets no row for it: missing is unknown.
  UncontendedReporter<RecordingReporter> json(false, nullptr);
  json.ReportRuns(repetitions);
  json.ReportRuns(aggregates);
  size_t handedOn = 0;
  for (size_t i = 1; i < json.shown.size(); ++i) {
    handedOn += json.shown[i].size();
    for (const BenchRun& a : json.shown[i]) EXPECT_FALSE(SpreadUnknown(a)) << a.aggregate_name;
  }
  EXPECT_EQ(handedOn, 3u);
}

TEST(UncontendedReport, ShowsWhatItIsAskedToAndCountsWhatItLeavesOut) {
  std::vector<BenchRun> repetitions = Repetitions({false, true, false, true, false});
  std::vector<BenchRun> lone = Repetitions({false, false, false, false, false});
  lone.resize(1);
  for (BenchRun& run : repetitions) run.run_name.function_name = "row";
  for (BenchRun& run : lone) run.run_name.function_name = "lone";

  // The console: aggregates only, from the unmarked repetitions; a row of
  // one repetition (no aggregates) as it is.
  ContentionTally tally;
  UncontendedReporter<RecordingReporter> console(true, &tally);
  console.ReportRuns(repetitions);
  EXPECT_TRUE(console.shown.empty());
  console.ReportRuns(Aggregates());
  console.ReportRuns(lone);
  console.Finalize();
  ASSERT_EQ(console.shown.size(), 2u);
  ASSERT_EQ(console.shown[0].size(), 5u);
  EXPECT_NEAR(PerIteration(console.shown[0][1]), 11, 1e-9);  // the median of 10, 11, 12
  EXPECT_EQ(console.shown[0][1].report_label, "2 of 5 left out: contended");
  ASSERT_EQ(console.shown[1].size(), 1u);
  EXPECT_EQ(console.shown[1][0].benchmark_name(), "lone");
  EXPECT_EQ(tally.repetitions, 5);
  EXPECT_EQ(tally.dropped, 2);

  // JSON: every repetition with its marks, then the same aggregates.
  UncontendedReporter<RecordingReporter> json(false, nullptr);
  json.ReportRuns(repetitions);
  json.ReportRuns(Aggregates());
  ASSERT_EQ(json.shown.size(), 2u);
  ASSERT_EQ(json.shown[0].size(), 5u);
  EXPECT_EQ(json.shown[0][1].counters.at(kContendedCounter).value, 1);
  EXPECT_NEAR(PerIteration(json.shown[1][1]), 11, 1e-9);

  // Every repetition marked: named in the tally, for the closing line.
  ContentionTally allTally;
  UncontendedReporter<RecordingReporter> all(true, &allTally);
  std::vector<BenchRun> marked = Repetitions({true, true, true, true, true});
  for (BenchRun& run : marked) run.run_name.function_name = "busy";
  all.ReportRuns(marked);
  all.ReportRuns(Aggregates());
  EXPECT_EQ(allTally.dropped, 0);
  EXPECT_EQ(allTally.allContended, std::vector<std::string>{"busy"});
}

struct Result {
  int status = -1;
  std::string out, err;
};

// Runs emberlux-bench with `args` (shell words) on its quickest row.
Result RunBench(const std::string& args) {
  char folder[] = "/tmp/emberlux-bench-test-XXXXXX";
  Result r;
  if (!mkdtemp(folder)) return r;
  const std::string out = std::string(folder) + "/out", err = std::string(folder) + "/err";
  const std::string command = "'" + kBench + "' " + args +
                              " --benchmark_filter='^rand$' --benchmark_repetitions=4"
                              " --benchmark_min_time=0.02 --benchmark_format=json >" +
                              out + " 2>" + err;
  const int status = system(command.c_str());
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.out = Slurp(out);
  r.err = Slurp(err);
  unlink(out.c_str());
  unlink(err.c_str());
  rmdir(folder);
  return r;
}

cpu_set_t Allowed() {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  sched_getaffinity(0, sizeof allowed, &allowed);
  return allowed;
}

TEST(BenchExecutable, RefusesABadPlacement) {
  if (kCrossBuild) GTEST_SKIP() << "not under the emulator";
  const cpu_set_t allowed = Allowed();
  int outside = 0;
  while (CPU_ISSET(outside, &allowed)) ++outside;
  struct Case {
    std::string args;
    int status;
    std::string message;
  } const cases[] = {
      {"--cpu " + std::to_string(outside), 1, "CPU " + std::to_string(outside) + " is not one"},
      {"--cpu", 2, "--cpu needs a CPU number"},
      {"--cpu one", 2, "not 'one'"},
      {"--cpu 0 --no-pin", 2, "contradict"},
  };
  for (const Case& c : cases) {
    const Result r = RunBench(c.args);
    EXPECT_EQ(r.status, c.status) << c.args;
    EXPECT_NE(r.err.find("emberlux-bench: " ), std::string::npos) << c.args;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << ": " << r.err;
    EXPECT_EQ(r.out, "") << c.args;
  }
}

// The JSON's context and its repetitions, each with its marks.
void ExpectReport(const Result& r, const std::string& placement, int* contended) {
  ASSERT_EQ(r.status, 0) << r.err;
  const nlohmann::json report = nlohmann::json::parse(r.out, nullptr, false);
  ASSERT_FALSE(report.is_discarded()) << r.out;
  EXPECT_EQ(report["context"].value("placement", ""), placement);
  EXPECT_NE(r.err.find("emberlux-bench: " + placement), std::string::npos) << r.err;
  int repetitions = 0, minimum = 0;
  *contended = 0;
  for (const auto& run : report["benchmarks"]) {
    if (run["run_type"] == "iteration") {
      ++repetitions;
      EXPECT_GE(run.value("probe", 0.0), 1.0);
      *contended += run.value(kContendedCounter, 0.0) != 0.0;
    }
    minimum += run.value("aggregate_name", "") == "min";
  }
  EXPECT_EQ(repetitions, 4);
  EXPECT_EQ(minimum, 1);
  // The closing line counts what the JSON shows: the repetitions left out
  // (none when every one was marked, as all are then kept), of all of them.
  const int leftOut = *contended == repetitions ? 0 : *contended;
  const std::string closing = "emberlux-bench: " + std::to_string(leftOut) + " of " +
                              std::to_string(repetitions) +
                              " repetitions ran on a contended CPU and were left out";
  EXPECT_NE(r.err.find(closing), std::string::npos) << "no \"" << closing << "\" in:\n" << r.err;
}

TEST(BenchExecutable, SaysWhereItRuns) {
  if (kCrossBuild) GTEST_SKIP() << "not under the emulator";
  const cpu_set_t allowed = Allowed();
  std::string error;
  const int cpu = ChooseCpu(allowed, -1, error);
  ASSERT_GE(cpu, 0) << error;
  const std::string all = DescribeCpus(allowed);
  int contended = 0;
  ExpectReport(RunBench(""), "pinned to CPU " + std::to_string(cpu) + " (allowed: " + all + ")",
               &contended);
  int last = 0;
  for (int i = 0; i < CPU_SETSIZE; ++i)
    if (CPU_ISSET(i, &allowed)) last = i;
  ExpectReport(RunBench("--cpu=" + std::to_string(last)),
               "pinned to CPU " + std::to_string(last) + " (allowed: " + all + ")", &contended);
  ExpectReport(RunBench("--no-pin"),
               "not pinned (--no-pin): the system places it on CPUs " + all, &contended);
}

// A thread spinning on the CPU the benchmark pins itself to: it takes turns
// with the benchmark there, and the benchmark must notice.
TEST(BenchExecutable, MarksRepetitionsThatShareTheirCpu) {
  if (kCrossBuild) GTEST_SKIP() << "not under the emulator";
  const cpu_set_t allowed = Allowed();
  std::string error;
  const int cpu = ChooseCpu(allowed, -1, error);
  ASSERT_GE(cpu, 0) << error;
  std::atomic<bool> stop{false};
  std::thread spinner([&] {
    const cpu_set_t one = Cpus({cpu});
    sched_setaffinity(0, sizeof one, &one);
    while (!stop.load(std::memory_order_relaxed)) {
    }
  });
  const Result r = RunBench("--cpu " + std::to_string(cpu));
  stop = true;
  spinner.join();
  int contended = 0;
  ExpectReport(
      r, "pinned to CPU " + std::to_string(cpu) + " (allowed: " + DescribeCpus(allowed) + ")",
      &contended);
  EXPECT_GT(contended, 0) << r.out;
  EXPECT_NE(r.err.find("repetitions ran on a contended CPU"), std::string::npos) << r.err;
}

}  // namespace
