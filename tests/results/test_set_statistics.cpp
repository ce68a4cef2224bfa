// The comparison of two result sets on made-up, seeded runs whose answer is
// known: Holm's adjustment, and whole sets of 8 builds x 4 figures where
// nothing, one row, or a row just under p = 0.05 differs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <tuple>
#include <random>
#include <string>
#include <vector>

#include "comparison_text.h"
#include "paired_ratios.h"
#include "set_builds.h"
#include "set_glance.h"
#include "set_statistics.h"
#include "verdicts.h"

namespace {

TEST(Holm, StepDownAdjustment) {
  // Sorted: 0.005 x 4, 0.01 x 3, 0.03 x 2, then max(0.06, 0.04 x 1).
  const std::vector<double> adjusted = HolmAdjusted({0.01, 0.04, 0.03, 0.005});
  const std::vector<double> expected = {0.03, 0.06, 0.06, 0.02};
  ASSERT_EQ(adjusted.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(adjusted[i], expected[i], 1e-12) << i;
  EXPECT_DOUBLE_EQ(HolmAdjusted({0.6, 0.7})[1], 1.0);  // never above 1
}

// Made-up sets: every build of the x86 list, 9 runs each (or `runs`), times
// with 2% of seeded noise; the non-presenting builds have no Blit.
const char* kBuilds[] = {"emberlux-scalar", "emberlux-mmx",      "emberlux-sse2",
                         "emberlux-avx2",   "emberlux-scalar-flip", "emberlux-mmx-flip",
                         "emberlux-sse2-flip", "emberlux-avx2-flip"};

ResultSet MadeUpSet(unsigned seed, int runs = 9, bool blitEverywhere = false) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> noise(0.98, 1.02);
  ResultSet set;
  for (int i = 0; i < 8; ++i) {
    SetBuild b;
    b.name = kBuilds[i];
    b.sdl = "classic";
    b.presents = i >= 4;
    for (int k = 0; k < runs; ++k) {
      RunFigures r;
      r.fire = 0.8 / (i % 4 + 1) * noise(random);
      r.zoom = 1.0 / (i % 4 + 1) * noise(random);
      r.blit = b.presents || blitEverywhere ? 2.0 * noise(random) : 0;
      r.stageSeconds = r.fire + r.zoom + r.blit;
      r.execution = r.stageSeconds + 0.3 * noise(random);  // not the stages' sum
      b.runs.push_back(r);
    }
    set.builds.push_back(b);
  }
  return set;
}

std::vector<std::string> Called(const SetComparison& c) {
  std::vector<std::string> called;
  for (const ComparedRow& r : c.rows)
    if (r.called) called.push_back(r.build + " " + r.figure);
  return called;
}

TEST(CompareSets, IdenticalSetsCallNothing) {
  const ResultSet a = MadeUpSet(1), b = MadeUpSet(1);
  const SetComparison c = CompareSets(a, b);
  EXPECT_EQ(c.rows.size(), 32u);
  EXPECT_EQ(c.family, 28);  // the four builds that do not present have no Blit
  EXPECT_TRUE(Called(c).empty());
  for (const ComparedRow& r : c.rows) {
    // Nothing differs: each row is the same within the margin, or (where
    // the clock's floor keeps the interval wide) cannot tell; the run's
    // time, read once at each end, is always sure enough.
    const std::string verdict = Verdict(r);
    if (r.bothZero) EXPECT_EQ(verdict, "0.00 s on both sides");
    else if (r.figure == "run") EXPECT_EQ(verdict, "the same within +-5%") << r.build;
    else EXPECT_TRUE(verdict == "the same within +-5%" || verdict.rfind("cannot tell: about ", 0) == 0)
        << r.build << " " << r.figure << ": " << verdict;
    if (!r.bothZero) {
      EXPECT_DOUBLE_EQ(r.ratio, 1.0);
    }
  }
  EXPECT_NE(c.method.find("Holm"), std::string::npos);
  EXPECT_NE(c.method.find("Welch"), std::string::npos);
}

TEST(CompareSets, TwoSetsOfOneMachineCallNothing) {
  // Different seeds: the same machine twice, noise alone between them.
  for (unsigned seed = 2; seed < 12; ++seed)
    EXPECT_TRUE(Called(CompareSets(MadeUpSet(1), MadeUpSet(seed))).empty()) << seed;
}

TEST(CompareSets, OneBuildsFireSlowerIsCalledOnThatRowAlone) {
  const ResultSet a = MadeUpSet(1);
  ResultSet b = MadeUpSet(2);
  for (RunFigures& r : b.builds[2].runs) r.fire *= 1.2;
  const SetComparison c = CompareSets(a, b);
  EXPECT_EQ(Called(c), std::vector<std::string>{"emberlux-sse2 fire"});
  for (const ComparedRow& r : c.rows)
    if (r.called) {
      EXPECT_EQ(Verdict(r).rfind("slower by ", 0), 0u) << Verdict(r);
      EXPECT_NEAR(r.ratio, 1.2, 0.03);
      EXPECT_GT(r.ratioLow, 1.0);
      EXPECT_LT(r.ratioHigh, 1.4);
      EXPECT_LT(r.adjustedP, kFamilyErrorRate);
    }
  // Faster the other way round.
  const SetComparison back = CompareSets(b, a);
  EXPECT_EQ(Called(back), std::vector<std::string>{"emberlux-sse2 fire"});
  for (const ComparedRow& r : back.rows)
    if (r.called) {
      EXPECT_EQ(Verdict(r).rfind("faster by ", 0), 0u) << Verdict(r);
    }
}

// At a glance the called row is shown and names its build, though the full
// table names a build once, on its first row (here the run's); the rows the
// same within the margin are not shown.
TEST(ShownRows, EachCalledRowNamesItsBuild) {
  const ResultSet a = MadeUpSet(1);
  ResultSet b = MadeUpSet(2);
  for (RunFigures& r : b.builds[2].runs) r.zoom *= 1.2;
  const SetComparison c = CompareSets(a, b);
  ASSERT_EQ(Called(c), std::vector<std::string>{"emberlux-sse2 zoom"});
  std::vector<std::string> rows;
  const std::string text = ShownRows(c, 200, "after/before");
  for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    if (text.compare(start, 6, "build ") != 0) rows.push_back(text.substr(start, end - start));
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows[0].rfind("sse2 ", 0), 0u) << rows[0];
  EXPECT_NE(rows[0].find(" zoom "), std::string::npos) << rows[0];
  EXPECT_NE(rows[0].find("slower by "), std::string::npos) << rows[0];
  for (const std::string& row : rows) EXPECT_EQ(row.find("the same"), std::string::npos) << row;
}

