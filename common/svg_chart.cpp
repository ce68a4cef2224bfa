#include "svg_chart.h"

#include <algorithm>
#include <cmath>

#include "chart_axis.h"
#include "html_text.h"
#include "text.h"

namespace {

// Heights in viewBox units.
constexpr int kAxisHeight = 22, kHeadingHeight = 20, kBarHeight = 11, kBarGap = 2, kRowGap = 6;
// Under the rows: the axis' figures again, and what it measures.
constexpr int kAxisTitleHeight = 18;
// A standalone chart's band above the plot, for its title and key.
constexpr int kBandHeight = 44;

// Across: labels, then the plot, then the values. The axis runs from `bottom`
// to `top`, linear or logarithmic.
struct Frame {
  int width, labelRight, plotLeft, plotRight, valueLeft;
  size_t labelChars;
  bool log = false;
  // Stays 0 on a linear axis. A log axis needs it above 0 and below `top`, since X divides by it
  // and by the logarithm of their ratio.
  double bottom = 0;
  double X(double v, double top) const {
    // A value beyond the axis is held at its edge, so nothing is drawn over the labels or the
    // value column.
    v = std::max(std::min(v, top), bottom);
    // On a log axis from 1 to 100, the value 10 has a share of 0.5 and lands mid-plot; on a linear
    // axis to 100 its share is 0.1.
    const double share = log ? std::log(v / bottom) / std::log(top / bottom) : v / top;
    return plotLeft + share * (plotRight - plotLeft);
  }
};

Frame FrameOf(const Chart& chart) {
  const bool narrow = chart.width < 600;
  Frame f;
  f.width = chart.width;
  f.labelRight = narrow ? 96 : 150;
  f.plotLeft = f.labelRight + 6;
  f.valueLeft = chart.width - (narrow ? 52 : 72);
  // At width 640 the plot runs from 156 to 560 and the values start at 568; at width 400 it runs
  // from 102 to 340, with values at 348.
  f.plotRight = f.valueLeft - 8;
  f.labelChars = narrow ? 13 : 22;
  f.log = chart.logAxis;
  return f;
}

// Zero is how a bar's unset fields read, so it counts as absent, as do negative numbers, NaN and
// infinity. The logarithms also depend on this test.
bool Drawn(double v) { return std::isfinite(v) && v > 0; }

// The 1-2-5 numbers (0.5, 1, 2, 5, 10, ...) nearest below and above.
double RoundDown125(double v) {
  // The small addition keeps an exact power of ten in its own decade if log10 comes out a hair
  // low. For 0.7 the decade is 0.1, and the factor 5 gives 0.5.
  const double decade = std::pow(10.0, std::floor(std::log10(v) + 1e-9));
  for (double f : {5.0, 2.0, 1.0})
    if (decade * f <= v * (1 + 1e-9)) return decade * f;
  return decade;
}
double RoundUp125(double v) {
  // Here the nudge is downwards, so 1000 is taken in the decade of 100 and reached by the factor
  // 10; 30 is in the decade of 10 and becomes 50.
  const double decade = std::pow(10.0, std::floor(std::log10(v) - 1e-9));
  for (double f : {1.0, 2.0, 5.0, 10.0})
    if (decade * f >= v * (1 - 1e-9)) return decade * f;
  return decade * 10;
}

// The ticks of a log axis from `bottom` to `top`: every 1-2-5 number between,
// or only the powers of ten when that would crowd the axis.
std::vector<double> LogTicks(double bottom, double top) {
  std::vector<double> all;
  // Starts at or below `bottom` and runs past `top`, so that rounding loses no tick at either end;
  // the range test inside drops the surplus.
  for (double decade = std::pow(10.0, std::floor(std::log10(bottom) - 1e-9)); decade <= top * 10;
       decade *= 10)
    for (double f : {1.0, 2.0, 5.0}) {
      const double v = decade * f;
      if (v >= bottom * (1 - 1e-9) && v <= top * (1 + 1e-9)) all.push_back(v);
    }
  // From 0.5 to 20 there are six ticks and all stay. From 0.1 to 100 there are ten, so only 0.1,
  // 1, 10 and 100 are kept.
  if (all.size() <= 7) return all;
  std::vector<double> powers;
  for (double v : all)
    if (std::fabs(std::log10(v) - std::round(std::log10(v))) < 1e-9) powers.push_back(v);
  return powers.size() >= 2 ? powers : all;
}

// A tick's figure with as many places as its step needs.
std::string Tick(double v, double step) {
  // A step of 0.5 needs one place and 0.05 needs two; the small subtraction keeps rounding from
  // giving 0.1 a second one.
  const int places = step >= 1 ? 0 : int(std::ceil(-std::log10(step) - 1e-9));
  return Format("%.*f", places, v);
}

// At most `limit` characters of UTF-8 text, cut on a character's boundary.
std::string Cut(const std::string& text, size_t limit) {
  size_t chars = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    // Continuation bytes aren't counted, so the cut below falls just before a character's first
    // byte. The ellipsis comes on top of `limit`.
    if ((static_cast<unsigned char>(text[i]) & 0xc0) == 0x80) continue;
    if (++chars > limit) return text.substr(0, i) + "\xe2\x80\xa6";  // an ellipsis
  }
  return text;
}

