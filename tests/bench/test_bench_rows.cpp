// emberlux-bench's rows end to end, through the emulator in a cross build: a
// Fire and a Zoom row for every form of this processor family that the
// processor offers, each one it lacks left out and said so, on the CPU asked
// for; a filter that leaves no row to run refused, saying why; and a packed
// form's pass quicker than scalar's. The forms expected are this file's own
// list, each checked against the processor independently of the program
// (processor_has.h).
#include <gtest/gtest.h>
#include <sched.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "processor_has.h"
#include "run_process.h"

namespace {

const std::string kBench = std::string(EMBERLUX_BIN_DIR) + "/emberlux-bench";

// The benchmark and its options, through the emulator in a cross build.
ProcessResult Launch(const std::vector<std::string>& options) {
#if defined(EMBERLUX_EMULATOR)
  std::vector<std::string> words;
  std::stringstream in(EMBERLUX_EMULATOR);
  for (std::string word; in >> word;) words.push_back(word);
  std::vector<std::string> arguments(words.begin() + 1, words.end());
  arguments.push_back(kBench);
  arguments.insert(arguments.end(), options.begin(), options.end());
  return RunProcess(words.front(), arguments, {});
#else
  return RunProcess(kBench, options, {});
#endif
}

struct Expected {
  const char* form;
  const char* needs;
  const char* leftOut;  // what the benchmark says when the processor lacks it
};

// Each processor family's forms.
const std::vector<Expected>& FamilyForms() {
  static const std::vector<Expected> forms = {
      {"scalar", "-", ""},
#if defined(__aarch64__)
      {"neon", "-", ""},
      {"sve", "sve", "no SVE here, leaving out the SVE rows"},
      {"auto-neon", "-", ""},
      {"auto-sve", "sve", "no SVE here, leaving out the SVE rows"},
#elif defined(__riscv)
      {"rvv", "rvv", "no V here, leaving out the RVV rows"},
      {"auto-rvv", "rvv", "no V here, leaving out the RVV rows"},
#else
      {"mmx", "-", ""},
      {"sse2", "-", ""},
      {"avx2", "avx2", "no AVX2 here, leaving out the AVX2 rows"},
      {"avx512", "avx512", "no AVX-512F and BW here, leaving out the AVX-512 rows"},
      {"auto-sse2", "-", ""},
      {"auto-avx2", "avx2", "no AVX2 here, leaving out the AVX2 rows"},
      {"auto-avx512", "avx512", "no AVX-512F and BW here, leaving out the AVX-512 rows"},
#endif
  };
  return forms;
}

// The last CPU this test may run on: not CPU 0 where there is another.
int SomeAllowedCpu() {
  cpu_set_t set;
  CPU_ZERO(&set);
  sched_getaffinity(0, sizeof set, &set);
  int last = 0;
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
    if (CPU_ISSET(cpu, &set)) last = cpu;
  return last;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(BenchRows, EveryOfferedFormOnTheCpuAsked) {
  const int cpu = SomeAllowedCpu();
  const ProcessResult run =
      Launch({"--cpu", std::to_string(cpu), "--benchmark_list_tests=true"});
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  // Pinned: the kernel's own answer is the one CPU.
  EXPECT_NE(run.err.find("emberlux-bench: pinned to CPU " + std::to_string(cpu) + " "),
            std::string::npos)
      << run.err;
  const std::vector<std::string> rows = Lines(run.out);
  auto listed = [&](const std::string& row) {
    return std::find(rows.begin(), rows.end(), row) != rows.end();
  };
  for (const Expected& e : FamilyForms()) {
    SCOPED_TRACE(e.form);
    const bool offered = ProcessorHas(e.needs);
    for (const char* stage : {"SpreadFire/", "ZoomFire/"})
      EXPECT_EQ(listed(stage + std::string(e.form)), offered) << run.out;
    if (!offered) {
      EXPECT_NE(run.err.find(e.leftOut), std::string::npos) << run.err;
    }
  }
}

// A filter that picks no row runs nothing and says why: a row no form has
// (2), or only forms this processor lacks (1, one case per form it lacks).
TEST(BenchRows, RefusesAFilterThatLeavesNoRow) {
  struct Case {
    std::string filter;
    int status;
    std::string says;
  };
  std::vector<Case> cases = {
      {"^SpreadFire/nosuch$", 2, "no row matches --benchmark_filter=^SpreadFire/nosuch$"},
      {"-.", 2, "no row matches"},
      {"\\d", 2, "no row matches"},  // no extended regular expression: Google Benchmark refuses it
  };
  for (const Expected& e : FamilyForms())
    if (!ProcessorHas(e.needs))
      cases.push_back({"^ZoomFire/" + std::string(e.form) + "$", 1,
                       "--benchmark_filter=^ZoomFire/" + std::string(e.form) +
                           "$ asks only for rows this processor cannot run (such as ZoomFire/" +
                           std::string(e.form) + ")"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.filter);
    const ProcessResult run = Launch({"--benchmark_filter=" + c.filter});
    EXPECT_EQ(run.exitStatus, c.status) << run.err;
    EXPECT_NE(run.err.find("emberlux-bench: " + c.says), std::string::npos) << run.err;
  }
}

// A loose sanity bound, not a figure: a packed form's pass takes less time
// than scalar's, which a form read for another would not show. Native
// x86-64 only: under an emulator the packed instructions are no faster.
TEST(BenchRows, PackedPassesAreQuickerThanScalar) {
#if !defined(__x86_64__) || defined(EMBERLUX_EMULATOR)
  GTEST_SKIP() << "only on x86-64 run natively: an emulator's vector instructions are not faster";
#else
  const ProcessResult run =
      Launch({"--cpu", std::to_string(SomeAllowedCpu()),
              "--benchmark_filter=^(SpreadFire|ZoomFire)/(scalar|sse2)$",
              "--benchmark_repetitions=5", "--benchmark_min_time=0.01",
              "--benchmark_format=json"});
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  const nlohmann::json report = nlohmann::json::parse(run.out, nullptr, false);
  ASSERT_FALSE(report.is_discarded()) << run.out;
  std::map<std::string, double> least;  // nanoseconds a pass, by row
  for (const auto& row : report["benchmarks"])
    if (row.value("aggregate_name", "") == "min")
      least[row.value("run_name", "")] = row.value("real_time", 0.0);
  ASSERT_EQ(least.size(), 4u) << run.out;
  EXPECT_GT(least["SpreadFire/scalar"] / least["SpreadFire/sse2"], 1.5) << run.out;
  EXPECT_GT(least["ZoomFire/scalar"] / least["ZoomFire/sse2"], 1.5) << run.out;
#endif
}

}  // namespace
