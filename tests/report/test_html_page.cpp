// The report's page on made-up sets: everything from a file escaped, every
// median and speed-up the sets give on it, nothing fetched, the same bytes
// every time.
#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <sys/time.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "build_names.h"
#include "glance.h"
#include "html_page.h"
#include "html_text.h"
#include "page_charts.h"
#include "report_tables.h"
#include "set_glance.h"
#include "set_statistics.h"
#include "page_of.h"
#include "page_sets.h"

// A stand-in for the wall clock of this whole program, the C++ runtime's
// clocks included (the test program exports these, so the runtime's calls
// come here too): the real time moved by `clockShift` seconds.
namespace {
long clockShift = 0;
}  // namespace

extern "C" int clock_gettime(clockid_t id, struct timespec* ts) {
  const long status = syscall(SYS_clock_gettime, id, ts);
  if (status == 0) ts->tv_sec += clockShift;
  return int(status);
}
extern "C" int gettimeofday(struct timeval* tv, void*) {
  struct timespec ts;
  const int status = clock_gettime(CLOCK_REALTIME, &ts);
  if (status == 0) *tv = {ts.tv_sec, ts.tv_nsec / 1000};
  return status;
}
extern "C" time_t time(time_t* out) {
  struct timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  if (out) *out = ts.tv_sec;
  return ts.tv_sec;
}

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
// A median of printed seconds as the page shows it: whole milliseconds a run
// (the runs of these sets have no unrounded totals).
size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = 0; (at = text.find(what, at)) != std::string::npos; at += what.size()) ++n;
  return n;
}

std::string AsMilliseconds(double seconds) { return Fixed(seconds * 1000, 0); }

std::string HtmlEscaped(const std::string& text) {
  std::string out;
  for (const char c : text) out += c == '\'' ? "&#39;" : c == '&' ? "&amp;" : std::string(1, c);
  return out;
}

std::string Format2(const char* format, unsigned n) {
  char text[64];
  snprintf(text, sizeof text, format, n);
  return text;
}

std::string Lower(std::string text) {
  for (char& c : text) c = char(tolower(static_cast<unsigned char>(c)));
  return text;
}

TEST(Page, EveryMedianAndSpeedUpOfEverySetIsInItsBuildsRow) {
  // Odd and even counts of runs: the median of an even count is a mean.
  const std::vector<ResultSet> sets = {MadeSet(1, "desk", 8, 9), MadeSet(2, "pi", 6, 4),
                                       MadeSet(3, "vm", 2, 1)};
  const std::string page = PageOf(sets);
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
        EXPECT_NE(row.find(">" + AsMilliseconds(ReferenceMedian(values)) + "<"), std::string::npos)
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
  // The comparison is of the page's own sets, as every comparison of a view is.
  const std::vector<ResultSet> sets = {set, MadeSet(5, "plain", 8, 3)};
  SetComparison c;
  c.before = &sets[0];
  c.after = &sets[1];
  c.method = evil;
  ComparedRow row;
  row.build = row.sdl = row.figure = evil;
  c.rows.push_back(row);
  const std::string page = Lower(PageOf(sets, {c}));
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
  const std::string page = PageOf(sets);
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
  const std::string page = Lower(PageOf({MadeSet(6, "desk", 8, 3)}));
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
  EXPECT_EQ(PageOf(sets), PageOf(sets));
  // Sets as one would read them again: copies, other addresses.
  const std::vector<ResultSet> copies = sets;
  EXPECT_EQ(PageOf(sets), PageOf(copies));
}

// Each set's glance is made once, with its machine's group, for every output:
// each is its own set's, in the order of the group's sets (oldest first, not
// as given), and the page made from them is the page made without them.
TEST(Page, GlancesMadeOnceAreEachSetsOwn) {
  std::vector<ResultSet> sets;
  for (unsigned seed : {5u, 3u, 9u, 1u}) {  // given newest first
    sets.push_back(MadeSet(seed, "desk", 8, 4));
    sets.back().machineId = "desk";
  }
  for (unsigned seed = 20; seed < 32; ++seed) sets.push_back(MadeSet(seed, "many", 8, 3));
  for (ResultSet& s : sets)
    if (s.label == "many") s.machineId = "many";  // a machine of more sets than a screen holds
  sets.push_back(MadeSet(40, "lone", 4, 3));
  const ReportView report = ViewOf(sets);
  ASSERT_EQ(report.groups.size(), 3u);
  ASSERT_EQ(report.glances.size(), 3u);
  for (size_t m = 0; m < report.groups.size(); ++m) {
    const MachineGroup& g = report.groups[m];
    ASSERT_EQ(report.glances[m].size(), g.sets.size());
    for (size_t k = 0; k < g.sets.size(); ++k)
      EXPECT_EQ(GlanceText(report.glances[m][k], 100), GlanceText(GlanceOf(*g.sets[k]), 100))
          << g.heading << " set " << k;
  }
}

