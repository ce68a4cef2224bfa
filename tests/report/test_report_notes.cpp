// The notes of the report's glance say only what it, or --wide, shows for
// the sets' runs: no median or mean over rounds of one run, no p-values
// where no row was tested, no comparison where there is none, and no way of
// the verdicts under a comparison whose rows had too few runs.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "machine_groups.h"
#include "report_tables.h"
#include "simulated_sets.h"
#include "text.h"

namespace {

// A machine's sets of `rounds` rounds each, `count` of them.
std::vector<ResultSet> Sets(int rounds, int count) {
  std::vector<ResultSet> sets;
  for (int i = 0; i < count; ++i) {
    std::mt19937_64 random(40 + unsigned(i));
    ResultSet s = SimulatedSet(random, rounds, MachineModel());
    s.label = "desk";
    s.machineId = "id-desk";
    s.startTime = Format("2026-12-%02dT10:00:00Z", 1 + i);
    s.file = Format("/results/desk-%d.json", i);
    s.context = {{"CPU", "desk CPU"}, {"Compiler", "GNU 12.2.0"}, {"Display", "Xvfb :1"}};
    sets.push_back(s);
  }
  return sets;
}

TEST(ReportNotes, SayOnlyWhatTheViewsShowForTheRuns) {
  struct Case {
    int rounds, sets;
    bool oneRun;
    const char* wide;
    bool verdictsSaid;
  };
  const Case cases[] = {
      {1, 1, true, "--wide: every set's context.", false},
      {1, 2, true, "--wide: every set's context and every comparison's medians.", false},
      {2, 2, false, "--wide: every set's context and every comparison's medians.", false},
      {3, 2, false, "--wide: every set's context and every comparison's medians and p-values.",
       true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.sets) + " sets of " + std::to_string(k.rounds) + " rounds");
    const std::vector<ResultSet> sets = Sets(k.rounds, k.sets);
    // Wide enough that no note is wrapped.
    const std::string text = FormatReportShort(ViewOf(sets), 400);
    EXPECT_NE(text.find("\n" + std::string(k.wide) + "\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("the median of the runs") == std::string::npos, k.oneRun) << text;
    EXPECT_EQ(text.find("per-round ratios") == std::string::npos, k.oneRun) << text;
    EXPECT_EQ(text.find("of each build's one run") != std::string::npos, k.oneRun) << text;
    EXPECT_EQ(text.find("verdict: ") != std::string::npos, k.verdictsSaid) << text;
  }
}

}  // namespace