int RowHeight(const ChartRow& row) {
  // A row without bars still takes the height of one, to hold its label. Two bars take 11 + 11 +
  // 2, and the gap below makes 30.
  const int bars = std::max<int>(1, int(row.bars.size()));
  return bars * kBarHeight + (bars - 1) * kBarGap + kRowGap;
}

// The bottom of the rows: where the grid ends and the lower axis begins.
int RowsBottom(const Chart& chart) {
  int height = kAxisHeight;
  for (const ChartGroup& g : chart.groups) {
    if (!g.heading.empty()) height += kHeadingHeight;
    for (const ChartRow& r : g.rows) height += RowHeight(r);
  }
  return height + 4;
}

int Height(const Chart& chart) {
  return RowsBottom(chart) + kAxisHeight - 6 + (chart.axisTitle.empty() ? 0 : kAxisTitleHeight);
}

double Highest(const Chart& chart) {
  // Starting from the reference keeps its line on the axis even when all the values are smaller.
  double highest = chart.reference;
  for (const ChartGroup& g : chart.groups)
    for (const ChartRow& r : g.rows)
      for (const ChartBar& b : r.bars) {
        for (double v : {b.value, b.high})
          if (Drawn(v)) highest = std::max(highest, v);
        for (double d : b.dots)
          if (Drawn(d)) highest = std::max(highest, d);
      }
  return highest;
}

double Lowest(const Chart& chart) {
  double lowest = chart.reference > 0 ? chart.reference : HUGE_VAL;
  for (const ChartGroup& g : chart.groups)
    for (const ChartRow& r : g.rows)
      for (const ChartBar& b : r.bars) {
        for (double v : {b.value, b.low})
          if (Drawn(v)) lowest = std::min(lowest, v);
        for (double d : b.dots)
          if (Drawn(d)) lowest = std::min(lowest, d);
      }
  // With nothing to draw and no reference the search ends at infinity; 1 gives the log axis a
  // usable bottom.
  return std::isfinite(lowest) ? lowest : 1;
}

// The grid over the rows, its figures above and below them.
std::string Grid(const Frame& f, double top, double step, const std::string& unit, int height) {
  std::string out;
  std::vector<double> ticks;
  if (f.log) {
    ticks = LogTicks(f.bottom, top);
  } else {
    for (int k = 0; k <= int(std::lround(top / step)); ++k) ticks.push_back(step * k);
  }
  for (const double v : ticks) {
    const double x = f.X(v, top);
    if (f.log) step = v;  // a figure with the places it needs
    const std::string figure = Tick(v, step) + HtmlText(unit);
    out += Format("<line class=\"grid\" x1=\"%.1f\" x2=\"%.1f\" y1=\"%d\" y2=\"%d\"/>"
                  "<text class=\"tick\" x=\"%.1f\" y=\"%d\" text-anchor=\"middle\">%s</text>"
                  "<text class=\"tick\" x=\"%.1f\" y=\"%d\" text-anchor=\"middle\">%s</text>\n",
                  x, x, kAxisHeight - 6, height, x, kAxisHeight - 8, figure.c_str(), x,
                  height + kAxisHeight - 10, figure.c_str());
  }
  return out;
}

