// Runs to a precision: rounds until every speed-up's interval is within
// +-P%, or the time is up, then what did not get there and how many rounds
// it would need. The stand-ins print the same report every run, so the
// intervals are the clock's floor alone and the rounds they take are known.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "precision_plan.h"
#include "run_process.h"
#include "slow_builds.h"
#include "standin_builds.h"

namespace {

using nlohmann::json;

// The text with its wrapping undone: each line break and the indent after
// it read as one space.
std::string Unwrapped(std::string text) {
  for (size_t at; (at = text.find("\n  ")) != std::string::npos;) text.replace(at, 3, " ");
  return text;
}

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
      // (Student's t) is +-26% after four rounds and +-20% after five; a
      // plan stops on its precision from round 7 on.
      {"25", "60s", true, kPlanLeastRoundsToStop, kPlanLeastRoundsToStop},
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
    EXPECT_NE(Unwrapped(run.out).find(
                  "rounds until every speed-up of a build that does not present is within +-"),
              std::string::npos)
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
    EXPECT_NE(run.err.find(": waiting for emberlux-mmx zoom speed-up (interval +-"), std::string::npos)
        << run.err;
  }
}

// A run the machine disturbed and --retry ran again counts in its own
// round, once: the speed-ups pair it with its round's other runs. (These
// stand-ins sleep through their report, so every run is off the CPU, and
// every run is run again once.)
TEST(PrecisionPlan, ARetriedRunCountsInItsOwnRound) {
  const std::string dir = TwoStandIns();
  const ProcessResult run =
      RunProcess(kPlanRunner, {"--dummy", "--bin", dir, "--only", "scalar,mmx", "--runs", "3",
                               "--retry", "1", "--json", dir + "/r.json"},
                 {});
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  const json j = json::parse(Slurp(dir + "/r.json"));
  for (const json& b : j["builds"]) {
    ASSERT_EQ(b["runs"].size(), 3u) << b["name"];
    for (size_t k = 0; k < 3; ++k) {
      EXPECT_EQ(b["runs"][k]["round"], int(k) + 1) << b["name"];
      EXPECT_EQ(b["runs"][k]["retries"], 1) << b["name"];
    }
  }
  // Three rounds paired: the speed-up has its interval from all three.
  EXPECT_EQ(j["builds"][1]["summary"]["fireSpeedUp"]["rounds"], 3) << j["builds"][1]["summary"];
}

TEST(PrecisionPlan, RefusesWhatContradictsIt) {
  const std::string dir = TwoStandIns();
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--runs", "5", "--precision", "3"},
        {"--runs", "5", "--max-time", "10m"},
        {"--precision", "3", "--max-time", "soon"},
        {"--precision", "0"}}) {
    std::vector<std::string> all = {"--dummy", "--bin", dir};
    all.insert(all.end(), args.begin(), args.end());
    const ProcessResult run = RunProcess(kPlanRunner, all, {});
    EXPECT_EQ(run.exitStatus, 2) << args.front() << "\n" << run.err;
  }
}

