// The answer first: the glance's lines fit the width asked for, lead with the
// speed-ups and what presenting costs, order the builds by form, and say in a
// word what sets a build apart; the same for a result set read back.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <tuple>
#include <vector>

#include "glance.h"
#include "set_builds.h"
#include "set_glance.h"
#include "terminal_width.h"
#include "text_lines.h"

namespace {

size_t IndexOf(const std::vector<std::string>& lines, const std::string& start) {
  for (size_t i = 0; i < lines.size(); ++i)
    if (lines[i].rfind(start, 0) == 0) return i;
  return lines.size();
}

GlanceBuild Build(const std::string& name, double fire, double zoom, double blit) {
  GlanceBuild b;
  b.name = "emberlux-" + name;
  const size_t dash = name.find('-');
  b.kernel = name.substr(0, dash);
  b.presents = dash != std::string::npos;
  b.scalarTwin = true;
  b.sources = 70;
  b.runs = 5;
  b.fire = {fire, false};
  b.zoom = {zoom, false};
  b.blit = {blit, false};
  b.rest = {0.17, false};
  b.run = {fire + zoom + blit + 0.17, false};
  return b;
}

// Eight builds in the order the build list has them (flips before AVX2),
// with speed-ups as the runner or the report computes them.
Glance EightBuilds() {
  Glance g;
  g.context = {"desk 2026-12-23 19:45:19 UTC: 5 runs of each build, on Xvfb :42, a context line "
               "long enough to need wrapping at any width a terminal has"};
  const struct {
    const char* name;
    double fire, zoom, blit;
  } builds[] = {{"scalar", 0.90, 1.14, 0},      {"mmx", 0.42, 0.13, 0},
                {"sse2", 0.18, 0.09, 0},        {"scalar-flip", 0.96, 1.11, 3.33},
                {"mmx-flip", 0.41, 0.13, 3.20}, {"sse2-flip", 0.19, 0.09, 3.17},
                {"avx2", 0.08, 0.05, 0},        {"avx2-flip", 0.09, 0.07, 3.04},
                {"avx512", 0.05, 0.04, 0}};
  for (const auto& b : builds) g.builds.push_back(Build(b.name, b.fire, b.zoom, b.blit));
  for (GlanceBuild& b : g.builds) {
    const GlanceBuild& base = g.builds[b.presents ? 3 : 0];
    b.fireSpeed = {base.fire.median / b.fire.median, base.fire.median / b.fire.median * 0.96,
                   base.fire.median / b.fire.median * 1.04, true};
    b.zoomSpeed = {base.zoom.median / b.zoom.median, base.zoom.median / b.zoom.median * 0.96,
                   base.zoom.median / b.zoom.median * 1.04, true};
    // What presenting costs: its Blit (the twin's is none), within 1%.
    if (b.presents) b.presentingCost = {b.blit.median, b.blit.median * 0.99, b.blit.median * 1.01, true};
  }
  g.builds[5].sources = 100;
  return g;
}

TEST(Glance, FitsTheWidthAndLeadsWithTheAnswer) {
  const Glance g = EightBuilds();
  for (const int width : {80, 64, 120}) {
    const std::vector<std::string> lines = LinesOf(GlanceText(g, width));
    for (const std::string& line : lines)
      EXPECT_LE(DisplayWidth(line), size_t(width)) << width << ": " << line;
    const size_t headline = IndexOf(lines, "What each form buys over scalar");
    const size_t presenting = IndexOf(lines, "Presenting costs");
    const size_t table = IndexOf(lines, "build ");
    ASSERT_LT(table, lines.size()) << width;
    EXPECT_LT(headline, presenting) << width;
    EXPECT_LT(presenting, table) << width;
    // Wrapped (its 95 columns), what presenting costs goes on two spaces in,
    // as every paragraph does.
    if (width < 95) {
      ASSERT_LT(presenting + 1, table);
      EXPECT_EQ(lines[presenting + 1].find_first_not_of(' '), 2u) << width << ": "
                                                                   << lines[presenting + 1];
    }
    // The form's line comes from the build that does not present.
    const std::string& sse2 = lines[headline + 2];
    EXPECT_EQ(sse2.rfind("  sse2 ", 0), 0u) << width << ": " << sse2;
    EXPECT_NE(sse2.find(" Fire 5.0x (4.8-5.2) "), std::string::npos) << width << ": " << sse2;
    EXPECT_NE(sse2.find(" Zoom 12.7x (12.1-13.2)"), std::string::npos) << width << ": " << sse2;
    EXPECT_EQ(sse2.find("flip"), std::string::npos) << width << ": " << sse2;
  }
}

// The note on the columns explains "rest ms" only where the table kept it: a
// narrow terminal drops that column first.
TEST(Glance, TheColumnsNoteSpeaksOfTheColumnsShown) {
  Glance g = EightBuilds();
  g.builds[1].refused = "AVX2";  // a word on a row: the note column takes room
  for (const int width : {64, 80, 200}) {
    const std::string text = GlanceText(g, width);
    const std::vector<std::string> lines = LinesOf(text);
    const std::string head = lines[IndexOf(lines, "build ")];
    const bool column = head.find("rest ms") != std::string::npos;
    EXPECT_EQ(column, RestShown(g, width)) << width;
    // The notes as one text, unwrapped.
    std::string notes;
    for (const std::string& line : lines) {
      const size_t start = line.find_first_not_of(' ');
      notes += " " + (start == std::string::npos ? "" : line.substr(start));
    }
    EXPECT_EQ(notes.find("rest ms: ") != std::string::npos, column) << width << "\n" << text;
    EXPECT_NE(notes.find("x: the stage's speed-up"), std::string::npos) << width << "\n" << text;
  }
  // Both kinds are seen: else the test proves nothing.
  EXPECT_FALSE(RestShown(g, 64));
  EXPECT_TRUE(RestShown(g, 200));
}

// The line above the table speaks of presenting as the builds shown do.
TEST(Glance, TheSharedLineSaysWhatTheBuildsShownDo) {
  struct Case {
    std::vector<const char*> builds;
    const char* line;
  } const cases[] = {
      {{"scalar", "sse2", "scalar-flip"},
       "Builds ending in -flip present every frame, the others do not; 70 fire sources"},
      {{"scalar", "sse2"}, "None of these builds presents its frames; 70 fire sources"},
      {{"scalar-flip", "sse2-flip"}, "Every build presents every frame; 70 fire sources"},
  };
  for (const Case& k : cases) {
    Glance g;
    for (const char* name : k.builds) g.builds.push_back(Build(name, 0.5, 0.3, 0.1));
    const std::string text = GlanceText(g, 200);
    EXPECT_NE(text.find(std::string("\n") + k.line + " in every build.\n"), std::string::npos)
        << text;
  }
}

// Rows by form, those that present after those that do not, whatever order
// the builds ran in; AVX-512 after AVX2.
// A glance lays its builds out in a set's order (the reader and the runner
// put every set's builds in it).
TEST(Glance, RowsInTheOrderOfTheForms) {
  Glance g = EightBuilds();
  PutInShownOrder(g.builds);
  const std::vector<std::string> lines = LinesOf(GlanceText(g, 80));
  const size_t head = IndexOf(lines, "build ");
  const char* const order[] = {"scalar ", "mmx ", "sse2 ", "avx2 ", "avx512 ", "scalar-flip ",
                               "mmx-flip ", "sse2-flip ", "avx2-flip "};
  for (size_t i = 0; i < sizeof order / sizeof *order; ++i) {
    ASSERT_LT(head + 1 + i, lines.size());
    EXPECT_EQ(lines[head + 1 + i].rfind(order[i], 0), 0u) << lines[head + 1 + i];
  }
  const std::vector<std::string> forms = {"  mmx ", "  sse2 ", "  avx2 ", "  avx512 "};
  size_t last = 0;
  for (const std::string& f : forms) {
    const size_t at = IndexOf(lines, f);
    EXPECT_GT(at, last) << f;
    last = at;
  }
}

// The compiler's forms, listed last as the build list has them, each come
// under the hand-written form of its set, in the headline and in the table,
// with a line that says what they are; in 80 columns still.
TEST(Glance, TheCompilersFormsUnderTheHandFormOfTheirSet) {
  Glance g = EightBuilds();
  for (const char* set : {"sse2", "avx2", "avx512"}) {
    GlanceBuild b = Build(std::string("auto-") + set, 0.85, 0.17, 0);
    b.kernel = std::string("auto-") + set;
    b.presents = false;
    b.fireSpeed = {1.06, 1.02, 1.10, true};
    b.zoomSpeed = {6.7, 6.5, 6.9, true};
    g.builds.push_back(b);
  }
  PutInShownOrder(g.builds);
  const std::vector<std::string> lines = LinesOf(GlanceText(g, 80));
  for (const std::string& line : lines) EXPECT_LE(DisplayWidth(line), 80u) << line;
  const size_t headline = IndexOf(lines, "What each form buys over scalar");
  const size_t table = IndexOf(lines, "build ");
  ASSERT_LT(table, lines.size());
  const std::vector<std::string> speeds = {"  mmx ",  "  sse2 ",   "  auto-sse2 ",
                                           "  avx2 ", "  auto-avx2 ", "  avx512 ",
                                           "  auto-avx512 "};
  for (size_t i = 0; i < speeds.size(); ++i)
    EXPECT_EQ(lines[headline + 1 + i].rfind(speeds[i], 0), 0u) << lines[headline + 1 + i];
  EXPECT_NE(lines[headline + 3].find("Fire 1.06x (1.02-1.10)"), std::string::npos)
      << lines[headline + 3];
  EXPECT_EQ(lines[headline + 1 + speeds.size()].rfind("  (auto-: the scalar code as the compiler", 0),
            0u)
      << lines[headline + 1 + speeds.size()];
  const char* const rows[] = {"scalar ", "mmx ", "sse2 ", "auto-sse2 ", "avx2 ", "auto-avx2 ",
                              "avx512 ", "auto-avx512 ", "scalar-flip "};
  for (size_t i = 0; i < sizeof rows / sizeof *rows; ++i)
    EXPECT_EQ(lines[table + 1 + i].rfind(rows[i], 0), 0u) << lines[table + 1 + i];
  // Without a compiler's form, no such line.
  const std::vector<std::string> plain = HeadlineLines(EightBuilds());
  for (const std::string& line : plain) EXPECT_EQ(line.find("auto-"), std::string::npos) << line;
}

// Each kind of build that is not what it seems, with its word on its row and
// its note under the table.
TEST(Glance, SaysWhatSetsABuildApart) {
  struct Case {
    const char* what;
    void (*change)(Glance&);
    const char* row;   // the start of the row that carries the word
    const char* word;  // on that row
    const char* note;  // a line under the table starts so
  } const cases[] = {
      {"refused", [](Glance& g) { g.builds[6].runs = 0, g.builds[6].refused = "AVX2"; }, "avx2 ",
       "refused", "refused: avx2 needs AVX2"},
      {"failed", [](Glance& g) { g.builds[1].runs = 0; }, "mmx ", "failed",
       "failed: every run of mmx failed"},
      {"no scalar",
       [](Glance& g) {
         g.builds.erase(g.builds.begin());
         for (GlanceBuild& b : g.builds)
           if (!b.presents) b.fireSpeed = b.zoomSpeed = GlanceSpeed{}, b.scalarTwin = false;
       },
       "sse2 ", "no scalar", "no scalar: the scalar build"},
      {"other work", [](Glance&) {}, "sse2-flip ", "100 sources", "100 sources: sse2-flip lays"},
      {"SDL's copy", [](Glance& g) { g.blitIsSdlCopy = true; }, "build ", "copy ms",
       "SDL copy (copy ms for the Blit column):"},
  };
  for (const Case& c : cases) {
    Glance g = EightBuilds();
    c.change(g);
    const std::vector<std::string> lines = LinesOf(GlanceText(g, 80));
    const size_t head = IndexOf(lines, "build ");
    size_t row = head;
    while (row < lines.size() && lines[row].rfind(c.row, 0) != 0) ++row;
    ASSERT_LT(row, lines.size()) << c.what;
    EXPECT_NE(lines[row].find(c.word), std::string::npos) << c.what << ": " << lines[row];
    EXPECT_LT(IndexOf(lines, c.note), lines.size()) << c.what << "\n" << GlanceText(g, 80);
    // And in the Markdown.
    EXPECT_NE(GlanceMarkdown(g).find(c.word), std::string::npos) << c.what;
  }
  // The builds without a word have none.
  const Glance plain = EightBuilds();
  EXPECT_EQ(CaveatWords(plain.builds[2], plain), "");
}

// A speed-up with its bounds, and what a form without one says.
TEST(Glance, SpeedUpsAndTheirBounds) {
  // The bounds rounded outward: 4.81 down, 5.22 up.
  EXPECT_EQ(SpeedText({5.04, 4.81, 5.22, true}), "5.0x (4.8-5.3)");
  EXPECT_EQ(SpeedText({5.0, 5.0, 5.0, false}), "5.0x");  // bounds that print alike
  // An interval narrower than a tenth is shown to the hundredth, outward still.
  EXPECT_EQ(SpeedText({1.8082, 1.8051, 1.8113, true}), "1.81x (1.80-1.82)");
  EXPECT_EQ(SpeedText({12.76, 12.713, 12.804, true}), "12.76x (12.71-12.81)");
  EXPECT_EQ(SpeedText({26.3, 25.8, 26.7, true}), "26.3x (25.8-26.7)");
  EXPECT_EQ(SpeedText({}), "-");
  Glance g = EightBuilds();
  g.builds.erase(g.builds.begin());  // no scalar: no speed-up for the forms that do not present
  for (GlanceBuild& b : g.builds)
    if (!b.presents) b.fireSpeed = b.zoomSpeed = GlanceSpeed{}, b.scalarTwin = false;
  const std::vector<std::string> lines = HeadlineLines(g);
  bool standIn = false, none = false;
  for (const std::string& l : lines) {
    standIn |= l.rfind("  sse2 ", 0) == 0 && l.find("(sse2-flip, 100 sources)") != std::string::npos;
    none |= l.rfind("  avx512  no speed-up", 0) == 0;
  }
  EXPECT_TRUE(standIn) << GlanceText(g, 80);
  EXPECT_TRUE(none) << GlanceText(g, 80);
}

TEST(Glance, WrapAndWidth) {
  EXPECT_EQ(Wrap("one two three four", 9), "one two\n  three\n  four\n");
  EXPECT_EQ(Wrap("a an-unbreakable-word b", 8, 1), "a\n an-unbreakable-word\n b\n");
  EXPECT_EQ(Wrap("abcd efgh", 9), "abcd efgh\n");       // exactly the width
  EXPECT_EQ(Wrap("abcd efghi", 9), "abcd\n  efghi\n");  // one over
  EXPECT_EQ(DisplayWidth("caf\xc3\xa9"), 4u);
  struct Case {
    const char* columns;
    int width;
  } const cases[] = {{"72", 72}, {"abc", 80}, {"5", 80}, {"", 80}, {nullptr, 80}};
  for (const Case& c : cases) {
    if (c.columns) setenv("COLUMNS", c.columns, 1);
    else unsetenv("COLUMNS");
    EXPECT_EQ(OutputWidth(-1), c.width) << (c.columns ? c.columns : "unset");  // -1: no terminal
  }
  unsetenv("COLUMNS");
}

// A build's SDL 1.2 is named on its row only where the builds that ran loaded
// more than one; one that did not run loaded none ("unknown"), which is not
// another.
TEST(SetGlance, NamesTheSdlOnlyWhereTheRunsLoadedMany) {
  auto build = [](const char* name, const char* sdl, bool ran) {
    SetBuild b;
    b.name = name, b.kernel = "scalar", b.sdl = sdl, b.sources = 70;
    if (ran) {
      RunFigures r;
      r.fire = 0.9, r.zoom = 1.1, r.execution = 2.1, r.stageSeconds = 2.0;
      b.runs = {r};
      b.rounds = {1};
    }
    return b;
  };
  ResultSet set;
  set.builds = {build("emberlux-scalar", "classic", true), build("emberlux-mmx", "unknown", false)};
  for (const GlanceBuild& b : GlanceOf(set).builds) EXPECT_EQ(b.sdl, "") << b.name;
  set.builds.push_back(build("emberlux-scalar", "compat", true));
  EXPECT_EQ(GlanceOf(set).builds[0].sdl, "classic");
  EXPECT_EQ(GlanceOf(set).builds[2].sdl, "compat");
}

// The report's speed-ups at a glance: the geometric mean of the ratios
// within each round, with its 95% interval from two rounds; one round gives
// no interval, and a stage of 0.00 s no speed-up.
TEST(SetGlance, SpeedUpOverTheScalarBuild) {
  auto set = [](const std::vector<double>& base, const std::vector<double>& form) {
    ResultSet s;
    for (const auto& [name, kernel, fire] :
         {std::tuple{"emberlux-scalar", "scalar", base}, std::tuple{"emberlux-sse2", "sse2", form}}) {
      SetBuild b;
      b.name = name, b.kernel = kernel, b.sdl = "classic", b.sources = 70;
      for (const double seconds : fire) {
        RunFigures r;
        r.fire = seconds, r.zoom = 0.5, r.execution = seconds + 0.6;
        b.runs.push_back(r);
        b.rounds.push_back(int(b.runs.size()));
      }
      s.builds.push_back(b);
    }
    return s;
  };
  const ResultSet five = set({1.00, 1.02, 0.98, 1.01, 0.99}, {0.20, 0.21, 0.19, 0.20, 0.20});
  const GlanceSpeed s = GlanceOf(five).builds[1].fireSpeed;
  double logs = 0;
  for (size_t k = 0; k < 5; ++k)
    logs += std::log(five.builds[0].runs[k].fire / five.builds[1].runs[k].fire);
  EXPECT_NEAR(s.median, std::exp(logs / 5), 1e-9);
  EXPECT_TRUE(s.interval);
  EXPECT_LT(s.low, s.median);
  EXPECT_GT(s.high, s.median);
  const ResultSet one = set({1.0}, {0.25});
  const GlanceSpeed single = GlanceOf(one).builds[1].fireSpeed;
  EXPECT_NEAR(single.median, 4.0, 1e-9);
  EXPECT_FALSE(single.interval);
  const ResultSet zero = set({1.0}, {0.0});
  EXPECT_EQ(GlanceOf(zero).builds[1].fireSpeed.median, 0);
}

}  // namespace

namespace {

// What presenting costs leads with scalar's pair, round by round with its
// interval (not a span of builds that reads like one), and gives the other
// forms' costs as a span of figures after it.
TEST(Glance, WhatPresentingCostsLeadsWithScalarsPair) {
  Glance g = EightBuilds();
  EXPECT_EQ(PresentingLine(g),
            "Presenting costs 3330 ms a run (95%: 3296-3364), scalar-flip's Blit less its twin's "
            "round by round, 60% of its run; the other 3 forms' 3040 to 3200 ms.");
  for (GlanceBuild& b : g.builds) b.presentingCost = GlanceSpeed{};  // no twin ran
  EXPECT_EQ(PresentingLine(g),
            "Presenting costs 3185 ms a run (the median Blit of the builds that present).");
}

}  // namespace
