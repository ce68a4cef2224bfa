// The report's page on made-up sets: everything from a file escaped, every
// median and speed-up the sets give on it, nothing fetched, the same bytes
// every time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "glance.h"
#include "html_page.h"
#include "set_statistics.h"
#include "page_sets.h"

namespace {

// The plain median: sort, take the middle (or the mean of the middle two).
double ReferenceMedian(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

std::string Fixed(double v, int places) {
  char text[64];
  snprintf(text, sizeof text, "%.*f", places, v);
  return text;
}

// The part of the page from `from` to the next `to`.
std::string Between(const std::string& page, const std::string& from, const std::string& to) {
  const size_t start = page.find(from);
  if (start == std::string::npos) return "";
  const size_t end = page.find(to, start + from.size());
  return page.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// A median as the page gives it: to the hundredth as the program prints its
// figures, to the millisecond where it falls between two.
std::string AtItsPrecision(double v) {
  return std::fabs(v * 100 - std::round(v * 100)) < 1e-6 ? Fixed(v, 2) : Fixed(v, 3);
}

std::string Lower(std::string text) {
  for (char& c : text) c = char(tolower(static_cast<unsigned char>(c)));
  return text;
}

TEST(Page, EveryMedianAndSpeedUpOfEverySetIsInItsBuildsRow) {
  // Odd and even counts of runs: the median of an even count is a mean.
  const std::vector<ResultSet> sets = {MadeSet(1, "desk", 8, 9), MadeSet(2, "pi", 6, 4),
                                       MadeSet(3, "vm", 2, 1)};
  const std::string page = FormatHtml(sets, {});
  for (size_t i = 0; i < sets.size(); ++i) {
    const std::string section =
        Between(page, "<section id=\"set-" + std::to_string(i + 1) + "\">", "</section>");
    ASSERT_FALSE(section.empty()) << sets[i].label;
    EXPECT_NE(section.find("<h2>" + SetName(sets[i].label, sets[i].startTime) + "</h2>"),
              std::string::npos);
    for (const SetBuild& b : sets[i].builds) {
      const std::string row = Between(section, "<tr><td>" + b.name + "</td>", "</tr>");
      ASSERT_FALSE(row.empty()) << sets[i].label << " " << b.name;
      std::vector<double> run, fire, zoom, blit;
      for (const RunFigures& r : b.runs) {
        run.push_back(r.execution);
        fire.push_back(r.fire);
        zoom.push_back(r.zoom);
        blit.push_back(r.blit);
      }
      for (const auto& values : {run, fire, zoom, blit})
        EXPECT_NE(row.find(">" + AtItsPrecision(ReferenceMedian(values)) + "<"), std::string::npos)
            << sets[i].label << " " << b.name << ": " << row;
      // The speed-up over the scalar build that presents alike.
      const SetBuild& scalar = sets[i].builds[b.presents ? 4 : 0];
      std::vector<double> scalarFire;
      for (const RunFigures& r : scalar.runs) scalarFire.push_back(r.fire);
      EXPECT_NE(row.find(">" + Fixed(ReferenceMedian(scalarFire) / ReferenceMedian(fire), 1) + "x"),
                std::string::npos)
          << sets[i].label << " " << b.name << ": " << row;
    }
  }
}

TEST(Page, TextFromTheFilesIsEscapedEverywhere) {
  const std::string evil = "<script>alert(1)</script>\"'&<img src=x onerror=alert(2)>";
  ResultSet set = MadeSet(4, evil, 8, 3);
  set.cpuModel = evil;
  set.machineId = evil;
  set.startTime = evil;
  set.version = evil;
  set.file = evil;
  set.context = {{evil, evil}};
  for (SetBuild& b : set.builds) b.sdl = evil;
  set.builds[1].name = evil;
  ResultSet other = MadeSet(5, "plain", 8, 3);
  SetComparison c;
  c.before = &set;
  c.after = &other;
  c.method = evil;
  ComparedRow row;
  row.build = row.sdl = row.figure = evil;
  c.rows.push_back(row);
  const std::string page = Lower(FormatHtml({set, other}, {c}));
  EXPECT_EQ(page.find("<script"), std::string::npos);
  EXPECT_EQ(page.find("<img"), std::string::npos);
  EXPECT_EQ(page.find("\"'"), std::string::npos);  // no quote got out of an attribute
  EXPECT_NE(page.find("&lt;script&gt;alert(1)&lt;/script&gt;&quot;&#39;&amp;&lt;img"),
            std::string::npos);
}

// Whether `text` is well-formed UTF-8 (no sequence cut short, no stray
// continuation byte).
bool WellFormedUtf8(const std::string& text) {
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    const size_t length = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (length == 0 || i + length > text.size()) return false;
    for (size_t k = 1; k < length; ++k)
      if ((static_cast<unsigned char>(text[i + k]) & 0xc0) != 0x80) return false;
    i += length;
  }
  return true;
}

TEST(Page, LongAndSharedLabelsStayWholeAndApart) {
  // Labels of two- and three-byte characters, longer than a chart's label
  // column: cut there on a character's boundary, whole in the tooltip and
  // the tables. Two sets with one label and one start time get their
  // numbers after their names.
  std::string accents, ideographs;
  for (int i = 0; i < 30; ++i) accents += "\xc3\xa9";       // e with an acute accent
  for (int i = 0; i < 30; ++i) ideographs += "\xe7\x81\xab";  // fire
  const std::vector<ResultSet> sets = {MadeSet(12, accents, 8, 3), MadeSet(13, ideographs, 8, 3),
                                       MadeSet(14, "twin", 2, 3), MadeSet(64, "twin", 2, 3)};
  const std::string page = FormatHtml(sets, {});
  EXPECT_TRUE(WellFormedUtf8(page));
  for (const std::string& label : {accents, ideographs}) {
    EXPECT_NE(page.find("<h2>" + label + "</h2>"), std::string::npos);  // the machine's
    EXPECT_NE(page.find("<title>" + label + " "), std::string::npos);  // a set's, cut in its chart
  }
  const std::string twin = SetName("twin", sets[2].startTime);
  EXPECT_NE(page.find("<h2>" + twin + " #3</h2>"), std::string::npos) << twin;
  EXPECT_NE(page.find("<h2>" + twin + " #4</h2>"), std::string::npos) << twin;
}

TEST(Page, NeedsNothingFromOutside) {
  const std::string page = Lower(FormatHtml({MadeSet(6, "desk", 8, 3)}, {}));
  // The SVG namespace is a name, not something fetched.
  std::string rest = page;
  const std::string ns = "xmlns=\"http://www.w3.org/2000/svg\"";
  for (size_t at; (at = rest.find(ns)) != std::string::npos;) rest.erase(at, ns.size());
  for (const char* fetches : {"http:", "https:", "//", "src=", "<link", "@import", "url(",
                              "<script", "<iframe", "<object", "<img"})
    EXPECT_EQ(rest.find(fetches), std::string::npos) << fetches;
  EXPECT_EQ(page.rfind("<!doctype html>", 0), 0u);
  EXPECT_NE(page.find("<meta name=\"viewport\""), std::string::npos);
  EXPECT_NE(page.find("@media print"), std::string::npos);
}

TEST(Page, SameSetsSameBytes) {
  const std::vector<ResultSet> sets = {MadeSet(7, "a", 8, 5), MadeSet(8, "b", 8, 5)};
  EXPECT_EQ(FormatHtml(sets, {}), FormatHtml(sets, {}));
  // Sets as one would read them again: copies, other addresses.
  const std::vector<ResultSet> copies = sets;
  EXPECT_EQ(FormatHtml(sets, {}), FormatHtml(copies, {}));
}

TEST(Page, FiguresNoRunCanHaveNeverReachTheCharts) {
  // A set with no scalar build, a build with no runs and a build of zero
  // seconds: a dash or "no scalar", never "nan" or "inf" in a coordinate.
  ResultSet set = MadeSet(9, "odd", 8, 3);
  set.builds.erase(set.builds.begin());  // no scalar without presenting
  set.builds[0].runs.clear();
  for (RunFigures& r : set.builds[1].runs) r = RunFigures();
  const std::string page = Lower(FormatHtml({set}, {}));
  EXPECT_EQ(page.find("nan"), std::string::npos);
  EXPECT_EQ(page.find("inf"), std::string::npos);
  EXPECT_NE(page.find("no scalar"), std::string::npos);
}

TEST(Page, EachComparisonRowSaysItsRatioIntervalAdjustedPAndVerdict) {
  const std::vector<ResultSet> sets = {MadeSet(10, "before", 2, 9), MadeSet(11, "after", 2, 9)};
  SetComparison c;
  c.before = &sets[0];
  c.after = &sets[1];
  c.method = "Holm's method over 8 rows";
  c.unmatched = {"emberlux-avx2 (classic)"};
  // A row tested and called either way, one tested and not called, one with
  // too few runs and one of zeros on both sides: those two were not tested.
  struct Case {
    bool tooFew, bothZero, called;
    double ratio, low, high, p, adjusted;
    const char* shown;
  };
  const Case cases[] = {
      {false, false, true, 1.2, 1.15, 1.25, 0.00004, 0.0004,
       "1.20</td><td class=\"num\">1.15 to 1.25</td><td class=\"num\">&lt;0.0001</td>"
       "<td class=\"num\">0.0004</td><td class=\"slower\">slower</td>"},
      {false, false, true, 0.8, 0.75, 0.85, 0.001, 0.002,
       "0.80</td><td class=\"num\">0.75 to 0.85</td><td class=\"num\">0.0010</td>"
       "<td class=\"num\">0.0020</td><td class=\"faster\">faster</td>"},
      {false, false, false, 1.01, 0.97, 1.05, 0.3, 0.9,
       "1.01</td><td class=\"num\">0.97 to 1.05</td><td class=\"num\">0.3000</td>"
       "<td class=\"num\">0.9000</td><td class=\"same\">within the noise</td>"},
      {true, false, false, 1.3, 0, 0, 1, 1,
       "1.30</td><td class=\"num\">-</td><td class=\"num\">-</td><td class=\"num\">-</td>"
       "<td class=\"unknown\">too few runs to tell (1 and 1; 5 needed on each side)</td>"},
      {false, true, false, 0, 0, 0, 1, 1,
       "-</td><td class=\"num\">-</td><td class=\"num\">-</td><td class=\"num\">-</td>"
       "<td class=\"unknown\">0.00 s on both sides</td>"}};
  for (const Case& k : cases) {
    ComparedRow r;
    r.build = "emberlux-sse2";
    r.sdl = "classic";
    r.figure = "fire";
    r.tooFewRuns = k.tooFew;
    r.bothZero = k.bothZero;
    r.called = k.called;
    r.ratio = k.ratio;
    r.ratioLow = k.low;
    r.ratioHigh = k.high;
    r.p = k.p;
    r.adjustedP = k.adjusted;
    r.runsBefore = r.runsAfter = k.tooFew ? 1 : 9;
    c.rows.push_back(r);
  }
  const std::string page = FormatHtml(sets, {c});
  const std::string section = Between(page, "<section id=\"comparisons\">", "</section>");
  EXPECT_NE(section.find(SetName("after", sets[1].startTime) + " against " +
                         SetName("before", sets[0].startTime)),
            std::string::npos);
  EXPECT_NE(section.find("Holm&#39;s method over 8 rows"), std::string::npos);
  EXPECT_NE(section.find("emberlux-avx2 (classic): not in " + SetName("before", sets[0].startTime)),
            std::string::npos);
  size_t at = 0;
  for (const Case& k : cases) {
    at = section.find(k.shown, at);
    EXPECT_NE(at, std::string::npos) << k.shown << "\n" << section;
    if (at == std::string::npos) break;
  }
  EXPECT_NE(Between(FormatHtml(sets, {}), "<section id=\"comparisons\">", "</section>")
                .find("No two sets compared"),
            std::string::npos);
}

}  // namespace