// The first shift of the Fire row of one build, in steps of 0.05%, whose
// p-value falls within [low, high); that row's comparison.
ComparedRow ShiftedUntil(ResultSet before, double low, double high, SetComparison& c,
                         ResultSet& after) {
  const size_t mmx = before.builds.size() > 1 ? 1 : 0;
  for (int step = 1; step < 400; ++step) {
    after = before;
    for (RunFigures& r : after.builds[mmx].runs) r.fire *= 1 + 0.0005 * step;
    // a fresh draw of noise for that row, so the two sides are not copies
    std::mt19937 random(7);
    std::uniform_real_distribution<double> noise(0.98, 1.02);
    for (RunFigures& r : after.builds[mmx].runs) r.fire *= noise(random);
    c = CompareSets(before, after);
    for (const ComparedRow& r : c.rows)
      if (r.build == "emberlux-mmx" && r.figure == "fire" && r.p >= low && r.p < high) return r;
  }
  ADD_FAILURE() << "no shift gives a p-value in [" << low << ", " << high << ")";
  return ComparedRow();
}

TEST(CompareSets, ARowJustUnderFivePercentAmong32IsNotCalled) {
  SetComparison c;
  ResultSet after;
  const ComparedRow row = ShiftedUntil(MadeUpSet(1, 9, true), 0.03, 0.05, c, after);
  EXPECT_EQ(c.family, 32);
  EXPECT_LT(row.p, 0.05);
  EXPECT_FALSE(row.called);
  EXPECT_GE(row.adjustedP, 0.5);  // 32 rows: Holm takes it to at least 32 x p
  // Not called, and its interval at the step's level holds 1: it can say
  // neither "different" nor "the same".
  EXPECT_LE(row.ratioLow, 1.0);
  EXPECT_EQ(Verdict(row).rfind("cannot tell: about ", 0), 0u) << Verdict(row);
}

