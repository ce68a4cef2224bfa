// The summary of a set, worked out once for every writer, against the
// statistics each writer used to ask for cell by cell: the same spreads,
// speed-ups, costs, reading and twins, build by build, on sets of each kind.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "build_speed_ups.h"
#include "made_up_sets.h"
#include "run_seconds.h"
#include "run_spread.h"
#include "set_builds.h"
#include "set_summary.h"

namespace {

// Fire, Zoom and Blit seconds of each run.
const std::vector<std::vector<double>> kScalar = {{0.12, 0.06, 0.0}, {0.13, 0.06, 0.0}, {0.12, 0.07, 0.0}};
const std::vector<std::vector<double>> kSse2 = {{0.03, 0.02, 0.0}, {0.04, 0.02, 0.0}, {0.03, 0.03, 0.0}};
const std::vector<std::vector<double>> kScalarFlip = {{0.12, 0.06, 0.04}, {0.13, 0.06, 0.05}, {0.12, 0.06, 0.04}};
const std::vector<std::vector<double>> kSse2Flip = {{0.03, 0.02, 0.05}, {0.03, 0.02, 0.04}, {0.04, 0.02, 0.06}};

int IndexIn(const ResultSet& set, const SetBuild* b) { return b ? int(b - set.builds.data()) : -1; }

void ExpectSameSpread(const Spread& a, const Spread& b, const std::string& what) {
  EXPECT_EQ(a.median, b.median) << what;
  EXPECT_EQ(a.min, b.min) << what;
  EXPECT_EQ(a.max, b.max) << what;
  EXPECT_EQ(a.cv, b.cv) << what;
  EXPECT_EQ(a.floorShare, b.floorShare) << what;
  EXPECT_EQ(a.count, b.count) << what;
}

}  // namespace

TEST(SetSummary, EachBuildHoldsWhatTheStatisticsGiveIt) {
  struct Case {
    const char* what;
    ResultSet set;
    bool manySdl, sdlCopy;
  };
  ResultSet unrounded = SetOf({Result("emberlux-scalar", kScalar), Result("emberlux-sse2", kSse2),
                               Result("emberlux-scalar-flip", kScalarFlip),
                               Result("emberlux-sse2-flip", kSse2Flip)},
                              3);
  // Totals on the first two builds only: the others are read as printed.
  for (size_t i = 0; i < 2; ++i)
    for (RunFigures& r : unrounded.builds[i].runs) {
      r.runNs = int64_t(r.execution * 1e9) + 1234, r.fireNs = int64_t(r.fire * 1e9) + 17;
      r.zoomNs = int64_t(r.zoom * 1e9) + 5, r.blitNs = int64_t(r.blit * 1e9), r.frames = 10000;
    }
  ResultSet dummy = SetOf({Result("emberlux-scalar-flip", kScalarFlip),
                           Result("emberlux-scalar", kScalar), Result("emberlux-sse2-flip", kSse2Flip)},
                          3);
  for (auto& entry : dummy.context)
    if (entry.first == "Display") entry.second = "SDL's dummy video driver";
  dummy.builds[2].runs.clear();
  const std::vector<Case> cases = {
      {"printed, every twin", SetOf({Result("emberlux-scalar", kScalar), Result("emberlux-sse2", kSse2),
                                     Result("emberlux-scalar-flip", kScalarFlip),
                                     Result("emberlux-sse2-flip", kSse2Flip)},
                                    3),
       false, false},
      {"unrounded in part", unrounded, false, false},
      {"two SDL 1.2", SetOf({Result("emberlux-scalar", kScalar, "classic"),
                             Result("emberlux-sse2-flip", kSse2Flip, "classic"),
                             Result("emberlux-sse2", kSse2, "compat"),
                             Result("emberlux-scalar", kScalar, "compat"),
                             Result("emberlux-sse2", kSse2, "classic")},
                            3),
       true, false},
      {"a build that did not run, the dummy driver", dummy, false, true},
  };
  for (const Case& c : cases) {
    const ResultSet& set = c.set;
    const SetSummary summary = SummaryOf(set);
    const SetStatistics statistics = StatisticsOf(set);
    EXPECT_EQ(summary.ranManySdl, c.manySdl) << c.what;
    EXPECT_EQ(summary.blitIsSdlCopy, c.sdlCopy) << c.what;
    ASSERT_EQ(summary.builds.size(), set.builds.size()) << c.what;
    for (size_t i = 0; i < set.builds.size(); ++i) {
      const SetBuild& b = set.builds[i];
      const BuildSummary& s = summary.builds[i];
      const std::string what = std::string(c.what) + ", " + b.name + " " + b.sdlAsked;
      EXPECT_EQ(s.unrounded, Unrounded(b)) << what;
      EXPECT_EQ(s.scalarTwin, IndexIn(set, ScalarTwin(set, b))) << what;
      EXPECT_EQ(s.quietTwin, IndexIn(set, QuietTwin(set, b))) << what;
      for (int k = 0; k < 6; ++k)
        ExpectSameSpread(s.spread[k], SpreadOf(b, kSpreadFigures[k]), what + " " + kSpreadFigures[k]);
      for (int k = 0; k < 2; ++k) {
        const SpeedUp want = BuildSpeedUp(statistics, i, k == 0 ? "fire" : "zoom");
        EXPECT_EQ(s.speedUp[k].median, want.median) << what << " speed-up " << k;
        EXPECT_EQ(s.speedUp[k].low, want.low) << what << " speed-up " << k;
        EXPECT_EQ(s.speedUp[k].high, want.high) << what << " speed-up " << k;
        EXPECT_EQ(s.speedUp[k].rounds, want.rounds) << what << " speed-up " << k;
        const PairedDifference cost = PresentingCost(set, b, k == 0 ? "run" : "blit");
        EXPECT_EQ(s.presentingCost[k].rounds, cost.rounds) << what << " cost " << k;
        EXPECT_EQ(s.presentingCost[k].mean, cost.mean) << what << " cost " << k;
        EXPECT_EQ(s.presentingCost[k].low, cost.low) << what << " cost " << k;
      }
    }
  }
}

