// A comparison of two sets at a glance: the rows called and those that
// cannot tell, each with its ratio, interval and verdict, within the width;
// the rows the same within the margin counted only; and where the rows that
// cannot tell are too many for a screen or two, the widest of them and how
// many more.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "comparison_text.h"
#include "terminal_width.h"
#include "text_lines.h"
#include "text.h"

namespace {

// The text with every run of blanks and line breaks made one blank: a
// verdict wrapped over lines reads as one.
std::string Joined(const std::string& text) {
  std::string out;
  for (char ch : text) {
    const bool blank = ch == ' ' || ch == '\n';
    if (!blank) out += ch;
    else if (!out.empty() && out.back() != ' ') out += ' ';
  }
  return out;
}

struct Row {
  const char* build;
  const char* figure;
  bool speedUp, called, same, tooFew, bothZero;
  double ratio, low, high;
  int needed;
  double fixedVariance;
};

ComparedRow Made(const Row& k) {
  ComparedRow r;
  r.build = k.build;
  r.sdl = "classic";
  r.figure = k.figure;
  r.speedUp = k.speedUp;
  r.called = k.called;
  r.same = k.same;
  r.tooFewRuns = k.tooFew;
  r.bothZero = k.bothZero;
  r.ratio = k.ratio;
  r.ratioLow = k.low;
  r.ratioHigh = k.high;
  r.runsNeeded = k.needed;
  r.fixedVariance = k.fixedVariance;
  r.runsBefore = r.runsAfter = k.tooFew ? 2 : 5;
  r.level = 0.99;
  return r;
}

SetComparison Comparison(const ResultSet& before, const ResultSet& after) {
  SetComparison c;
  c.before = &before;
  c.after = &after;
  c.method = "Holm's method over the rows";
  c.family = 1;
  return c;
}

// The line of the row of `build` and `figure` (the glance names builds
// without "emberlux-"), or "".
std::string RowLine(const std::string& text, const std::string& build, const std::string& figure) {
  for (const std::string& line : LinesOf(text))
    if (line.rfind(build + " ", 0) == 0 && line.find("  " + figure + " ") != std::string::npos)
      return line;
  return "";
}

TEST(ComparisonShort, ShowsTheCalledAndUncertainRowsWithinTheWidth) {
  const ResultSet before, after;
  SetComparison c = Comparison(before, after);
  const Row rows[] = {
      {"emberlux-sse2-flip", "blit", false, true, false, false, false, 1.41, 1.32, 1.51, 0, 0},
      {"emberlux-avx2", "fire", false, true, false, false, false, 0.8, 0.75, 0.85, 0, 0},
      {"emberlux-mmx", "zoom", false, false, false, false, false, 1.04, 0.62, 1.72, 375, 0},
      {"emberlux-scalar", "run", false, false, false, false, false, 1.02, 0.9, 1.15, 5000, 1e-4},
      {"emberlux-sse2", "fire", false, false, true, false, false, 1.0, 0.98, 1.02, 0, 0},
      {"emberlux-sse2", "zoom", false, false, true, false, false, 1.01, 0.99, 1.03, 0, 0},
      {"emberlux-avx512", "run", false, false, false, true, false, 1.3, 0, 0, 0, 0},
      {"emberlux-avx512", "blit", false, false, false, false, true, 0, 0, 0, 0, 0},
      {"emberlux-avx512-flip", "zoom speed-up", true, true, false, false, false, 0.56, 0.4, 0.78,
       0, 0},
      {"emberlux-auto-sse2", "fire speed-up", true, false, false, false, false, 1.0, 0.45, 2.23,
       26, 0},
      {"emberlux-mmx", "fire speed-up", true, false, true, false, false, 1.0, 0.99, 1.01, 0, 0},
  };
  for (const Row& k : rows) c.rows.push_back(Made(k));
  for (const int width : {80, 60}) {
    SCOPED_TRACE(width);
    const std::string text = ComparisonShort(c, width);
    for (const std::string& line : LinesOf(text))
      EXPECT_LE(DisplayWidth(line), size_t(width)) << line << "\n" << text;
    for (const ComparedRow& r : c.rows) {
      const std::string build = r.build.substr(9);
      const std::string figure = r.figure;
      const std::string line = RowLine(text, build, figure);
      const bool shown = r.called || (!r.same && !r.tooFewRuns && !r.bothZero);
      if (!shown) {
        EXPECT_EQ(line, "") << text;
        continue;
      }
      // Its ratio and interval on its line; its verdict whole, maybe wrapped.
      const std::string ratio = FixedText(r.ratio, 2) + " (" + FixedText(r.ratioLow, 2) + "-" +
                                FixedText(r.ratioHigh, 2) + ")";
      EXPECT_NE(line.find(ratio), std::string::npos) << build << " " << figure << "\n" << text;
      EXPECT_NE(Joined(text).find(Joined(Verdict(r, c.margin))), std::string::npos)
          << Verdict(r, c.margin) << "\n" << text;
    }
    // The rest counted by verdict.
    EXPECT_NE(Joined(text).find("Rows: 1 slower, 1 faster, 3 cannot tell, 3 the same within "
                                "the margin, 1 too few runs to tell, 1 0.00 s on both sides, 1 "
                                "buy less."),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("more rows cannot tell"), std::string::npos) << text;
    // Rows of speed-ups shown: what a speed-up and its after/before are.
    EXPECT_NE(text.find("\nspeed-up: the scalar twin's time"), std::string::npos) << text;
  }
  // Its rows of speed-ups all the same within the margin, so not shown: no
  // words on what they are.
  SetComparison sameSpeedUps = Comparison(before, after);
  for (const Row& k : rows)
    if (!k.speedUp || k.same) sameSpeedUps.rows.push_back(Made(k));
  const std::string unshown = ComparisonShort(sameSpeedUps, 80);
  EXPECT_NE(Joined(unshown).find("3 the same within the margin"), std::string::npos) << unshown;
  EXPECT_EQ(unshown.find("speed-up:"), std::string::npos) << unshown;
  // Wide enough, every row on one line, its verdict beside it.
  const std::string wide = ComparisonShort(c, 200);
  EXPECT_NE(RowLine(wide, "mmx", "zoom").find("cannot tell: about 375 runs a side would"),
            std::string::npos)
      << wide;
}

// Rows that cannot tell, `count` of them, their intervals widening with their
// number: build "emberlux-bN", figure "fire".
SetComparison Uncertain(const ResultSet& before, const ResultSet& after, int count) {
  SetComparison c = Comparison(before, after);
  for (int i = 0; i < count; ++i) {
    const std::string build = "emberlux-b" + std::to_string(i);
    Row k = {build.c_str(), "fire", false, false, false, false, false, 1.0, 0, 0, 9, 0};
    k.low = 1 / (1.1 + 0.01 * i);
    k.high = 1.1 + 0.01 * i;
    c.rows.push_back(Made(k));
  }
  return c;
}

TEST(ComparisonShort, ManyUncertainRowsShowTheWidestAndSayHowManyMore) {
  const ResultSet before, after;
  struct Case {
    int count;
    bool whole;
  } const cases[] = {{16, true}, {60, false}, {400, false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.count);
    const SetComparison c = Uncertain(before, after, k.count);
    const std::string text = ComparisonShort(c, 80);
    int shown = 0, lastShown = -1;
    for (int i = 0; i < k.count; ++i)
      if (!RowLine(text, "b" + std::to_string(i), "fire").empty()) ++shown, lastShown = i;
    // No row of speed-ups: no words on them.
    EXPECT_EQ(text.find("speed-up"), std::string::npos) << text;
    if (k.whole) {
      EXPECT_EQ(shown, k.count) << text;
      EXPECT_EQ(text.find("--wide shows every row"), std::string::npos) << text;
      continue;
    }
    // A screen of them, the widest: the last ones, all of them.
    EXPECT_GT(shown, 5) << text;
    EXPECT_LT(LinesOf(text).size(), 60u) << text;
    EXPECT_EQ(lastShown, k.count - 1) << text;
    EXPECT_FALSE(RowLine(text, "b" + std::to_string(k.count - shown), "fire").empty()) << text;
    EXPECT_TRUE(RowLine(text, "b" + std::to_string(k.count - shown - 1), "fire").empty()) << text;
    EXPECT_NE(Joined(text).find(std::to_string(k.count - shown) +
                                " more rows cannot tell, with narrower intervals than these: "
                                "--wide shows every row."),
              std::string::npos)
        << text;
  }
}

}  // namespace