TEST(Page, NoTimeGoesIntoIt) {
  // The same sets made into a page under clocks years apart: the same bytes.
  const std::vector<ResultSet> sets = {MadeSet(7, "a", 8, 5), MadeSet(8, "b", 8, 5)};
  const long shifts[] = {0, 40L * 86400 * 365, -20L * 86400 * 365 - 3600 * 7 - 59};
  std::vector<std::string> pages;
  for (long shift : shifts) {
    clockShift = shift;
    // The stand-in is what every clock of the program reads.
    const long now = long(std::chrono::duration_cast<std::chrono::seconds>(
                              std::chrono::system_clock::now().time_since_epoch())
                              .count());
    struct timespec realTime;
    syscall(SYS_clock_gettime, CLOCK_REALTIME, &realTime);
    const long real = long(realTime.tv_sec);
    EXPECT_NEAR(double(now - real), double(shift), 5);
    EXPECT_NEAR(double(time(nullptr) - real), double(shift), 5);
    pages.push_back(PageOf(sets));
  }
  clockShift = 0;
  for (size_t i = 1; i < pages.size(); ++i) EXPECT_EQ(pages[i], pages[0]) << "shift " << shifts[i];
}

// The text of each cell of an HTML table row.
std::vector<std::string> RowCells(const std::string& row) {
  std::vector<std::string> cells;
  for (size_t at = 0; (at = row.find("<td", at)) != std::string::npos;) {
    const size_t from = row.find('>', at) + 1, to = row.find("</td>", from);
    cells.push_back(row.substr(from, to - from));
    at = to;
  }
  return cells;
}

TEST(Page, PresentingCostOfEachSetIsItsOwn) {
  // Sets whose Blit medians differ: each row of the presenting table holds
  // the medians of its own set's build, and every presenting build of every
  // set has its row.
  std::vector<ResultSet> sets = {MadeSet(21, "desk", 8, 5), MadeSet(22, "pi", 8, 4),
                                 MadeSet(23, "vm", 6, 3)};
  for (size_t i = 0; i < sets.size(); ++i)
    for (SetBuild& b : sets[i].builds)
      for (RunFigures& r : b.runs)
        if (b.presents) {
          r.blit += 0.5 * double(i);
          r.execution += 0.5 * double(i);
        }
  const std::string page = PageOf(sets);
  const std::string table = Between(page, "id=\"presenting\"", "</table>");
  ASSERT_FALSE(table.empty());
  size_t rows = 0;
  for (size_t at = 0; (at = table.find("<tr><td", at)) != std::string::npos; ++at) ++rows;
  size_t presenting = 0;
  for (size_t i = 0; i < sets.size(); ++i)
    for (const SetBuild& b : sets[i].builds) {
      if (!b.presents) continue;
      ++presenting;
      std::vector<double> blit, run;
      for (const RunFigures& r : b.runs) {
        blit.push_back(r.blit);
        run.push_back(r.execution);
      }
      const std::string label = b.name.substr(std::string("emberlux-").size());
      const std::string row =
          Between(table, "<tr><td class=\"name\">" + SetName(sets[i].label, sets[i].startTime) +
                             "</td><td>" +
                             label + "</td>",
                  "</tr>");
      ASSERT_FALSE(row.empty()) << sets[i].label << " " << label << "\n" << table;
      const std::vector<std::string> cells = RowCells(row);
      ASSERT_EQ(cells.size(), 5u) << row;
      const double blitMedian = ReferenceMedian(blit), runMedian = ReferenceMedian(run);
      EXPECT_EQ(cells[2], AsMilliseconds(blitMedian)) << sets[i].label << " " << label;
      EXPECT_EQ(cells[3], AsMilliseconds(runMedian)) << sets[i].label << " " << label;
      EXPECT_EQ(cells[4], Fixed(100 * blitMedian / runMedian, 0) + "%")
          << sets[i].label << " " << label;
    }
  EXPECT_EQ(rows, presenting);
}

