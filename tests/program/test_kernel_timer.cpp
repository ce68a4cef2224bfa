// emberlux-kernels end to end: it pins itself to the CPU asked for (read
// back from the kernel, which a missing sched_setaffinity would leave at the
// whole set), prints a line per form this processor offers and stage with
// positive per-pass times, and the packed forms take less time a pass than
// scalar. The forms expected are this file's own list, each checked against
// the processor independently of the program (processor_has.h).
#include <gtest/gtest.h>
#include <sched.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "processor_has.h"
#include "run_process.h"

namespace {

const std::string kProgram = std::string(EMBERLUX_BIN_DIR) + "/emberlux-kernels";

// The program and its options, through the emulator in a cross build.
ProcessResult Launch(const std::vector<std::string>& options) {
#if defined(EMBERLUX_EMULATOR)
  std::vector<std::string> words;
  std::stringstream in(EMBERLUX_EMULATOR);
  for (std::string word; in >> word;) words.push_back(word);
  std::vector<std::string> arguments(words.begin() + 1, words.end());
  arguments.push_back(kProgram);
  arguments.insert(arguments.end(), options.begin(), options.end());
  return RunProcess(words.front(), arguments, {});
#else
  return RunProcess(kProgram, options, {});
#endif
}

struct Expected {
  const char* form;
  const char* needs;
};

// Each processor family's forms, in the order printed.
const std::vector<Expected>& FamilyForms() {
  static const std::vector<Expected> forms = {
      {"scalar", "-"},
#if defined(__aarch64__)
      {"neon", "-"},   {"sve", "sve"},
#elif defined(__riscv)
      {"rvv", "rvv"},
#else
      {"mmx", "-"},    {"sse2", "-"},  {"avx2", "avx2"}, {"avx512", "avx512"},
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

std::map<std::string, std::string> Fields(const std::string& line) {
  std::map<std::string, std::string> fields;
  std::istringstream in(line);
  for (std::string word; in >> word;)
    if (word.find('=') != std::string::npos)
      fields[word.substr(0, word.find('='))] = word.substr(word.find('=') + 1);
  return fields;
}

struct Printed {
  std::map<std::string, std::string> head;
  std::vector<std::string> order;  // "sse2 fire", as printed
  std::map<std::string, std::pair<double, double>> times;  // min, median
};

Printed Read(const std::string& out) {
  Printed p;
  std::istringstream in(out);
  std::string line;
  std::getline(in, line);
  p.head = Fields(line);
  while (std::getline(in, line)) {
    auto f = Fields(line);
    const std::string key = f["form"] + " " + f["stage"];
    p.order.push_back(key);
    p.times[key] = {std::stod(f["min"]), std::stod(f["median"])};
  }
  return p;
}

TEST(KernelTimer, TimesEveryOfferedFormOnTheCpuAsked) {
  const int cpu = SomeAllowedCpu();
  const ProcessResult run =
      Launch({"--cpu", std::to_string(cpu), "--repetitions", "5", "--passes", "10"});
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  const Printed p = Read(run.out);
  // Pinned: the kernel's own answer is the one CPU.
  EXPECT_EQ(p.head.at("cpu"), std::to_string(cpu)) << run.out;
  EXPECT_EQ(p.head.at("repetitions"), "5");
  EXPECT_EQ(p.head.at("passes"), "10");
  std::vector<std::string> expected;
  for (const Expected& e : FamilyForms()) {
    if (!ProcessorHas(e.needs)) {
      EXPECT_NE(run.err.find(std::string("leaving out ") + e.form), std::string::npos) << run.err;
      continue;
    }
    expected.push_back(std::string(e.form) + " fire");
    expected.push_back(std::string(e.form) + " zoom");
  }
  EXPECT_EQ(p.order, expected) << run.out;
  for (const auto& [key, t] : p.times) {
    EXPECT_GT(t.first, 0) << key;
    EXPECT_GE(t.second, t.first) << key;  // the median of the batches is not under their minimum
    EXPECT_LT(t.second, 0.1) << key;      // no pass of 80 kB takes a tenth of a second
  }
}

// A loose sanity bound, not a figure: a packed form's Fire takes less time a
// pass than scalar's, which a form read for another would not show. Native
// x86-64 only: under an emulator the packed instructions are no faster.
TEST(KernelTimer, PackedFireIsQuickerThanScalar) {
#if !defined(__x86_64__) || defined(EMBERLUX_EMULATOR)
  GTEST_SKIP() << "only on x86-64 run natively: an emulator's vector instructions are not faster";
#else
  const ProcessResult run = Launch({"--cpu", std::to_string(SomeAllowedCpu()), "--forms",
                                    "scalar,sse2", "--repetitions", "9", "--passes", "20"});
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  const Printed p = Read(run.out);
  EXPECT_EQ(p.order, (std::vector<std::string>{"scalar fire", "scalar zoom", "sse2 fire",
                                               "sse2 zoom"}));
  EXPECT_GT(p.times.at("scalar fire").first / p.times.at("sse2 fire").first, 1.5) << run.out;
  EXPECT_GT(p.times.at("scalar zoom").first / p.times.at("sse2 zoom").first, 1.5) << run.out;
#endif
}

TEST(KernelTimer, RefusesWhatItCannotDo) {
  struct Case {
    std::vector<std::string> options;
    int status;
    const char* says;
  } const cases[] = {
      {{"--forms", "scalar,nosuch"}, 2, "no form nosuch in this build"},
      {{"--repetitions", "0"}, 2, "--repetitions takes a whole number from 1"},
      {{"--passes", "ten"}, 2, "--passes takes a whole number from 1"},
      {{"--cpu", "1000"}, 2, "CPU 1000 is not one this process may use"},
      {{"extra"}, 2, "unexpected argument extra"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options.front());
    const ProcessResult run = Launch(c.options);
    EXPECT_EQ(run.exitStatus, c.status);
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
  }
}

}  // namespace