namespace {

TEST(ComparisonShort, EquallyWideIntervalsKeepTheTableOrder) {
  // Sixty rows as wide as each other but for their last bits (two ways of
  // working out one width): the first of them in the table are kept.
  const ResultSet before, after;
  SetComparison c = Uncertain(before, after, 60);
  for (size_t i = 0; i < c.rows.size(); ++i) {
    c.rows[i].ratioLow = 1 / 1.2;
    c.rows[i].ratioHigh = 1.2 * (i % 2 ? 1 + 4e-16 : 1);
  }
  const std::string text = ComparisonShort(c, 80);
  int shown = 0;
  while (!RowLine(text, "b" + std::to_string(shown), "fire").empty()) ++shown;
  EXPECT_GT(shown, 5) << text;
  for (int i = shown; i < 60; ++i)
    EXPECT_TRUE(RowLine(text, "b" + std::to_string(i), "fire").empty()) << i << "\n" << text;
}

}  // namespace

namespace {

// The wide notes say how the rows were tested only where one was: with too
// few runs a side, none is.
TEST(ComparisonNotes, SayHowRowsWereTestedOnlyWhereOneWas) {
  const ResultSet before, after;
  for (const int family : {0, 3}) {
    SetComparison c = Comparison(before, after);
    c.family = family;
    Row k = {"emberlux-mmx", "fire", false, false, false, true, false, 1.0, 0, 0, 0, 0};
    c.rows.push_back(Made(k));
    EXPECT_EQ(ComparisonNotes(c).find("verdict: ") != std::string::npos, family > 0)
        << family << "\n" << ComparisonNotes(c);
  }
}

}  // namespace