// The dots of each bar of a chart, in the order drawn: the count of each
// path of run dots (a dot is one "M x y h0" move of the path).
std::vector<int> DotsPerBar(const std::string& chart) {
  std::vector<int> dots;
  const std::string open = "<path class=\"runs\" d=\"";
  for (size_t at = 0; (at = chart.find(open, at)) != std::string::npos;) {
    const size_t from = at + open.size(), to = chart.find('"', from);
    dots.push_back(int(std::count(chart.begin() + long(from), chart.begin() + long(to), 'M')));
    at = to;
  }
  return dots;
}

// What presenting costs is drawn to scale: a linear axis from 0, so that a
// bar's length is its time, and a chart for each SDL 1.2 library, whose
// costs differ manyfold; its figures to the hundredth, as the terminal's.
TEST(Page, PresentingCostIsDrawnFromZeroOneChartPerLibrary) {
  std::vector<ResultSet> sets = {MadeSet(30, "desk", 8, 5)};
  ResultSet layer = MadeSet(31, "desk", 8, 5);
  for (SetBuild& b : layer.builds) {
    b.sdl = "compat";
    for (RunFigures& r : b.runs) r.blit *= 30;
  }
  sets[0].builds.insert(sets[0].builds.end(), layer.builds.begin(), layer.builds.end());
  for (RunFigures& r : sets[0].builds[4].runs) r.blit = 1.605;  // a median printed once so
  const std::string page = PageOf(sets);
  const std::string section = Between(page, "id=\"presenting\"", "</section>");
  std::vector<std::string> charts;
  for (size_t at = 0; (at = section.find("<svg", at)) != std::string::npos; ++at)
    charts.push_back(section.substr(at, section.find("</svg>", at) - at));
  ASSERT_EQ(charts.size(), 2u) << section;
  const char* const libraries[] = {"classic", "compat"};
  for (size_t i = 0; i < charts.size(); ++i) {
    const std::string& chart = charts[i];
    EXPECT_NE(chart.find(std::string("Blit seconds a run, ") + libraries[i]), std::string::npos);
    // The first tick is 0, and the ticks are evenly spaced.
    std::vector<double> x;
    for (size_t at = 0; (at = chart.find("<line class=\"grid\" x1=\"", at)) != std::string::npos;)
      x.push_back(std::stod(chart.substr(at += 25)));
    ASSERT_GE(x.size(), 3u) << chart;
    const std::string middle = "text-anchor=\"middle\">";
    const size_t first = chart.find(middle);
    ASSERT_NE(first, std::string::npos);
    EXPECT_EQ(std::stod(chart.substr(first + middle.size())), 0.0) << chart.substr(0, 600);
    for (size_t k = 2; k < x.size(); ++k) EXPECT_NEAR(x[k] - x[k - 1], x[1] - x[0], 0.11) << chart;
    // Only the builds of its library: the layer's 30-fold Blit is in the other.
    const size_t rows = std::count(chart.begin(), chart.end(), '\n');
    EXPECT_GT(rows, 4u);
  }
  EXPECT_EQ(charts[0].find("compat"), std::string::npos) << charts[0];
  for (const char* three : {"1.605", "0.485"}) EXPECT_EQ(page.find(three), std::string::npos);
}

// Every chart names what its axis measures and shows its figures below the
// rows as well as above them, and none is held wider than a phone's screen.
TEST(Page, EveryChartHasItsAxisTitledAboveAndBelow) {
  const std::vector<ResultSet> sets = {MadeSet(40, "desk", 8, 5), MadeSet(90, "desk", 8, 5)};
  std::vector<ResultSet> grouped = sets;
  grouped[1].machineId = grouped[0].machineId;
  const std::vector<MachineGroup> groups = GroupByMachine(grouped);
  const std::string page = PageOf(grouped, ConsecutiveComparisons(groups, 0.05));
  size_t charts = 0;
  for (size_t at = 0; (at = page.find("<svg", at)) != std::string::npos; ++at) {
    const std::string chart = page.substr(at, page.find("</svg>", at) - at);
    ++charts;
    EXPECT_NE(chart.find("<text class=\"axis\""), std::string::npos) << chart.substr(0, 300);
    EXPECT_EQ(chart.find("min-width"), std::string::npos) << chart.substr(0, 300);
    // Each tick's figure twice: at the top and at the bottom.
    const size_t grid = Count(chart, "<line class=\"grid\""), ticks = Count(chart, "class=\"tick\"");
    EXPECT_EQ(ticks, 2 * grid) << chart.substr(0, 600);
  }
  EXPECT_GE(charts, 5u);  // glances, presenting, a comparison, two sets' stages
}