// What the axis measures, centred under its lower figures.
std::string AxisTitle(const Frame& f, const Chart& chart, int rowsBottom) {
  if (chart.axisTitle.empty()) return "";
  return Format("<text class=\"axis\" x=\"%d\" y=\"%d\" text-anchor=\"middle\">%s</text>\n",
                (f.plotLeft + f.plotRight) / 2, rowsBottom + kAxisHeight - 6 + kAxisTitleHeight - 4,
                HtmlText(chart.axisTitle).c_str());
}

// One bar at y with its dots (offset up and down in turn, so that equal runs
// stay apart) and its value.
std::string Bar(const Frame& f, const ChartBar& bar, double top, double from, int y) {
  auto x = [&](double v) { return f.X(v, top); };
  std::string out;
  const double middle = y + kBarHeight / 2.0;
  if (Drawn(bar.value) && bar.dot) {
    out += Format("<circle cx=\"%.1f\" cy=\"%.1f\" r=\"4\" fill=\"%s\"><title>%s</title></circle>",
                  x(bar.value), middle, bar.colour.c_str(), HtmlText(bar.title).c_str());
  } else if (Drawn(bar.value)) {
    // With a reference of 1, a value of 0.5 extends to the left, so `end` may be less than
    // `start`. A rectangle can't have a negative width, hence the minimum and the absolute value;
    // the floor of 0.5 keeps a bar that equals the reference visible.
    const double start = x(from), end = x(bar.value);
    out += Format("<rect x=\"%.1f\" y=\"%d\" width=\"%.1f\" height=\"%d\" fill=\"%s\">"
                  "<title>%s</title></rect>",
                  std::min(start, end), y, std::max(0.5, std::fabs(end - start)), kBarHeight,
                  bar.colour.c_str(), HtmlText(bar.title).c_str());
  }
  if (Drawn(bar.low) && Drawn(bar.high))
    out += Format("<path class=\"interval\" d=\"M%.1f %.1fH%.1fM%.1f %dv%dM%.1f %dv%d\"/>",
                  x(bar.low), middle, x(bar.high), x(bar.low), y + 1, kBarHeight - 2, x(bar.high),
                  y + 1, kBarHeight - 2);
  // The dots as one path of zero-length strokes with round caps: a dot each,
  // at a quarter of the bytes of as many circles (a page of a hundred
  // machines draws some twenty thousand).
  std::string dots;
  for (size_t k = 0; k < bar.dots.size(); ++k) {
    if (!Drawn(bar.dots[k])) continue;
    // The remainder is made an int before 1 is taken off, as an unsigned 0 would wrap. Offsets go
    // -2, 0, 2 and repeat.
    const double offset = double(int(k % 3) - 1) * 2;
    dots += Format("M%.1f %.1fh0", x(bar.dots[k]), middle + offset);
  }
  if (!dots.empty()) out += "<path class=\"runs\" d=\"" + dots + "\"/>";
  // Written even when the value itself isn't drawn, and in a fixed column whatever the bar's
  // length.
  out += Format("<text class=\"value\" x=\"%d\" y=\"%d\">%s</text>\n", f.valueLeft,
                y + kBarHeight, HtmlText(bar.valueText).c_str());
  return out;
}