// Without --runs the runner runs to the default plan, +-1% or two minutes;
// --max-time alone keeps the plan. A lone build has no speed-up to wait
// for, so its plan ends after the first three rounds.
TEST(PrecisionPlan, IsTheDefault) {
  struct Case {
    std::vector<std::string> args;
    double maxTime;
    bool reached;
  } const cases[] = {
      // Scalar alone has no speed-up to wait for (--only mmx would run its
      // scalar twin too, and the stand-ins' printed figures never reach 1%).
      {{"--only", "scalar"}, 120, true},
      {{"--only", "scalar,mmx", "--max-time", "4s"}, 4, false},
  };
  for (const Case& c : cases) {
    const std::string dir = TwoStandIns();
    std::vector<std::string> args = {"--dummy", "--bin", dir, "--json", dir + "/r.json"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const ProcessResult run = RunProcess(kPlanRunner, args, {});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    const json j = json::parse(Slurp(dir + "/r.json"));
    EXPECT_EQ(j["plan"]["precision"], 0.01);
    EXPECT_EQ(j["plan"]["maxTimeSeconds"], c.maxTime);
    EXPECT_EQ(j["plan"]["reached"], c.reached) << j["plan"];
    EXPECT_GE(j["roundsDone"].get<int>(), 3);
    EXPECT_NE(Unwrapped(run.out).find("rounds until every speed-up of a build that does not "
                                      "present is within +-1% and what presenting costs within "
                                      "+-2%, for at most "),
              std::string::npos)
        << run.out;
  }
}

// Which runs of a round are slow: over ten times the fastest quarter's and
// at least 10 s; runs of a few seconds never, however far apart.
TEST(SlowBuilds, AreFarSlowerThanTheFastestQuarter) {
  struct Case {
    std::vector<double> seconds;
    std::vector<bool> slow;
  } const cases[] = {
      // The classic library's eight builds: the flips are six times the
      // quartile, and short.
      {{2.0, 0.84, 0.59, 4.8, 3.5, 3.2, 0.45, 3.0}, {0, 0, 0, 0, 0, 0, 0, 0}},
      // The same with the compatibility layer's flips: 50-75 s.
      {{2.0, 0.84, 0.59, 60, 52, 75, 0.45, 55}, {0, 0, 0, 1, 1, 1, 0, 1}},
      // Half of them slow; one that did not run (-1) is no run.
      {{2.0, -1, 0.59, 60, 52, 75, 0.45, 55}, {0, 0, 0, 1, 1, 1, 0, 1}},
      // Far slower, but a run of under 10 s eats no plan.
      {{0.1, 0.1, 0.1, 9.9}, {0, 0, 0, 0}},
      // Two slow ones alone are slower than nothing.
      {{60, 75}, {0, 0}},
      {{60}, {0}},
  };
  for (const Case& c : cases) {
    const std::vector<bool> slow = SlowRuns(c.seconds);
    EXPECT_EQ(slow, c.slow) << ::testing::PrintToString(c.seconds);
  }
}

// A slow build runs the first three rounds and no more, outside the plan's
// time, while the others go on to the precision; the runner says so when it
// finds it, and the table's first line names it. (A stand-in of 10.1 s a
// run, about the shortest that counts as slow, beside two of 0.5 s.)
TEST(SlowBuilds, RunThreeRoundsOfTheirOwn) {
  const std::string dir = TwoStandIns();
  StandIn(dir, "emberlux-scalar-flip", "",
          MadeUpReport(Known("emberlux-scalar-flip"), 10.1, 4.0, 1.0, 5.0));
  // 8 s of plan, which never gets to +-1%: the slow build's 30 s would end
  // it after the first round if they counted.
  const ProcessResult run = RunProcess(
      kPlanRunner, {"--dummy", "--bin", dir, "--only", "scalar,mmx,scalar-flip", "--precision",
                    "1", "--max-time", "8s", "--json", dir + "/r.json"},
      {});
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  const json j = json::parse(Slurp(dir + "/r.json"));
  const int rounds = j["roundsDone"];
  EXPECT_GT(rounds, kSlowBuildRounds) << run.err;
  for (const json& b : j["builds"])
    EXPECT_EQ(b["runs"].size(), size_t(b["name"] == "emberlux-scalar-flip" ? 3 : rounds))
        << b["name"];
  EXPECT_EQ(j["plan"]["slowBuilds"], json::array({"emberlux-scalar-flip"}));
  EXPECT_EQ(j["roundOrders"].back().size(), 2u);
  EXPECT_NE(run.err.find("emberlux-compare: emberlux-scalar-flip runs 3 rounds of its own, "
                         "outside the plan's time"),
            std::string::npos)
      << run.err;
  EXPECT_NE(Unwrapped(run.out).find("; 3 runs of the slow build emberlux-scalar-flip"),
            std::string::npos)
      << run.out;
}

}  // namespace
