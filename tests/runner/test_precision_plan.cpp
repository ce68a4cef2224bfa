// Runs to a precision: rounds until every speed-up's interval is within
// +-P%, or the time is up, then what did not get there and how many rounds
// it would need. The stand-ins print the same report every run, so the
// intervals are the clock's floor alone and the rounds they take are known.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "run_process.h"
#include "standin_builds.h"

namespace {

using nlohmann::json;

const std::string kPlanRunner = std::string(EMBERLUX_BIN_DIR) + "/emberlux-compare";

// Scalar and MMX stand-ins of 0.5 s: Fire 0.40 and 0.20 s, whose ratio
// spreads by about 8.6% a round from the clock alone, and Zoom 0.10 s each,
// about 15%: the Zoom sets the pace.
std::string TwoStandIns() {
  const std::string dir = UniqueFolder("precision-plan");
  StandIn(dir, "emberlux-scalar", "", MadeUpReport(Known("emberlux-scalar"), 0.5, 0.40, 0.10, 0));
  StandIn(dir, "emberlux-mmx", "", MadeUpReport(Known("emberlux-mmx"), 0.5, 0.20, 0.10, 0));
  return dir;
}

TEST(PrecisionPlan, AddsRoundsUntilPreciseOrTheTimeIsUp) {
  struct Case {
    const char* precision;
    const char* maxTime;
    bool reached;
    int fewestRounds, mostRounds;
  } const cases[] = {
      // +-25%: the Zoom's ratio spreads by 14.7% a round, so its interval
      // (Student's t) is +-26% after four rounds and +-20% after five.
      {"25", "60s", true, 5, 5},
      // +-1% of ratios that spread 8.6% and 15% a round: hundreds of rounds;
      // 6 s allow a few.
      {"1", "6s", false, 3, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.precision);
    const std::string dir = TwoStandIns();
    const ProcessResult run = RunProcess(
        kPlanRunner, {"--wide", "--dummy", "--bin", dir, "--only", "scalar,mmx", "--precision",
                      c.precision, "--max-time", c.maxTime, "--json", dir + "/r.json"}, {});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    const json j = json::parse(Slurp(dir + "/r.json"));
    const int rounds = j["roundsDone"];
    EXPECT_GE(rounds, c.fewestRounds) << run.err << run.out;
    EXPECT_LE(rounds, c.mostRounds);
    EXPECT_EQ(j["plan"]["reached"], c.reached) << j["plan"];
    EXPECT_EQ(j["builds"][1]["runs"].size(), size_t(rounds));
    EXPECT_NE(run.out.find("rounds until every speed-up is within +-"), std::string::npos)
        << run.out;
    if (c.reached) {
      EXPECT_NE(run.out.find("precision: every interval within +-25%"), std::string::npos)
          << run.out;
      continue;
    }
    // What did not get there, and about how many rounds it would need.
    ASSERT_FALSE(j["plan"]["short"].empty());
    const json& fire = j["plan"]["short"][0];
    EXPECT_EQ(fire["figure"], "emberlux-mmx fire speed-up");
    EXPECT_EQ(j["plan"]["short"][1]["figure"], "emberlux-mmx zoom speed-up");
    EXPECT_GT(fire["halfWidth"].get<double>(), 0.01);
    EXPECT_GT(fire["roundsNeeded"].get<int>(), 100);
    EXPECT_NE(run.out.find("precision +-1% not reached in the time for:\n  emberlux-mmx fire "
                           "speed-up +-"),
              std::string::npos) << run.out;
    EXPECT_NE(run.err.find(": waiting for emberlux-mmx zoom speed-up (+-"), std::string::npos)
        << run.err;
  }
}

TEST(PrecisionPlan, RefusesWhatContradictsIt) {
  const std::string dir = TwoStandIns();
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--runs", "5", "--precision", "3"},
        {"--max-time", "10m"},
        {"--precision", "3", "--max-time", "soon"},
        {"--precision", "0"}}) {
    std::vector<std::string> all = {"--dummy", "--bin", dir};
    all.insert(all.end(), args.begin(), args.end());
    const ProcessResult run = RunProcess(kPlanRunner, all, {});
    EXPECT_EQ(run.exitStatus, 2) << args.front() << "\n" << run.err;
  }
}

}  // namespace