// A standalone chart's opening: its size, style and ground, its title shown
// and its key, and the plot moved below them.
std::string StandaloneHead(const Chart& chart, int width, int height) {
  std::string out = Format(
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%d\" height=\"%d\" "
      "viewBox=\"0 0 %d %d\" role=\"img\"><title>%s</title>\n<style>%s</style>\n"
      "<rect width=\"100%%\" height=\"100%%\" fill=\"white\"/>\n"
      "<text class=\"heading\" x=\"4\" y=\"16\">%s</text>\n",
      width, height + kBandHeight, width, height + kBandHeight, HtmlText(chart.title).c_str(),
      kChartStyle, HtmlText(Cut(chart.title, size_t(width / 7))).c_str());
  int x = 4;
  for (const auto& [colour, words] : chart.key) {
    out += Format("<rect x=\"%d\" y=\"26\" width=\"10\" height=\"10\" fill=\"%s\"/>"
                  "<text x=\"%d\" y=\"35\">%s</text>\n",
                  x, colour.c_str(), x + 14, HtmlText(words).c_str());
    // The width is estimated at 8 units a byte: five ASCII letters move the next entry on by 14 +
    // 40 + 16 = 70.
    x += 14 + 8 * int(words.size()) + 16;
  }
  // This group is left open for DrawChart to close after the last element.
  return out + Format("<g transform=\"translate(0,%d)\">\n", kBandHeight);
}

}  // namespace

const char* const kChartStyle =
    "svg text{font-family:system-ui,-apple-system,\"Segoe UI\",Roboto,\"DejaVu Sans\",sans-serif;"
    "font-size:12.5px;fill:#333}\n"
    "svg .heading{font-weight:600;font-size:13px;fill:#111}\n"
    "svg .tick{font-size:12.5px;fill:#666}\n"
    "svg .axis{font-size:12.5px;fill:#333;font-style:italic}\n"
    "svg .interval{fill:none;stroke:#111;stroke-width:1.4}\n"
    "svg .grid{stroke:#e4e4e4;stroke-width:1}\n"
    "svg .reference{stroke:#444;stroke-width:1.2;stroke-dasharray:4 3}\n"
    "svg .runs{fill:none;stroke:#111;stroke-opacity:.7;stroke-width:4.4;stroke-linecap:round}\n";

std::string DrawChart(const Chart& chart) {
  Frame f = FrameOf(chart);
  const int height = Height(chart), rowsBottom = RowsBottom(chart);
  double top = 0, step = 0;
  if (f.log) {
    f.bottom = RoundDown125(Lowest(chart));
    top = RoundUp125(Highest(chart));
    if (top <= f.bottom) top = RoundUp125(f.bottom * 1.5);
  } else {
    RoundAxis(Highest(chart), top, step);
  }
  const double from = chart.reference > 0 ? chart.reference : f.bottom;
  std::string out =
      chart.standalone
          ? StandaloneHead(chart, f.width, height)
          : Format("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 %d %d\" "
                   "role=\"img\" preserveAspectRatio=\"xMinYMin meet\" "
                   "style=\"max-width:%dpx\"><title>%s</title>\n",
                   f.width, height, f.width, HtmlText(chart.title).c_str());
  out += Grid(f, top, step, chart.unit, rowsBottom) + AxisTitle(f, chart, rowsBottom);
  int y = kAxisHeight;
  for (const ChartGroup& g : chart.groups) {
    if (!g.heading.empty()) {
      out += Format("<text class=\"heading\" x=\"4\" y=\"%d\">%s</text>\n", y + 14,
                    HtmlText(Cut(g.heading, 80)).c_str());
      y += kHeadingHeight;
    }
    for (const ChartRow& r : g.rows) {
      out += Format("<text class=\"label\" x=\"%d\" y=\"%d\" text-anchor=\"end\">"
                    "<title>%s</title>%s</text>\n",
                    f.labelRight, y + kBarHeight - 1, HtmlText(r.label).c_str(),
                    HtmlText(Cut(r.label, f.labelChars)).c_str());
      int barY = y;
      for (const ChartBar& b : r.bars) {
        out += Bar(f, b, top, from, barY);
        barY += kBarHeight + kBarGap;
      }
      y += RowHeight(r);
    }
  }
  if (chart.reference > 0) {
    const double x = f.X(chart.reference, top);
    out += Format("<line class=\"reference\" x1=\"%.1f\" x2=\"%.1f\" y1=\"%d\" y2=\"%d\"/>\n", x, x,
                  kAxisHeight - 6, rowsBottom);
  }
  if (chart.standalone) out += "</g>\n";
  out += "</svg>";
  return out;
}