TEST(CompareSets, ARowAtTenPercentAmongFourIsNotCalled) {
  // Four rows (run, Fire, Zoom, Blit of one build), so Holm raises p in
  // 0.06-0.1 to at most 0.4: over 0.05, so not called.
  ResultSet one = MadeUpSet(1, 9, true);
  one.builds.erase(one.builds.begin());
  one.builds.resize(1);  // emberlux-mmx alone
  SetComparison c;
  ResultSet after;
  const ComparedRow row = ShiftedUntil(one, 0.06, 0.1, c, after);
  EXPECT_EQ(c.family, 4);
  EXPECT_LE(row.adjustedP, 0.4);
  EXPECT_FALSE(row.called) << row.adjustedP;
}

TEST(CompareSets, TooFewRunsAreSaidPerRowAndLeftOutOfTheFamily) {
  ResultSet a = MadeUpSet(1, 2), b = MadeUpSet(2, 9);
  for (RunFigures& r : b.builds[0].runs) r.fire *= 2;
  const SetComparison c = CompareSets(a, b);
  EXPECT_EQ(c.family, 0);
  EXPECT_TRUE(Called(c).empty());
  for (const ComparedRow& r : c.rows) {
    EXPECT_TRUE(r.tooFewRuns);
    if (!r.bothZero) {
      EXPECT_EQ(Verdict(r), "too few runs to tell (2 and 9; 3 needed on each side)");
    }
  }
}

TEST(CompareSets, AStageFromOrToZero) {
  // A build whose Blit went from nothing to 2 s is slower, and back faster.
  const ResultSet none = MadeUpSet(1), some = MadeUpSet(2, 9, true);
  for (const auto& [before, after, verdict] :
       {std::tuple<const ResultSet*, const ResultSet*, const char*>{&none, &some, "slower by "},
        {&some, &none, "faster by "}}) {
    const SetComparison c = CompareSets(*before, *after);
    int zeroRows = 0;
    for (const ComparedRow& r : c.rows)
      if (r.figure == "blit" && r.build.find("flip") == std::string::npos) {
        ++zeroRows;
        EXPECT_TRUE(r.called) << r.build;
        EXPECT_EQ(Verdict(r).rfind(verdict, 0), 0u) << r.build << ": " << Verdict(r);
      }
    EXPECT_EQ(zeroRows, 4);
  }
}

TEST(CompareSets, TheRunRowIsTheExecutionTime) {
  const ResultSet a = MadeUpSet(1), b = MadeUpSet(2);
  const SetComparison c = CompareSets(a, b);
  for (const ComparedRow& r : c.rows)
    if (r.build == "emberlux-scalar" && r.figure == "run") {
      std::vector<double> v = FigureOf(a.builds[0], "run");
      std::sort(v.begin(), v.end());
      EXPECT_DOUBLE_EQ(r.medianBefore, v[4]);
      std::vector<double> exec;
      for (const RunFigures& f : a.builds[0].runs) exec.push_back(f.execution);
      std::sort(exec.begin(), exec.end());
      EXPECT_DOUBLE_EQ(r.medianBefore, exec[4]);
    }
}

TEST(CompareSets, BuildsMatchedByTheLoadedSdl) {
  // The earlier set ran the build on both libraries; this one on the layer.
  ResultSet before = MadeUpSet(1);
  before.builds.resize(1);
  before.builds.push_back(before.builds[0]);
  before.builds[1].sdl = "compat";
  for (RunFigures& r : before.builds[1].runs) r.fire *= 3;
  ResultSet after = before;
  after.builds.erase(after.builds.begin());
  const SetComparison c = CompareSets(before, after);
  ASSERT_EQ(c.rows.size(), 4u);
  EXPECT_EQ(c.rows[1].sdl, "compat");
  EXPECT_DOUBLE_EQ(c.rows[1].ratio, 1.0);
  EXPECT_TRUE(Called(c).empty());
}

