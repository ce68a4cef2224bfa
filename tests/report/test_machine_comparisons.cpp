// The speed-ups compared across machines, on seeded sets of the machine
// model: which set of each machine is compared, what a machine without
// speed-ups says instead of rows, the forms only one side has, the text
// fitted to the terminal, and the page's section with its chart.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "comparison_text.h"
#include "glance.h"
#include "html_page.h"
#include "page_of.h"
#include "machine_comparisons.h"
#include "machine_groups.h"
#include "machines_text.h"
#include "page_charts.h"
#include "report_tables.h"
#include "simulated_sets.h"
#include "terminal_width.h"
#include "text.h"

namespace {

// A machine's set: the model's runs under its own label, id, CPU and time.
ResultSet Machine(const std::string& label, unsigned seed, int rounds = 10,
                  const std::vector<SimulatedBuild>& builds = EightBuilds()) {
  std::mt19937_64 random(seed);
  ResultSet s = SimulatedSet(random, rounds, MachineModel(), builds);
  s.label = label;
  s.machineId = "id-" + label;
  s.cpuModel = label + " CPU";
  s.startTime = Format("2026-12-%02uT10:00:00Z", 1 + seed % 28);
  s.file = "/results/" + label + ".json";
  s.context = {{"CPU", s.cpuModel}, {"Compiler", "GNU 12.2.0"}, {"Display", "Xvfb :1"}};
  return s;
}

// `set` on another processor: every time 1.5 times longer, and SSE2's Fire
// (emberlux-sse2) `more` times faster than that in every round.
ResultSet Elsewhere(const ResultSet& set, const std::string& label, double more) {
  ResultSet s = Scaled(set, 1.5);
  s.label = label;
  s.machineId = "id-" + label;
  s.cpuModel = label + " CPU";
  s.context = {{"CPU", s.cpuModel}, {"Compiler", "GNU 14.2.0"}, {"Display", "Xvfb :1"}};
  s.file = "/results/" + label + ".json";
  for (SetBuild& b : s.builds)
    if (b.name == "emberlux-sse2")
      for (RunFigures& r : b.runs) {
        r.fire = std::round(r.fire / more * 100) / 100;
        r.fireNs = std::round(r.fireNs / more);
      }
  return s;
}

// The builds with `kernel` taken out, or (refused) left with no runs.
ResultSet Without(ResultSet s, const std::string& kernel, bool refused = false) {
  std::vector<SetBuild> kept;
  for (SetBuild& b : s.builds) {
    if (b.kernel != kernel) {
      kept.push_back(b);
    } else if (refused) {
      b.runs.clear();
      b.rounds.clear();
      b.refused = "AVX2";
      kept.push_back(b);
    }
  }
  s.builds = kept;
  return s;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  return lines;
}

std::string SectionOf(const std::string& text) {
  const size_t at = text.find(kMachinesHeading);
  return at == std::string::npos ? "" : text.substr(at);
}

TEST(AcrossMachines, OnlyTheFormThatBuysMoreIsCalledFirstAgainstTheOther) {
  const std::vector<ResultSet> sets = {Machine("desk", 1), Elsewhere(Machine("desk", 1), "laptop", 1.2)};
  const std::vector<MachineGroup> groups = GroupByMachine(sets);
  const MachinesCompared m = CompareMachines(groups, 0.05);
  ASSERT_EQ(m.first, &sets[0]);
  ASSERT_EQ(m.comparisons.size(), 1u);
  const MachineComparison& c = m.comparisons[0];
  EXPECT_EQ(c.set, &sets[1]);
  EXPECT_EQ(c.speedUps.before, &sets[0]);
  EXPECT_EQ(c.speedUps.after, &sets[1]);
  // Six forms' Fire and Zoom speed-ups: no row of times, whatever they did.
  ASSERT_EQ(c.speedUps.rows.size(), 12u);
  for (const ComparedRow& r : c.speedUps.rows) {
    EXPECT_TRUE(r.speedUp) << r.build << " " << r.figure;
    const bool sse2Fire = r.build == "emberlux-sse2" && r.figure == "fire speed-up";
    EXPECT_EQ(r.called, sse2Fire) << r.build << " " << r.figure << ": " << Verdict(r);
    if (sse2Fire) {
      EXPECT_NEAR(r.ratio, 1.2, 0.03);
      EXPECT_EQ(Verdict(r).rfind("buys more by ", 0), 0u) << Verdict(r);
    }
  }
  const std::string glance = MachinesShort(m, 80);
  EXPECT_NE(glance.find(SetName("laptop", sets[1].startTime) + " against " +
                        SetName("desk", sets[0].startTime)),
            std::string::npos)
      << glance;
  EXPECT_NE(glance.find("What differs: CPU: desk CPU -> laptop CPU; compiler: GNU 12.2.0 -> GNU "
                        "14.2.0."),
            std::string::npos)
      << glance;
  // The called row, and the rows that cannot tell, each on a row of its own.
  EXPECT_NE(glance.find("\nsse2   fire speed-up  1.20 ("), std::string::npos) << glance;
  EXPECT_NE(glance.find("    cannot tell: "), std::string::npos) << glance;
}

// Each machine's latest complete set; a machine with none is named and left
// out, and the first machine with one is what the others are compared with.
TEST(AcrossMachines, EachMachinesLatestCompleteSetAgainstTheFirstMachines) {
  std::vector<ResultSet> sets = {Machine("pi", 3),   Machine("desk", 4),   Machine("desk", 5),
                                 Machine("laptop", 6), Machine("laptop", 7)};
  sets[0].complete = false;  // pi: stopped
  sets[0].roundsDone = 2;
  sets[0].roundsPlanned = 5;
  sets[4].complete = false;  // laptop's latest: stopped, so its earlier one
  const std::vector<MachineGroup> groups = GroupByMachine(sets);
  const MachinesCompared m = CompareMachines(groups, 0.05);
  EXPECT_EQ(m.first, &sets[2]);
  ASSERT_EQ(m.comparisons.size(), 1u);
  EXPECT_EQ(m.comparisons[0].set, &sets[3]);
  ASSERT_EQ(m.leftOut.size(), 1u);
  EXPECT_EQ(m.leftOut[0], &groups[0]);
  EXPECT_EQ(LeftOutLine(*m.leftOut[0]), groups[0].heading + ": no complete set (its latest stopped after 2 of "
                                              "5 rounds), so it is not compared across machines.");
  // One machine: nothing across machines, in no output.
  const std::vector<ResultSet> one = {Machine("desk", 4), Machine("desk", 5)};
  const std::vector<MachineGroup> alone = GroupByMachine(one);
  const MachinesCompared none = CompareMachines(alone, 0.05);
  EXPECT_EQ(none.first, nullptr);
  EXPECT_EQ(SectionOf(FormatReportShort(ViewOf(one), 80)), "");
  EXPECT_EQ(PageOf(one, {}, true).find("id=\"machines\""), std::string::npos);
}

// A machine with no speed-ups, on either side, says so instead of rows; so
// does a pair whose forms have nothing in common.
TEST(AcrossMachines, WithoutSpeedUpsItSaysSoInsteadOfRows) {
  const ResultSet desk = Machine("desk", 8);
  std::vector<SimulatedBuild> arm = {{"emberlux-scalar", "scalar", false, 900, 1140, 0, 170},
                                     {"emberlux-neon", "neon", false, 190, 70, 0, 170}};
  struct Case {
    const char* what;
    ResultSet first, other;
    std::string says;
    SpeedUpsLack firstLack;  // recorded once with the first machine
  } const cases[] = {
      {"no scalar build on the other", desk, Without(Machine("pi", 9), "scalar"),
       "has no speed-ups: no scalar build ran there", SpeedUpsLack::kNone},
      {"no scalar build on the first", Without(desk, "scalar"), Machine("pi", 9),
       "has no speed-ups: no scalar build ran there, and a speed-up is over the scalar build "
       "alike. Nothing to compare it with.", SpeedUpsLack::kNoScalar},
      {"scalar alone on the other", desk, Without(Without(Without(Machine("pi", 9), "mmx"), "sse2"), "avx2"),
       "has no speed-ups: no form but scalar ran there.", SpeedUpsLack::kNone},
      {"no form in common", desk, Machine("arm", 10, 10, arm),
       "No form has a speed-up on both machines: nothing to compare.", SpeedUpsLack::kNone},
  };
  for (const Case& k : cases) {
    const std::vector<ResultSet> sets = {k.first, k.other};
    const std::vector<MachineGroup> groups = GroupByMachine(sets);
    const MachinesCompared m = CompareMachines(groups, 0.05);
    ASSERT_EQ(m.comparisons.size(), 1u) << k.what;
    const MachineComparison& c = m.comparisons[0];
    EXPECT_TRUE(c.speedUps.rows.empty()) << k.what;
    EXPECT_EQ(m.firstLack, k.firstLack) << k.what;
    const std::string noRows = NoRowsLine(c, *m.first);
    EXPECT_NE(noRows.find(k.says), std::string::npos) << k.what << ": " << noRows;
    const std::string glance = MachinesShort(m, 80);
    EXPECT_NE(Wrap(noRows, 80), "");
    EXPECT_NE(glance.find(Wrap(noRows, 80)), std::string::npos) << k.what << "\n" << glance;
    EXPECT_EQ(glance.find("Rows:"), std::string::npos) << k.what << "\n" << glance;
    const std::string page = PageOf(sets, {}, true);
    EXPECT_NE(page.find(noRows.substr(0, 20)), std::string::npos) << k.what;
  }
}

// A form that one machine has a speed-up of and the other has not (its build
// refused there) is named on the side that has it, not compared.
TEST(AcrossMachines, AFormOnOneSideOnlyIsNamed) {
  const std::vector<ResultSet> sets = {Machine("desk", 11),
                                       Without(Machine("pi", 12), "avx2", true)};
  const std::vector<MachineGroup> groups = GroupByMachine(sets);
  const MachinesCompared m = CompareMachines(groups, 0.05);
  ASSERT_EQ(m.comparisons.size(), 1u);
  const MachineComparison& c = m.comparisons[0];
  EXPECT_EQ(c.speedUps.rows.size(), 8u);
  EXPECT_EQ(c.firstOnly,
            (std::vector<std::string>{"emberlux-avx2 (classic)", "emberlux-avx2-flip (classic)"}));
  EXPECT_TRUE(c.speedUps.unmatched.empty());
  const std::string glance = MachinesShort(m, 80);
  EXPECT_NE(glance.find("emberlux-avx2 (classic): a speed-up on desk only, not compared"),
            std::string::npos)
      << glance;
  // The other way round, the form is the other machine's own.
  const std::vector<ResultSet> turned = {sets[1], sets[0]};
  const std::vector<MachineGroup> turnedGroups = GroupByMachine(turned);
  const MachinesCompared t = CompareMachines(turnedGroups, 0.05);
  EXPECT_EQ(t.comparisons[0].speedUps.unmatched,
            (std::vector<std::string>{"emberlux-avx2 (classic)", "emberlux-avx2-flip (classic)"}));
  EXPECT_TRUE(t.comparisons[0].firstOnly.empty());
}

// At 80 columns and at 64, no line of the report is longer, long labels and
// all, and the section comes after the comparisons of each machine's sets.
TEST(AcrossMachines, TheTextFitsTheTerminal) {
  const std::string longLabel = "the build machine in the lab downstairs, by the window";
  std::vector<ResultSet> sets = {Machine("desk", 13), Machine("desk", 14),
                                 Elsewhere(Machine("desk", 14), longLabel, 1.25)};
  sets[1].machineId = sets[0].machineId;
  const ReportView report = ViewOf(sets);
  for (const int width : {80, 64}) {
    const std::string text = FormatReportShort(report, width);
    for (const std::string& line : Lines(text))
      EXPECT_LE(DisplayWidth(line), size_t(width)) << width << ": " << line;
    const size_t across = text.find("== " + std::string(kMachinesHeading) + " ==");
    ASSERT_NE(across, std::string::npos) << text;
    EXPECT_LT(text.find(" against "), across);  // desk's own comparison first
    EXPECT_NE(text.find("buys more by", across), std::string::npos) << text;
  }
}

// The page answers the question of two machines on its first screen: before
// the first machine's glance, each machine against the first with its
// verdicts counted and the rows called, in their words.
TEST(AcrossMachines, ThePageSaysTheVerdictsBeforeTheMachinesGlances) {
  const std::vector<ResultSet> sets = {Machine("desk", 15), Elsewhere(Machine("desk", 15), "laptop", 1.2)};
  const std::vector<MachineGroup> groups = GroupByMachine(sets);
  const MachinesCompared m = CompareMachines(groups, 0.05);
  const std::string page = PageOf(sets, {}, true);
  const std::string top = page.substr(0, page.find("<section class=\"machine\">"));
  const ComparedRow* sse2 = nullptr;
  for (const ComparedRow& r : m.comparisons[0].speedUps.rows)
    if (r.build == "emberlux-sse2" && r.figure == "fire speed-up") sse2 = &r;
  ASSERT_NE(sse2, nullptr);
  ASSERT_TRUE(sse2->called);
  EXPECT_NE(top.find("laptop against desk: " + VerdictCounts(m.comparisons[0].speedUps)),
            std::string::npos)
      << top;
  EXPECT_NE(top.find("<span class=\"more\">sse2 classic fire speed-up " + Verdict(*sse2)),
            std::string::npos)
      << top;
  // One machine: nothing to say there.
  const std::vector<ResultSet> one = {Machine("desk", 15)};
  const std::vector<MachineGroup> alone = GroupByMachine(one);
  const MachinesCompared none = CompareMachines(alone, 0.05);
  EXPECT_EQ(PageOf(one, {}, true).find("Across machines"), std::string::npos);
}

// The page: a section of its own after the comparisons, linked from the
// contents, with the comparisons' chart (a dot a row on a log axis around 1,
// coloured by its verdict: a form that buys more, not "slower") and every row.
TEST(AcrossMachines, ThePageHasASectionOfItsOwn) {
  const std::vector<ResultSet> sets = {Machine("desk", 15), Elsewhere(Machine("desk", 15), "laptop", 1.2)};
  const std::vector<MachineGroup> groups = GroupByMachine(sets);
  const MachinesCompared m = CompareMachines(groups, 0.05);
  const std::string page = PageOf(sets, {}, true);
  EXPECT_NE(page.find("<a href=\"#machines\">"), std::string::npos);
  const size_t at = page.find("<section id=\"machines\">");
  ASSERT_NE(at, std::string::npos);
  EXPECT_GT(at, page.find("<section id=\"comparisons\">"));
  const std::string section = page.substr(at, page.find("</section>", at) - at);
  EXPECT_NE(section.find("<h2>Speed-ups across machines</h2>"), std::string::npos);
  EXPECT_NE(section.find("<title>Each form&#39;s speed-up on laptop over that on desk"),
            std::string::npos)
      << section;
  const ComparedRow* sse2 = nullptr;
  for (const ComparedRow& r : m.comparisons[0].speedUps.rows)
    if (r.build == "emberlux-sse2" && r.figure == "fire speed-up") sse2 = &r;
  ASSERT_NE(sse2, nullptr);
  EXPECT_STREQ(VerdictStyleOf(*sse2).kind, "more");
  EXPECT_NE(section.find(std::string("fill=\"") + VerdictStyleOf(*sse2).colour +
                         "\"><title>sse2, classic, fire speed-up: "),
            std::string::npos)
      << section;
  EXPECT_NE(section.find("<td class=\"more\">buys more by "), std::string::npos);
  size_t rows = 0;
  for (size_t k = 0; (k = section.find("<tr><td>", k)) != std::string::npos; ++k) ++rows;
  EXPECT_EQ(rows, 12u);
  // Its key names no verdict of times.
  EXPECT_EQ(section.find(">slower "), std::string::npos);
  EXPECT_EQ(section.find(">faster "), std::string::npos);
}

// More machines than a screen holds: a line each, the one with a form that
// differs with its rows, and no chart.
TEST(AcrossMachines, ManyMachinesOnThePageAreALineEach) {
  std::vector<ResultSet> sets = {Machine("m0", 20)};
  for (unsigned i = 1; i < 12; ++i)
    sets.push_back(i == 5 ? Elsewhere(Machine("m0", 20), "m5", 1.3) : Machine(Format("m%u", i), 20 + i));
  const std::vector<MachineGroup> groups = GroupByMachine(sets);
  const MachinesCompared m = CompareMachines(groups, 0.05);
  ASSERT_EQ(m.comparisons.size(), 11u);
  const std::string page = PageOf(sets, {}, true);
  const size_t at = page.find("<section id=\"machines\">");
  ASSERT_NE(at, std::string::npos);
  const std::string section = page.substr(at, page.find("</section>", at) - at);
  EXPECT_EQ(section.find("<svg"), std::string::npos);
  int called = 0;  // comparisons with a row called
  for (const MachineComparison& c : m.comparisons) {
    bool any = false;
    for (const ComparedRow& r : c.speedUps.rows) any |= r.called;
    called += any;
    EXPECT_NE(section.find("<p>" + SetName(c.set->label, c.set->startTime) + ": "),
              std::string::npos)
        << c.set->label;
  }
  EXPECT_GE(called, 1);
  EXPECT_NE(section.find(Format("11 machines against the first, %d with a form that differs",
                                called)),
            std::string::npos)
      << section;
  EXPECT_NE(section.find("<td class=\"more\">buys more by "), std::string::npos);
}

}  // namespace