TEST(Page, EveryRunIsADotOnItsBar) {
  // One dot per run of each build: on each set's stage chart a Fire, a Zoom
  // and (presenting) a Blit bar, on the presenting chart one bar per
  // presenting build of each set. Counts of runs odd, even and one. Each
  // bar is the median of its dots.
  const std::vector<ResultSet> sets = {MadeSet(31, "desk", 8, 5), MadeSet(32, "pi", 8, 4),
                                       MadeSet(33, "vm", 6, 1)};
  const std::string page = PageOf(sets);
  std::vector<int> blitBars;
  for (size_t i = 0; i < sets.size(); ++i) {
    std::vector<int> expected;
    const std::string section =
        Between(page, "<section id=\"set-" + std::to_string(i + 1) + "\">", "</section>");
    for (const SetBuild& b : sets[i].builds) {
      const int runs = int(b.runs.size());
      expected.insert(expected.end(), {runs, runs});
      if (b.presents) {
        expected.push_back(runs);
        blitBars.push_back(runs);
      }
      std::vector<double> fire;
      for (const RunFigures& r : b.runs) fire.push_back(r.fire);
      const std::string bar = ", Fire: median " + SecondsText(ReferenceMedian(fire)) + " s of " +
                              std::to_string(runs) + " run";
      EXPECT_NE(section.find(HtmlText(BuildLabel(sets[i], b)) + bar), std::string::npos)
          << sets[i].label << " " << b.name << bar;
    }
    EXPECT_EQ(DotsPerBar(Between(section, "<svg", "</svg>")), expected) << sets[i].label;
  }
  const std::string presenting = Between(page, "id=\"presenting\"", "</svg>");
  EXPECT_EQ(DotsPerBar(presenting), blitBars);
}

TEST(Page, FiguresNoRunCanHaveNeverReachTheCharts) {
  // A set with no scalar build, a build with no runs and a build of zero
  // seconds: a dash or "no scalar", never "nan" or "inf" in a coordinate.
  ResultSet set = MadeSet(9, "odd", 8, 3);
  set.builds.erase(set.builds.begin());  // no scalar without presenting
  set.builds[0].runs.clear();
  for (RunFigures& r : set.builds[1].runs) r = RunFigures();
  const std::string page = Lower(PageOf({set}));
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
  c.family = 4;  // the rows tested: all but the last two
  c.unmatched = {"emberlux-avx2 (classic)"};
  // A row tested and called either way, one the same within the margin, one
  // that cannot tell, one with too few runs and one of zeros on both sides:
  // those two were not tested.
  struct Case {
    bool tooFew, bothZero, called, same;
    int needed;
    double ratio, low, high, p, adjusted;
    const char* shown;
  };
  const Case cases[] = {
      {false, false, true, false, 0, 1.2, 1.15, 1.25, 0.00004, 0.0004,
       "1.20</td><td class=\"num\">1.15 to 1.25</td><td class=\"num\">&lt;0.0001</td>"
       "<td class=\"num\">0.0004</td><td class=\"slower\">slower by 20% (15% to 25%)</td>"},
      {false, false, true, false, 0, 0.8, 0.75, 0.85, 0.001, 0.002,
       "0.80</td><td class=\"num\">0.75 to 0.85</td><td class=\"num\">0.0010</td>"
       "<td class=\"num\">0.0020</td><td class=\"faster\">faster by 20% (15% to 25%)</td>"},
      {false, false, false, true, 0, 1.01, 0.98, 1.04, 0.3, 0.9,
       "1.01</td><td class=\"num\">0.98 to 1.04</td><td class=\"num\">0.3000</td>"
       "<td class=\"num\">0.9000</td><td class=\"same\">the same within +-5%</td>"},
      {false, false, false, false, 14, 1.01, 0.93, 1.09, 0.3, 0.9,
       "1.01</td><td class=\"num\">0.93 to 1.09</td><td class=\"num\">0.3000</td>"
       "<td class=\"num\">0.9000</td><td class=\"unknown\">cannot tell: about 14 runs a side would "
       "(4 times in 5, at the difference and spread seen)</td>"},
      {true, false, false, false, 0, 1.3, 0, 0, 1, 1,
       "1.30</td><td class=\"num\">-</td><td class=\"num\">-</td><td class=\"num\">-</td>"
       "<td class=\"unknown\">too few runs to tell (1 and 1; 3 needed on each side)</td>"},
      {false, true, false, false, 0, 0, 0, 0, 1, 1,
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
    r.same = k.same;
    r.runsNeeded = k.needed;
    r.ratio = k.ratio;
    r.ratioLow = k.low;
    r.ratioHigh = k.high;
    r.p = k.p;
    r.adjustedP = k.adjusted;
    r.runsBefore = r.runsAfter = k.tooFew ? 1 : 9;
    c.rows.push_back(r);
  }
  const std::string page = PageOf(sets, {c});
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
  EXPECT_NE(Between(PageOf(sets), "<section id=\"comparisons\">", "</section>")
                .find("No two sets compared"),
            std::string::npos);
}

}  // namespace