// A set of the four x86-64 forms, each alone and presenting, in rounds;
// each run's stages scaled by `noise` (1: every round the same).
ResultSet FormsSet(unsigned seed, double noise) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> jitter(1 - noise, 1 + noise);
  const char* kernels[] = {"scalar", "mmx", "sse2", "avx2"};
  ResultSet set;
  for (int i = 0; i < 8; ++i) {
    SetBuild b;
    b.name = kBuilds[i];
    b.kernel = kernels[i % 4];
    b.sdl = "classic";
    b.presents = i >= 4;
    for (int k = 0; k < 9; ++k) {
      RunFigures r;
      r.fire = std::round(600.0 / (i % 4 + 1) * jitter(random)) / 100;
      r.zoom = std::round(800.0 / (2 * (i % 4) + 1) * jitter(random)) / 100;
      r.blit = b.presents ? std::round(200 * jitter(random)) / 100 : 0;
      r.stageSeconds = r.fire + r.zoom + r.blit;
      r.execution = r.stageSeconds + 0.3;
      b.runs.push_back(r);
      b.rounds.push_back(k + 1);
    }
    set.builds.push_back(b);
  }
  return set;
}

// A set's speed-ups, in its glance and in a comparison's rows, are those of
// its own per-round ratios (SpeedUpOf), worked out once for both; and rounds
// that agree to the last digit still keep the clock's floor in their
// intervals, which cannot be narrower than the clock allows.
TEST(CompareSets, SpeedUpsAreTheSetsOwnAndKeepTheClocksFloor) {
  for (const double noise : {0.0, 0.03}) {
    const ResultSet a = FormsSet(1, noise), b = FormsSet(2, noise);
    const SetComparison c = CompareSets(a, b);
    int speedUpRows = 0;
    for (const ResultSet* set : {&a, &b}) {
      const Glance glance = GlanceOf(*set);
      for (size_t i = 0; i < set->builds.size(); ++i) {
        const SetBuild& build = set->builds[i];
        const SetBuild* twin = ScalarTwin(*set, build);
        ASSERT_NE(twin, nullptr);
        if (twin == &build) continue;
        for (const char* figure : {"fire", "zoom"}) {
          const PairedRatio want = SpeedUpOf(*twin, build, figure);
          const GlanceSpeed& got = std::string(figure) == "fire" ? glance.builds[i].fireSpeed
                                                                 : glance.builds[i].zoomSpeed;
          SCOPED_TRACE(build.name + " " + figure + " noise " + std::to_string(noise));
          EXPECT_EQ(got.median, want.estimate);
          EXPECT_EQ(got.low, want.low);
          EXPECT_EQ(got.high, want.high);
          EXPECT_LT(got.low, got.median);  // never a zero-width interval
          EXPECT_GT(got.high, got.median);
          for (const ComparedRow& r : c.rows)
            if (r.speedUp && r.build == build.name && r.figure == std::string(figure) + " speed-up") {
              EXPECT_EQ(set == &a ? r.medianBefore : r.medianAfter, want.estimate);
              EXPECT_GT(r.standardError, 0);
              speedUpRows += set == &a;
            }
        }
      }
    }
    EXPECT_EQ(speedUpRows, 12);  // three forms, alone and presenting, Fire and Zoom
  }
}

}  // namespace

namespace {

// What differs between two sets' runs, as a comparison says it: the
// runner's own Xvfb by any number is one display, the CPU a set ran on is
// named, and a display of the user's own is told from the runner's.
TEST(ContextDifferences, NameWhatBearsOnTheFigures) {
  auto set = [](const std::string& display, const std::string& placement) {
    ResultSet s;
    s.context = {{"Display", display}, {"Placement", placement}, {"CPU", "Made-up CPU"}};
    return s;
  };
  struct Case {
    ResultSet before, after;
    std::vector<std::string> said;
  } const cases[] = {
      {set("Xvfb :0", "CPU 10, for Xvfb and every build"),
       set("Xvfb :1", "CPU 10, for Xvfb and every build"), {}},
      {set("Xvfb :0", "CPU 10, for Xvfb and every build"),
       set("Xvfb :1", "CPU 11, for Xvfb and every build"),
       {"placement: CPU 10, for Xvfb and every build -> CPU 11, for Xvfb and every build"}},
      {set("Xvfb :0", "CPU 2, for every build"), set("display :0", "CPU 2, for every build"),
       {"display: Xvfb -> display :0"}},
  };
  for (const Case& c : cases) EXPECT_EQ(ContextDifferences(c.before, c.after), c.said);
}

}  // namespace
