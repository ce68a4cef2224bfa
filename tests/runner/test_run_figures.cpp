// The runner's outputs of made-up runs in a set: what presenting costs and
// the noise marks in the full table, the rounds' order, which column of the
// table holds which figure, the chart, the glance and the plan's notes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "build_names.h"
#include "build_speed_ups.h"
#include "known_builds.h"
#include "run_spread.h"
#include "run_seconds.h"
#include "text.h"
#include "run_notes.h"
#include "runs_markdown.h"
#include "wide_table.h"
#include "round_order.h"
#include "simulated_sets.h"
#include "runs_glance.h"
#include "result_reader.h"
#include "results_json.h"
#include "set_glance.h"
#include "set_runs.h"
#include "stage_chart.h"
#include "markdown_tables.h"
#include "processor_has.h"
#include "made_up_sets.h"
#include "standin_builds.h"

namespace {

// Results of made-up runs: fire, zoom and blit seconds of each run.
// The builds these figures are made up for, whatever the processor's set:
// "emberlux-sse2-flip" is the SSE2 kernel, presenting.
BuildInfo Info(const std::string& name) {
  static std::deque<std::string> names;  // BuildInfo points into these
  const bool flip = name.size() > 5 && name.compare(name.size() - 5, 5, "-flip") == 0;
  names.push_back(name);
  const char* full = names.back().c_str();
  const std::string kernel = ShortBuildName(name);
  names.push_back(kernel.substr(0, kernel.size() - (flip ? 5 : 0)));
  return BuildInfo{full, names.back().c_str(), flip, 70, false, "-"};
}

// What presenting costs: the presenting build's run and Blit less its
// twin's of the same kernel, round by round; the table says so.
TEST(PresentingCost, PerRoundOverTheTwin) {
  const double drift[] = {1.0, 1.2, 0.8, 1.1, 0.9};
  std::vector<std::vector<double>> twin, flip;
  for (double d : drift) {
    twin.push_back({0.40 * d, 0.10 * d, 0.0});
    flip.push_back({0.40 * d, 0.10 * d, 3.00 * d});
  }
  const ResultSet set =
      SetOf({Result("emberlux-mmx", twin), Result("emberlux-mmx-flip", flip)}, 5);
  const PairedDifference run = PresentingCost(set, set.builds[1], "run"),
                         blit = PresentingCost(set, set.builds[1], "blit");
  EXPECT_EQ(PresentingCost(set, set.builds[0], "run").rounds, 0);  // it does not present
  EXPECT_EQ(run.rounds, 5);
  EXPECT_NEAR(run.mean, 3.0, 1e-9);   // the Blit is all the run's difference
  EXPECT_NEAR(blit.mean, 3.0, 1e-9);
  EXPECT_LT(blit.low, 3.0);
  EXPECT_GT(blit.high, 3.0);
  const std::string table = FormatTable(set);
  EXPECT_NE(table.find("What presenting costs"), std::string::npos) << table;
  EXPECT_NE(table.find(Format("3000 (%.0f to %.0f)", run.low * 1000, run.high * 1000)),
            std::string::npos) << table;
}

// The noise mark tells the clock from the machine. On a quiet machine the
// short stages still vary by up to 15% from the millisecond clock alone
// (AVX2's Fire, 85 ms a run: about 11%), and none of it is marked; the note
// says that more runs help. On a machine whose speed drifts by 8% between
// rounds the marks are there, with the advice for a machine.
TEST(NoiseMark, TheClocksFloorIsNotTheMachines) {
  struct Case {
    const char* machine;
    double drift, jitter;
    double mostMarked, leastMarked;  // share of the sets with any mark, bounds
  } const cases[] = {{"quiet", 0.0, 0.003, 0.05, 0.0}, {"drifting", 0.08, 0.01, 1.0, 0.9}};
  for (const Case& k : cases) {
    std::mt19937_64 random(4242);
    MachineModel model = BusyMachine();  // printed figures: the clock's floor is theirs
    model.drift = k.drift;
    model.jitter = k.jitter;
    model.disturbedShare = 0;
    const int sets = 200;
    int marked = 0, clockBound = 0;
    for (int i = 0; i < sets; ++i) {
      const SetSummary summary = SummaryOf(Printed(SimulatedSet(random, 10, model, EarlierBuilds())));
      marked += summary.anyNoisy;
      clockBound += summary.anyClockBound;
    }
    printf("%s machine, 10 runs: a mark in %d of %d sets; figures varying over 3%% from the "
           "clock alone in %d\n",
           k.machine, marked, sets, clockBound);
    EXPECT_LE(marked, int(k.mostMarked * sets)) << k.machine;
    EXPECT_GE(marked, int(k.leastMarked * sets)) << k.machine;
    if (k.drift == 0) {
      EXPECT_EQ(clockBound, sets);  // AVX2's stages, every time
    }
  }
  // The advice under the table follows the cause.
  std::mt19937_64 random(5);
  MachineModel quiet = BusyMachine();
  quiet.drift = 0, quiet.jitter = 0.003, quiet.disturbedShare = 0;
  auto table = [](ResultSet set) {
    set.runContext = RunContext();
    set.runContext.runs = 10;
    DescribeFromContext(set);
    return FormatTable(set);
  };
  const std::string calm = table(Printed(SimulatedSet(random, 10, quiet, EarlierBuilds())));
  EXPECT_NE(calm.find("do so no more than the 1-ms clock"), std::string::npos) << calm;
  EXPECT_EQ(calm.find("quieter CPU"), std::string::npos) << calm;
  MachineModel drifting = quiet;
  drifting.drift = 0.15;
  const std::string busy = table(Printed(SimulatedSet(random, 10, drifting, EarlierBuilds())));
  EXPECT_NE(busy.find("(the machine's share)"), std::string::npos) << busy;
  EXPECT_NE(busy.find("no run was disturbed by steal or time off the CPU: try a quieter CPU"),
            std::string::npos) << busy;
}

// Each round's order is a shuffle of all the builds, the same for the same
// seed and round, and no build holds one place: over many rounds each of
// eight builds comes first about one time in eight.
TEST(RoundOrder, ShuffledPerRoundAndSeeded) {
  std::vector<int> first(8, 0);
  const int rounds = 4000;
  bool anyOtherSeedDiffers = false;
  for (int round = 1; round <= rounds; ++round) {
    const std::vector<int> order = RoundOrder(42, round, 8);
    EXPECT_EQ(order, RoundOrder(42, round, 8));
    std::vector<int> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    ++first[size_t(order[0])];
    anyOtherSeedDiffers |= RoundOrder(43, round, 8) != order;
  }
  EXPECT_TRUE(anyOtherSeedDiffers);
  for (int count : first) EXPECT_NEAR(count, rounds / 8, rounds / 8 / 5) << count;
}

// Three runs each of scalar and MMX, and a presenting build whose one run
// failed: the tables' fixture, summarised.
ResultSet ScalarMmxAndAFailure(const RunContext& context) {
  std::vector<SetBuild> builds = {
      Result("emberlux-scalar", {{0.81, 1.07, 0.01}, {0.83, 1.03, 0.02}, {0.85, 1.05, 0.03}}),
      Result("emberlux-mmx", {{0.41, 0.13, 0.00}, {0.39, 0.11, 0.00}, {0.40, 0.12, 0.00}}),
      Result("emberlux-sse2-flip", {}),
  };
  AddFailure(builds[2], "exit status 1");
  return SetOf(builds, context);
}

// The table read by column: each header's column holds that figure.
TEST(Table, EachColumnHoldsItsFigure) {
  RunContext context;
  context.runs = 3;
  context.display = "a made-up display";
  context.placement = "CPU 7, for every build";
  const std::vector<std::string> lines = Lines(FormatTable(ScalarMmxAndAFailure(context)));

  size_t header = 0;
  while (header < lines.size() && lines[header].rfind("build ", 0) != 0) ++header;
  ASSERT_LT(header + 4, lines.size());
  EXPECT_NE(lines[0].find("3 runs of each build, on a made-up display"), std::string::npos);
  EXPECT_EQ(lines[1], "Placement: CPU 7, for every build");
  // The cell under a header: the first word of `row` between the end of the
  // column before and the end of this header (figures are aligned right).
  auto cell = [&](const std::string& row, const std::string& name, size_t headerLine) {
    const std::string& head = lines[headerLine];
    const size_t end = head.find(name) + name.size();
    size_t previous = head.find_last_not_of(' ', head.find(name) - 1) + 1;
    std::stringstream words(row.substr(previous, end - previous));
    std::string first;
    words >> first;
    return first;
  };
  // Every figure of both builds' rows, read back under its header: the
  // medians in ms a run (run 1990 = 810 + 1070 + 10 + 100 of the middle run; fps
  // 10000 over each run, rounded, then the median), and the speeds over the
  // scalar build (0.83 / 0.40 and 1.05 / 0.12) with their 95% intervals, as
  // at a glance.
  struct Row {
    std::string line;
    std::vector<std::pair<std::string, std::string>> cells;  // header, figure
    std::string speeds;  // the two speed columns at the end of the row
  } const rows[] = {
      {lines[header + 2],
       {{"run ms", "1990"}, {"fps", "5025"}, {"fire ms", "830"}, {"zoom ms", "1050"},
        {"blit ms", "20"}, {"rest ms", "100"}},
       "             1.0x             1.0x"},
      {lines[header + 3],
       {{"run ms", "620"}, {"fps", "16129"}, {"fire ms", "400"}, {"zoom ms", "120"},
        {"blit ms", "0"}, {"rest ms", "100"}},
       "   2.1x (1.7-2.5)  8.8x (6.8-11.2)"},
  };
  for (const Row& r : rows) {
    for (const auto& c : r.cells) EXPECT_EQ(cell(r.line, c.first, header), c.second) << c.first << " in\n" << r.line;
    EXPECT_EQ(r.line.substr(r.line.size() - r.speeds.size()), r.speeds) << r.line;  // fire, then zoom
  }
  const std::string mmx = lines[header + 3], flip = lines[header + 4];
  // Deviation 0.01 over 0.12, no more than the clock gives a Zoom of 0.12 s
  // (about 9%): unmarked. The run's 3.2% over three runs could be a machine
  // share under 3%: unmarked too (the marks are NoiseMark's).
  EXPECT_NE(mmx.find(" 120   8%  "), std::string::npos) << mmx;
  EXPECT_NE(mmx.find(" 620   3%  "), std::string::npos) << mmx;
  EXPECT_NE(flip.find("failed"), std::string::npos) << flip;
  bool noisyLine = false, clockLine = false;
  size_t spreadHeader = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    noisyLine |= lines[i].rfind("*: the runs vary by over 3% more than the clock", 0) == 0;
    clockLine |= lines[i].rfind("unmarked figures that vary by over 3% do so no more than", 0) == 0;
    if (lines[i].rfind("Spread, min to max", 0) == 0) spreadHeader = i + 1;
  }
  EXPECT_FALSE(noisyLine);
  EXPECT_TRUE(clockLine);
  // The spread block, every range under its header: the speeds' bounds are
  // the 95% interval of the three per-round ratios (fire 0.81 / 0.41,
  // 0.83 / 0.39, 0.85 / 0.40), widened to what the clock allows: at 0.40 s
  // a run the Fire spreads by about 5% from the ticks alone.
  ASSERT_GT(spreadHeader, 0u);
  ASSERT_LT(spreadHeader + 2, lines.size());
  const Row spreadRows[] = {
      {lines[spreadHeader + 1],
       {{"run ms", "1980-2030"}, {"fps", "4926-5051"}, {"fire ms", "810-850"},
        {"zoom ms", "1030-1070"}, {"blit ms", "10-30"}, {"fire speed", "1.0-1.0x"},
        {"zoom speed", "1.0-1.0x"}},
       ""},
      {lines[spreadHeader + 2],
       {{"run ms", "600-640"}, {"fps", "15625-16667"}, {"fire ms", "390-410"},
        {"zoom ms", "110-130"}, {"blit ms", "0-0"}, {"fire speed", "1.7-2.5x"},
        {"zoom speed", "6.8-11.2x"}},
       ""},
  };
  // A range has no blank in it and ends where its header ends.
  auto range = [&](const std::string& row, const std::string& name) {
    const std::string& head = lines[spreadHeader];
    const size_t end = head.find(name) + name.size();
    if (end > row.size()) return std::string();
    const size_t start = row.rfind(' ', end - 1) + 1;
    return row.substr(start, end - start);
  };
  for (const Row& r : spreadRows)
    for (const auto& c : r.cells)
      EXPECT_EQ(range(r.line, c.first), c.second) << c.first << " in\n" << r.line;
}