namespace {

// The first part of the page, before what presenting costs: each machine's
// latest set by name, its forms' speed-ups with their intervals as the terminal
// prints them, the error bars drawn, and what presenting costs.
TEST(Page, EachMachinesAnswerComesFirst) {
  const std::vector<ResultSet> sets = {MadeSet(20, "desk", 8, 5), MadeSet(71, "desk", 8, 5),
                                       MadeSet(22, "laptop", 8, 5)};
  std::vector<ResultSet> grouped = sets;
  grouped[1].machineId = grouped[0].machineId;  // two sets of desk
  const std::string page = PageOf(grouped);
  const std::string first = page.substr(0, page.find("<section id=\"presenting\">"));
  for (const size_t latest : {size_t(1), size_t(2)}) {
    const ResultSet& s = grouped[latest];
    EXPECT_NE(first.find(SetName(s.label, s.startTime)), std::string::npos) << s.label;
    const Glance g = GlanceOf(s);
    for (const HeadlineForm& f : HeadlineForms(g)) {
      ASSERT_NE(f.build, nullptr) << f.kernel;
      EXPECT_TRUE(f.build->fireSpeed.interval);
      EXPECT_NE(first.find(">" + SpeedText(f.build->fireSpeed) + "<"), std::string::npos)
          << s.label << " " << f.kernel << " " << SpeedText(f.build->fireSpeed);
    }
    EXPECT_NE(first.find(HtmlEscaped(PresentingLine(g))), std::string::npos) << s.label;
  }
  EXPECT_EQ(first.find(SetName(grouped[0].label, grouped[0].startTime)), std::string::npos);
  EXPECT_NE(first.find("class=\"interval\""), std::string::npos);  // the error bars
}

// A set under SDL's dummy driver: its Blit is drawn apart from the sets that
// presented, said to be SDL's copy, and its column and rows say so too.
TEST(Page, DummyDriverSetsStandApart) {
  std::vector<ResultSet> sets = {MadeSet(30, "real", 8, 3), MadeSet(31, "dummy", 8, 3)};
  sets[1].context.push_back({"Display", "SDL's dummy video driver"});
  const std::string page = PageOf(sets);
  const std::string presenting = Between(page, "<section id=\"presenting\">", "</section>");
  const size_t apart = presenting.find("own copy, not presenting");
  ASSERT_NE(apart, std::string::npos) << presenting;
  EXPECT_LT(presenting.find(SetName("real", sets[0].startTime)), apart);
  EXPECT_GT(presenting.find(SetName("dummy", sets[1].startTime)), apart);
  const std::string section = Between(page, "<section id=\"set-2\">", "</section>");
  EXPECT_NE(section.find("Copy ms"), std::string::npos);
  EXPECT_EQ(Between(page, "<section id=\"set-1\">", "</section>").find("Copy s"),
            std::string::npos);
}

// A comparison: what differs between the two sets' context is said, and each
// row's dot has its verdict's colour and, at the comparison's margin, the
// words its row of the table has.
TEST(Page, ComparisonsSayWhatDiffersAndColourEachVerdict) {
  std::vector<ResultSet> sets = {MadeSet(40, "before", 2, 9), MadeSet(41, "after", 2, 9)};
  sets[0].context.push_back({"SDL loaded", "classic"});
  sets[1].context.push_back({"SDL loaded", "compat"});
  SetComparison c;
  c.before = &sets[0];
  c.after = &sets[1];
  c.method = "Holm";
  c.margin = 0.1;  // --margin 0.1
  for (const bool called : {true, false}) {
    ComparedRow r;
    r.build = "emberlux-mmx";
    r.figure = called ? "fire" : "zoom";
    r.ratio = called ? 1.4 : 1.01;
    r.ratioLow = r.ratio * 0.95;
    r.ratioHigh = r.ratio * 1.05;
    r.called = called;
    r.same = !called;  // its interval within the margin
    c.rows.push_back(r);
  }
  const std::string section =
      Between(PageOf(sets, {c}), "<section id=\"comparisons\">", "</section>");
  EXPECT_NE(section.find("SDL 1.2: classic -&gt; compat"), std::string::npos) << section;
  const std::string colours[] = {VerdictStyleOf(c.rows[0]).colour, VerdictStyleOf(c.rows[1]).colour};
  EXPECT_NE(colours[0], colours[1]);
  EXPECT_STREQ(VerdictStyleOf(c.rows[0]).kind, "slower");  // called, ratio over 1
  EXPECT_STREQ(VerdictStyleOf(c.rows[1]).kind, "same");    // the same within the margin
  for (const ComparedRow& r : c.rows) {
    const std::string dot = "fill=\"" + std::string(VerdictStyleOf(r).colour) + "\"><title>mmx, " + r.figure;
    EXPECT_NE(section.find(dot), std::string::npos) << dot << "\n" << section;
  }
  const std::string same = "the same within +-10%";
  EXPECT_NE(section.find("<td class=\"same\">" + same + "</td>"), std::string::npos) << section;
  EXPECT_NE(section.find("mmx, zoom: 1.01 (0.95-1.07), " + same + "</title>"), std::string::npos)
      << section;
}

// A machine with more sets than a screen holds: one chart with a dot per set
// for all of them, each set's figures folded, no chart per set.
TEST(Page, ManySetsOfOneMachineAreOneChart) {
  std::vector<ResultSet> sets;
  for (unsigned i = 0; i < 30; ++i) {
    sets.push_back(MadeSet(100 + i, "busy", 8, 3));
    sets.back().machineId = "one";
    sets.back().startTime = Format2("2026-12-%02uT10:00:00Z", 1 + i);
  }
  const std::string page = PageOf(sets);
  size_t charts = 0, folded = 0;
  for (size_t at = 0; (at = page.find("a dot per set", at)) != std::string::npos; ++at) ++charts;
  for (size_t at = 0; (at = page.find("<details id=\"set-", at)) != std::string::npos; ++at) ++folded;
  EXPECT_EQ(charts, 1u);
  EXPECT_EQ(folded, sets.size());
  EXPECT_EQ(page.find("Stage seconds per build on"), std::string::npos);
  // Every set's figures are still there, folded: its builds' rows, each
  // median in its own column (build, SDL, runs, run, Fire, Zoom, Blit).
  EXPECT_NE(page.find(SetName("busy", sets.back().startTime)), std::string::npos);
  for (const ResultSet& set : sets) {
    const std::string details =
        Between(page, "<summary>" + SetName(set.label, set.startTime) + "</summary>", "</details>");
    ASSERT_FALSE(details.empty()) << set.startTime;
    for (const SetBuild& b : set.builds) {
      const std::string name = b.name.substr(std::string("emberlux-").size());
      const std::string row = Between(details, "<tr><td>" + name + "<td>", "\n");
      ASSERT_FALSE(row.empty()) << set.startTime << " " << b.name;
      std::vector<std::string> cells;
      for (size_t from = 0;;) {
        const size_t to = row.find("<td>", from);
        cells.push_back(row.substr(from, to == std::string::npos ? to : to - from));
        if (to == std::string::npos) break;
        from = to + 4;
      }
      ASSERT_GE(cells.size(), 8u) << row;  // "<tr>", the build, its SDL and runs, then the figures
      std::vector<double> figures[4];  // run, Fire, Zoom, Blit
      for (const RunFigures& r : b.runs) {
        figures[0].push_back(r.execution);
        figures[1].push_back(r.fire);
        figures[2].push_back(r.zoom);
        figures[3].push_back(r.blit);
      }
      for (int k = 0; k < 4; ++k)
        EXPECT_EQ(cells[size_t(4 + k)], AsMilliseconds(ReferenceMedian(figures[k])))
            << set.startTime << " " << b.name << " column " << k << ": " << row;
    }
  }
}

}  // namespace