// The twins are indices into the set: a presenting form's twins are found
// by name, and a build is its own twin where it is the one stood against.
TEST(SetSummary, TwinsNameTheBuildsTheyStandAgainst) {
  const ResultSet set = SetOf({Result("emberlux-scalar", kScalar), Result("emberlux-sse2", kSse2),
                               Result("emberlux-scalar-flip", kScalarFlip),
                               Result("emberlux-sse2-flip", kSse2Flip)},
                              3);
  const SetSummary s = SummaryOf(set);
  struct Twins { int scalar, quiet; };
  const Twins want[] = {{0, 0}, {0, 1}, {2, 0}, {2, 1}};
  for (size_t i = 0; i < set.builds.size(); ++i) {
    EXPECT_EQ(s.builds[i].scalarTwin, want[i].scalar) << set.builds[i].name;
    EXPECT_EQ(s.builds[i].quietTwin, want[i].quiet) << set.builds[i].name;
  }
  // The scalar build over itself is 1 exactly; the costs are of the run,
  // then of the Blit: sse2-flip's run and Blit less sse2's, round by round.
  EXPECT_EQ(s.builds[0].speedUp[0].median, 1);
  EXPECT_EQ(s.builds[3].presentingCost[0].rounds, 3);
  EXPECT_NEAR(s.builds[3].presentingCost[0].mean, 0.14 / 3, 1e-9);
  EXPECT_NEAR(s.builds[3].presentingCost[1].mean, 0.05, 1e-9);
}

// The machine's part in each build's runs, summed up once as the runner
// adds them: the medians of what was measured (of the runs where it was
// known), the worst run's shares of its time, the runs it disturbed and
// those made again; the set's counts over every build. A build without
// measures has no part, whatever its runs' marks say.
TEST(SetSummary, TheMachinesPartInEachBuildsRuns) {
  struct Run {
    double cpu, server, steal;
    long switches;
    int retries, interruptions;
  };
  auto build = [](const char* name, const std::vector<Run>& runs) {
    SetBuild b = Result(name, {});
    for (const Run& r : runs) {
      RunFigures f;
      f.fire = 0.1, f.zoom = 0.05, f.stageSeconds = 0.15, f.execution = 0.9;
      RunMeasures m;
      m.wallSeconds = 1.0, m.cpuSeconds = r.cpu, m.serverCpuSeconds = r.server;
      m.stealSeconds = r.steal, m.involuntarySwitches = r.switches, m.presents = b.presents;
      m.retries = r.retries, m.interruptions = r.interruptions;
      AddRun(b, f, int(b.runs.size()) + 1, m);
    }
    return b;
  };
  // Scalar: its second run 40% off the CPU, its third 5% stolen and made
  // again twice. The presenting one: its Xvfb's time counts, one run 20% off.
  SetBuild unmeasured = Result("emberlux-sse2", kSse2);
  unmeasured.disturbed[0] = "steal 50% of its time";  // as an old file says, with no measures
  const ResultSet set = SetOf(
      {build("emberlux-scalar", {{0.95, -1, 0, 5, 0, 0}, {0.60, -1, 0, 9, 0, 0},
                                 {0.97, -1, 0.05, 7, 1, 1}}),
       build("emberlux-sse2-flip", {{0.50, 0.45, 0, 3, 0, 0}, {0.50, 0.30, 0, 4, 0, 0},
                                    {0.50, 0.46, -1, 6, 0, 0}}),
       unmeasured},
      3);
  const SetSummary s = SummaryOf(set);
  struct Want {
    int runs, disturbed, again;
    double cpu, server, switches, off, steal;
  } const want[] = {{3, 2, 2, 0.95, -1, 7, 0.40, 0.05},
                    {3, 1, 0, 0.50, 0.45, 4, 0.20, 0},
                    {0, 0, 0, -1, -1, -1, -1, -1}};
  for (size_t i = 0; i < set.builds.size(); ++i) {
    const MachinePart& m = s.builds[i].machine;
    const Want& w = want[i];
    const std::string& what = set.builds[i].name;
    EXPECT_EQ(m.runs, w.runs) << what;
    EXPECT_EQ(m.disturbed, w.disturbed) << what;
    EXPECT_EQ(m.again, w.again) << what;
    EXPECT_NEAR(m.cpuSeconds, w.cpu, 1e-12) << what;
    EXPECT_NEAR(m.serverCpuSeconds, w.server, 1e-12) << what;
    EXPECT_NEAR(m.involuntarySwitches, w.switches, 1e-12) << what;
    EXPECT_NEAR(m.offCpuShare, w.off, 1e-12) << what;
    EXPECT_NEAR(m.stealShare, w.steal, 1e-12) << what;
  }
  EXPECT_EQ(s.measuredRuns, 6);
  EXPECT_EQ(s.disturbedRuns, 3);
  EXPECT_EQ(s.runsAgain, 2);
  EXPECT_TRUE(s.cpuKnown);
  EXPECT_TRUE(s.MachineTookPart());
  // Nothing measured: no part, and nothing known of the CPU.
  const SetSummary none = SummaryOf(SetOf({unmeasured}, 1));
  EXPECT_EQ(none.measuredRuns, 0);
  EXPECT_EQ(none.disturbedRuns, 0);
  EXPECT_FALSE(none.cpuKnown);
  EXPECT_FALSE(none.MachineTookPart());
}