// The Markdown file's tables as a renderer reads them: every row, the
// delimiter row under the header too, as wide as the header.
TEST(Table, MarkdownRowsAsWideAsTheirHeader) {
  RunContext context;
  context.runs = 3;
  context.display = "a made-up | display";
  const std::string markdown = FormatMarkdown(ScalarMmxAndAFailure(context));
  const std::vector<MarkdownTableShape> tables = MarkdownTables(markdown);
  ASSERT_EQ(tables.size(), 2u) << markdown;  // the figures and their spread
  for (const MarkdownTableShape& t : tables) {
    EXPECT_GE(t.lines.size(), 4u) << t.lines[0];  // a head, a delimiter row and the builds
    EXPECT_EQ(MarkdownShapeFault(t), "") << markdown;
  }
  EXPECT_EQ(tables[0].cells[0], 13u) << tables[0].lines[0];  // with the note column
}

// The runner's chart read back: a file of its own, each bar's title naming
// its build, stage and median, and its length in proportion to that median,
// the same scale for all.
TEST(Chart, EachBarShowsItsStage) {
  const std::string svg = StageChartFile(SetOf({
      Result("emberlux-scalar", {{0.81, 1.07, 0.01}, {0.83, 1.03, 0.02}, {0.85, 1.05, 0.03}}),
      Result("emberlux-sse2-flip", {{0.20, 0.06, 3.10}, {0.21, 0.07, 3.30}, {0.19, 0.05, 3.20}}),
  }));
  EXPECT_EQ(svg.rfind("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"", 0), 0u) << svg;
  EXPECT_NE(svg.find("<style>"), std::string::npos) << "styled inside itself";
  EXPECT_EQ(svg.substr(svg.size() - 7), "</svg>\n");
  const struct {
    std::string title;
    double seconds;
  } bars[] = {
      {"scalar, Fire: median 0.83 s of 3 runs", 0.83},
      {"scalar, Zoom: median 1.05 s of 3 runs", 1.05},
      {"scalar, Blit: median 0.02 s of 3 runs", 0.02},
      {"sse2-flip, Fire: median 0.20 s of 3 runs", 0.20},
      {"sse2-flip, Zoom: median 0.06 s of 3 runs", 0.06},
      {"sse2-flip, Blit: median 3.20 s of 3 runs", 3.20},
  };
  // The length of the bar whose title this is.
  auto length = [&](const std::string& title) {
    const size_t at = svg.find("<title>" + title + "</title>");
    if (at == std::string::npos) return -1.0;
    return atof(svg.c_str() + svg.find("width=\"", svg.rfind("<rect ", at)) + 7);
  };
  const double scale = length(bars[5].title) / bars[5].seconds;  // units per second
  ASSERT_GT(scale, 0) << svg;
  for (const auto& bar : bars) {
    SCOPED_TRACE(bar.title);
    const double l = length(bar.title);
    ASSERT_GE(l, 0) << "no such bar in\n" << svg;
    EXPECT_NEAR(l, std::max(0.5, bar.seconds * scale), 0.06);  // lengths carry one decimal
  }
}

}  // namespace

// The text helpers every message goes through: Format is not cut at any
// buffer's size, and OneLine quotes a program's output on one short line.
TEST(Text, FormatAndOneLine) {
  const std::string long5000(5000, 'x');
  EXPECT_EQ(Format("[%s] %d", long5000.c_str(), 7), "[" + long5000 + "] 7");
  EXPECT_EQ(Format("%s", ""), "");
  struct Case {
    std::string text;
    size_t limit;
    std::string line;
  } const cases[] = {
      {"one\ntwo\n", 200, "one | two"},
      {"\x1b[31mred\x1b[0m", 200, "red"},  // escape sequences dropped whole
      {"abcdefghij", 6, "abc..."},
      {"", 200, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(OneLine(c.text, c.limit), c.line) << c.text;
  EXPECT_EQ(UpperCase("avx2"), "AVX2");
}

namespace {

// The runner's glance and the report's glance of the runner's results file
// read back: the same builds' rows and the same headline, with five runs a
// side and with three.
TEST(Glance, TheRunnerAndTheReportAgree) {
  for (const int runs : {5, 3}) {
    std::vector<std::vector<double>> base, form, flipBase, flip;
    for (int r = 0; r < runs; ++r) {
      base.push_back({0.90 + 0.01 * r, 1.10 - 0.02 * r, 0.0});
      form.push_back({0.18 + 0.003 * (r % 3), 0.07 + 0.001 * r, 0.0});
      flipBase.push_back({0.95 + 0.02 * (r % 2), 1.12, 3.3 + 0.01 * r});
      flip.push_back({0.20 - 0.004 * r, 0.08, 3.2 + 0.02 * r});
    }
    RunContext context;
    context.runs = runs;
    context.display = "Xvfb :9";
    const ResultSet ran = SetOf({Result("emberlux-scalar", base), Result("emberlux-sse2", form),
                                 Result("emberlux-scalar-flip", flipBase),
                                 Result("emberlux-sse2-flip", flip)},
                                context);
    const Glance runner = GlanceOfRuns(ran);
    ResultSet set;
    std::string error;
    ASSERT_TRUE(ParseResults(FormatJson(ran), "r.json", set, error)) << error;
    const Glance report = GlanceOf(set);
    EXPECT_EQ(HeadlineLines(runner), HeadlineLines(report)) << runs << " runs";
    ASSERT_EQ(runner.builds.size(), report.builds.size());
    for (size_t i = 0; i < runner.builds.size(); ++i) {
      const GlanceBuild &a = runner.builds[i], &b = report.builds[i];
      EXPECT_EQ(a.name, b.name);
      // The rest as the full table has it: rounded as its two figures are.
      EXPECT_EQ(a.rest.median, SpreadOf(ran.builds[i], "rest").median) << a.name;
      EXPECT_EQ(b.rest.median, SpreadOf(ran.builds[i], "rest").median) << a.name;
      for (auto [x, y] : {std::pair{a.run.median, b.run.median}, {a.fire.median, b.fire.median},
                          {a.zoom.median, b.zoom.median}, {a.blit.median, b.blit.median},
                          {a.fireSpeed.median, b.fireSpeed.median},
                          {a.fireSpeed.low, b.fireSpeed.low}, {a.fireSpeed.high, b.fireSpeed.high},
                          {a.zoomSpeed.low, b.zoomSpeed.low}, {a.zoomSpeed.high, b.zoomSpeed.high}})
        EXPECT_NEAR(x, y, 1e-9) << a.name << " at " << runs << " runs";
      EXPECT_EQ(a.fireSpeed.interval, b.fireSpeed.interval) << a.name;
    }
  }
}

// The glance's note on --wide says only what the full table shows for these
// runs: how much the runs vary, the speed-ups' bounds and the machine's part
// from two runs on; with one run none of them, the machine's part only for a
// run it disturbed. The note on the columns says no median or mean of one run.
TEST(Glance, ItsNotesSpeakOfWhatTheViewsShowForTheRuns) {
  struct Case {
    int runs;
    bool disturbed;
    const char* wideNote;
  };
  const Case cases[] = {
      {1, false, "--wide: the full table, with each build's kernel, fire sources and frames a "
                 "second."},
      {1, true, "--wide: the full table, with each build's kernel, fire sources and frames a "
                "second, and the machine's part in each build's run."},
      {2, false, "--wide: every figure with how much its runs vary, the speed-ups' bounds and the "
                 "machine's part in each build's runs."},
      {3, false, "--wide: every figure with how much its runs vary, the speed-ups' bounds and the "
                 "machine's part in each build's runs."},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.runs) + (k.disturbed ? " runs, one disturbed" : " runs"));
    std::vector<std::vector<double>> base, form;
    for (int r = 0; r < k.runs; ++r) {
      base.push_back({0.90 + 0.01 * r, 1.10 - 0.02 * r, 0.0});
      form.push_back({0.18 + 0.003 * r, 0.07 + 0.001 * r, 0.0});
    }
    std::vector<SetBuild> builds = {Result("emberlux-scalar", base),
                                    Result("emberlux-sse2", form)};
    for (SetBuild& b : builds)
      for (const RunFigures& run : b.runs) {
        RunMeasures m;
        m.wallSeconds = run.execution + 0.01;
        m.cpuSeconds = run.execution;
        m.stealSeconds = k.disturbed && &b == &builds[1] ? 0.2 * run.execution : 0;
        m.involuntarySwitches = 3;
        b.measures.push_back(m);
      }
    for (SetBuild& b : builds)
      for (size_t r = 0; r < b.runs.size(); ++r) b.disturbed[r] = Disturbance(b.measures[r]);
    const ResultSet set = SetOf(builds, k.runs);
    const Glance g = GlanceOfRuns(set);
    ASSERT_FALSE(g.notes.empty());
    EXPECT_EQ(g.notes.back(), k.wideNote);
    // Each thing the note names, the full table has.
    const std::string wide = FormatTable(set);
    const bool vary = g.notes.back().find("how much its runs vary") != std::string::npos;
    EXPECT_EQ(vary, wide.find("Spread, min to max") != std::string::npos ||
                        wide.find("standard deviation / mean") != std::string::npos)
        << wide;
    EXPECT_EQ(g.notes.back().find("machine's part") != std::string::npos,
              wide.find("The machine during the runs") != std::string::npos)
        << wide;
    const std::string text = FormatGlance(set, 80);
    EXPECT_EQ(text.find("the median of the runs") == std::string::npos, k.runs == 1) << text;
    EXPECT_EQ(text.find("per-round ratios") == std::string::npos, k.runs == 1) << text;
  }
}

// The machine's part, summed up once in the set's summary: the glance says
// it in one line, the full table a row a build, with the same counts.
TEST(Glance, TheMachinesPartIsTheSameInTheGlanceAndTheTable) {
  struct Run {
    double cpu, server, steal;
    long switches;
    int retries;
  };
  auto build = [](const char* name, const std::vector<Run>& runs) {
    SetBuild b = Result(name, {});
    for (const Run& r : runs) {
      RunFigures f;
      f.fire = 0.1, f.zoom = 0.05, f.stageSeconds = 0.15, f.execution = 0.9;
      f.framesPerSecond = 11111;
      RunMeasures m;
      m.wallSeconds = 1.0, m.cpuSeconds = r.cpu, m.serverCpuSeconds = r.server;
      m.stealSeconds = r.steal, m.involuntarySwitches = r.switches, m.presents = b.presents;
      m.retries = r.retries;
      AddRun(b, f, int(b.runs.size()) + 1, m);
    }
    return b;
  };
  // Scalar's second run 40% off the CPU, its third 5% stolen after two tries.
  const ResultSet set = SetOf(
      {build("emberlux-scalar", {{0.95, -1, 0, 5, 0}, {0.60, -1, 0, 9, 0}, {0.97, -1, 0.05, 7, 2}}),
       build("emberlux-sse2-flip", {{0.50, 0.45, 0, 3, 0}, {0.50, 0.46, 0, 4, 0},
                                    {0.50, 0.44, 0, 6, 0}})},
      3);
  const Glance g = GlanceOfRuns(set);
  EXPECT_NE(std::find(g.notes.begin(), g.notes.end(),
                      "The machine: 2 of 6 runs were disturbed (steal, or time off the CPU); "
                      "--retry N runs such a run again; 2 runs made again."),
            g.notes.end());
  const std::string wide = FormatTable(set);
  const size_t block = wide.find("The machine during the runs");
  ASSERT_NE(block, std::string::npos) << wide;
  std::vector<std::vector<std::string>> rows;
  for (const std::string& line : Lines(wide.substr(block))) {
    std::istringstream in(line);
    std::vector<std::string> words{std::istream_iterator<std::string>(in), {}};
    if (!words.empty() && words[0].rfind("emberlux-", 0) == 0) rows.push_back(words);
  }
  const std::vector<std::vector<std::string>> want = {
      {"emberlux-scalar", "0.95", "-", "7", "40%", "5%", "2", "of", "3", "2"},
      {"emberlux-sse2-flip", "0.50", "0.45", "4", "6%", "0%", "0", "of", "3", "0"}};
  EXPECT_EQ(rows, want) << wide;
}

// The glance marks the figures the full table marks: each one whose runs
// vary by more than the clock's floor and the machine's share allow.
TEST(Glance, MarksTheFiguresTheTableMarks) {
  std::vector<std::vector<double>> noisy, quiet;
  for (int r = 0; r < 5; ++r) {
    noisy.push_back({0.90 * (1 + 0.3 * (r % 2)), 1.10, 0.0});  // Fire by 30% up and down
    quiet.push_back({0.20, 0.07, 0.0});
  }
  const ResultSet set =
      SetOf({Result("emberlux-scalar", noisy), Result("emberlux-sse2", quiet)}, 5);
  ASSERT_TRUE(SpreadOf(set.builds[0], "fire").Noisy());
  ASSERT_FALSE(SpreadOf(set.builds[1], "fire").Noisy());
  const Glance g = GlanceOfRuns(set);
  for (size_t i = 0; i < set.builds.size(); ++i) {
    const SetBuild& b = set.builds[i];
    const GlanceBuild& shown = g.builds[i];
    EXPECT_EQ(shown.run.noisy, SpreadOf(b, "run").Noisy()) << b.name;
    EXPECT_EQ(shown.fire.noisy, SpreadOf(b, "fire").Noisy()) << b.name;
    EXPECT_EQ(shown.zoom.noisy, SpreadOf(b, "zoom").Noisy()) << b.name;
    EXPECT_EQ(shown.blit.noisy, SpreadOf(b, "blit").Noisy()) << b.name;
    EXPECT_EQ(shown.rest.noisy, SpreadOf(b, "rest").Noisy()) << b.name;
  }
  const std::string text = GlanceText(g, 80);
  EXPECT_NE(text.find(Format("%.0f*", SpreadOf(set.builds[0], "fire").median * 1000)),
            std::string::npos) << text;
}

// A build that did not run is refused when the processor lacks what it needs
// (a made-up need that no processor offers), failed when its runs failed,
// and not run when the runner was stopped before its turn.
TEST(Glance, RefusedByTheProcessorOrFailed) {
  std::vector<SetBuild> builds = {Result("emberlux-scalar", {{0.9, 1.1, 0}}),
                                  Result("emberlux-sse2", {}), Result("emberlux-avx2", {}),
                                  Result("emberlux-mmx", {})};
  AddFailure(builds[1], "exit status 1");
  BuildInfo avx2 = Info("emberlux-avx2"), sse2 = Info("emberlux-sse2");
  avx2.needs = "none-such";
  EXPECT_EQ(RefusedFor(sse2, false), "");
  EXPECT_EQ(RefusedFor(avx2, true), "");  // it ran: nothing was lacking
  EXPECT_EQ(RefusedFor(avx2, false), "NONE-SUCH");
  builds[2].refused = RefusedFor(avx2, false);
  const Glance g = GlanceOfRuns(SetOf(builds, 1));
  EXPECT_EQ(CaveatWords(g.builds[1], g), "failed");
  EXPECT_EQ(CaveatWords(g.builds[2], g), "refused");
  EXPECT_EQ(CaveatWords(g.builds[3], g), "not run");
  const std::string notes = GlanceText(g, 100);
  EXPECT_NE(notes.find("failed: every run of sse2 failed"), std::string::npos) << notes;
  EXPECT_NE(notes.find("not run: the runner was stopped before mmx ran"), std::string::npos)
      << notes;
  EXPECT_EQ(notes.find("every run of mmx"), std::string::npos) << notes;
  // A build whose need the processor offers, failed, is failed: AVX2, on an
  // x86 processor whose /proc/cpuinfo lists it (under an emulator of another
  // processor the file is the host's, so the processor is asked as well).
  if (!ProcessorHas("avx2"))
    GTEST_SKIP() << "this processor has no AVX2 (an x86 one whose /proc/cpuinfo lists it), so "
                    "no need it offers to try";
  avx2.needs = "avx2";
  EXPECT_EQ(RefusedFor(avx2, false), "");
}

}  // namespace

// A plan's figures that did not get there: the full table names each on a
// line of its own; the glance, one paragraph, names two one after the other,
// and of more, how many, the nearest and the widest.
TEST(PlanNotes, TheGlanceCountsWhatTheFullTableNames) {
  RunContext c;
  c.precision = 0.03;
  c.complete = true;
  c.roundsDone = 7;
  const ShortFigure sse2{"emberlux-sse2 fire speed-up", 0.098, 50},
      avx2{"emberlux-avx2 fire speed-up", 0.747, 1500}, mmx{"emberlux-mmx zoom speed-up", 0.2, 300};
  auto note = [&](bool wide) {
    ResultSet set;
    set.runContext = c;
    const RunNotes notes = RunNotesOf(set, SummaryOf(set));
    for (const std::string& n : wide ? notes.wide : notes.glance)
      if (n.rfind("precision", 0) == 0) return n;
    return std::string();
  };
  c.shortFigures = {sse2, avx2};
  EXPECT_EQ(note(false),
            "precision +-3% not reached in the time for: emberlux-sse2 fire speed-up +-9.8%, "
            "about 50 rounds would reach it; emberlux-avx2 fire speed-up +-74.7%, over 1000 rounds "
            "would be needed");
  c.shortFigures = {sse2, avx2, mmx};
  EXPECT_EQ(note(false),
            "precision +-3% not reached in the time for: 3 figures, from emberlux-sse2 fire "
            "speed-up +-9.8%, about 50 rounds would reach it, to emberlux-avx2 fire speed-up +-74.7%, "
            "over 1000 rounds would be needed (--wide names each)");
  EXPECT_EQ(note(true),
            "precision +-3% not reached in the time for:\n"
            "  emberlux-sse2 fire speed-up +-9.8%, about 50 rounds would reach it\n"
            "  emberlux-avx2 fire speed-up +-74.7%, over 1000 rounds would be needed\n"
            "  emberlux-mmx zoom speed-up +-20.0%, about 300 rounds would reach it");
  c.shortFigures.clear();
  EXPECT_EQ(note(false), "precision: every interval within +-3% after 7 rounds");
}