namespace {

// Sets of one round each: no row is tested, and no output says how rows
// were tested over none of them.
TEST(AcrossMachines, NoRowTestedNoVerdictsLine) {
  const std::vector<ResultSet> sets = {Machine("desk", 31, 1),
                                       Elsewhere(Machine("desk", 31, 1), "lab", 1.3)};
  const ReportView report = ViewOf(sets);
  ASSERT_EQ(report.machines.comparisons.size(), 1u);
  ASSERT_EQ(report.machines.comparisons[0].noRows, WhyNoRows::kHasRows);
  EXPECT_EQ(report.machines.comparisons[0].speedUps.speedUpFamily, 0);
  const std::string outputs[] = {FormatReportShort(report, 80), FormatReportText(report),
                                 FormatReportMarkdown(report)};
  for (const std::string& text : outputs) {
    const std::string across = SectionOf(text);
    EXPECT_NE(across.find("lab"), std::string::npos) << text;
    EXPECT_EQ(across.find("verdict: "), std::string::npos) << across;
  }
  const std::string page = PageOf(sets, {}, true);
  const size_t section = page.find("<section id=\"machines\">");
  ASSERT_NE(section, std::string::npos);
  EXPECT_EQ(page.find("Verdict: ", section), std::string::npos) << page.substr(section);
}

}  // namespace
