#include "svg_chart.h"

#include <algorithm>
#include <cmath>

#include "html_text.h"
#include "text.h"

namespace {

// Heights in viewBox units.
constexpr int kAxisHeight = 22, kHeadingHeight = 20, kBarHeight = 9, kBarGap = 2, kRowGap = 6;

// Across: labels, then the plot, then the values.
struct Frame {
  int width, labelRight, plotLeft, plotRight, valueLeft;
  size_t labelChars;
  double X(double v, double top) const {
    return plotLeft + std::min(v, top) / top * (plotRight - plotLeft);
  }
};

Frame FrameOf(const Chart& chart) {
  const bool narrow = chart.width < 600;
  Frame f;
  f.width = chart.width;
  f.labelRight = narrow ? 110 : 150;
  f.plotLeft = f.labelRight + 6;
  f.valueLeft = chart.width - 72;
  f.plotRight = f.valueLeft - 8;
  f.labelChars = narrow ? 17 : 24;
  return f;
}

// A round end for the axis and its step: 1, 2 or 5 times a power of ten, so
// that it shows two to six ticks after 0.
void Axis(double highest, double& top, double& step) {
  highest = std::max(highest, 1e-3);
  step = std::pow(10.0, std::floor(std::log10(highest / 5)));
  for (double f : {1.0, 2.0, 5.0, 10.0})
    if (highest / (step * f) <= 5) {
      step *= f;
      break;
    }
  top = step * std::ceil(highest / step - 1e-9);
}

bool Drawn(double v) { return std::isfinite(v) && v > 0; }

// A tick's figure with as many places as its step needs.
std::string Tick(double v, double step) {
  const int places = step >= 1 ? 0 : int(std::ceil(-std::log10(step) - 1e-9));
  return Format("%.*f", places, v);
}

// At most `limit` characters of UTF-8 text, cut on a character's boundary.
std::string Cut(const std::string& text, size_t limit) {
  size_t chars = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xc0) == 0x80) continue;
    if (++chars > limit) return text.substr(0, i) + "\xe2\x80\xa6";  // an ellipsis
  }
  return text;
}

int RowHeight(const ChartRow& row) {
  const int bars = std::max<int>(1, int(row.bars.size()));
  return bars * kBarHeight + (bars - 1) * kBarGap + kRowGap;
}

int Height(const Chart& chart) {
  int height = kAxisHeight;
  for (const ChartGroup& g : chart.groups) {
    if (!g.heading.empty()) height += kHeadingHeight;
    for (const ChartRow& r : g.rows) height += RowHeight(r);
  }
  return height + 4;
}

double Highest(const Chart& chart) {
  double highest = chart.reference;
  for (const ChartGroup& g : chart.groups)
    for (const ChartRow& r : g.rows)
      for (const ChartBar& b : r.bars) {
        if (Drawn(b.value)) highest = std::max(highest, b.value);
        for (double d : b.dots)
          if (Drawn(d)) highest = std::max(highest, d);
      }
  return highest;
}

// The grid and its figures, over the whole height.
std::string Grid(const Frame& f, double top, double step, const std::string& unit, int height) {
  std::string out;
  const int ticks = int(std::lround(top / step));
  for (int k = 0; k <= ticks; ++k) {
    const double v = step * k;
    const double x = f.X(v, top);
    out += Format("<line class=\"grid\" x1=\"%.1f\" x2=\"%.1f\" y1=\"%d\" y2=\"%d\"/>"
                  "<text class=\"tick\" x=\"%.1f\" y=\"%d\" text-anchor=\"middle\">%s%s</text>\n",
                  x, x, kAxisHeight - 6, height, x, kAxisHeight - 9, Tick(v, step).c_str(),
                  HtmlText(unit).c_str());
  }
  return out;
}

// One bar at y with its dots (offset up and down in turn, so that equal runs
// stay apart) and its value.
std::string Bar(const Frame& f, const ChartBar& bar, double top, int y) {
  auto x = [&](double v) { return f.X(v, top); };
  std::string out;
  if (Drawn(bar.value))
    out += Format("<rect x=\"%d\" y=\"%d\" width=\"%.1f\" height=\"%d\" fill=\"%s\">"
                  "<title>%s</title></rect>",
                  f.plotLeft, y, x(bar.value) - f.plotLeft, kBarHeight, bar.colour.c_str(),
                  HtmlText(bar.title).c_str());
  // The dots as one path of zero-length strokes with round caps: a dot each,
  // at a quarter of the bytes of as many circles (a page of a hundred
  // machines draws some twenty thousand).
  std::string dots;
  for (size_t k = 0; k < bar.dots.size(); ++k) {
    if (!Drawn(bar.dots[k])) continue;
    const double offset = double(int(k % 3) - 1) * 2;
    dots += Format("M%.1f %.1fh0", x(bar.dots[k]), y + kBarHeight / 2.0 + offset);
  }
  if (!dots.empty()) out += "<path class=\"runs\" d=\"" + dots + "\"/>";
  out += Format("<text class=\"value\" x=\"%d\" y=\"%d\">%s</text>\n", f.valueLeft,
                y + kBarHeight - 1, HtmlText(bar.valueText).c_str());
  return out;
}

}  // namespace

std::string DrawChart(const Chart& chart) {
  const Frame f = FrameOf(chart);
  const int height = Height(chart);
  double top = 0, step = 0;
  Axis(Highest(chart), top, step);
  std::string out = Format(
      "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 %d %d\" role=\"img\" "
      "preserveAspectRatio=\"xMinYMin meet\"><title>%s</title>\n",
      f.width, height, HtmlText(chart.title).c_str());
  out += Grid(f, top, step, chart.unit, height);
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
        out += Bar(f, b, top, barY);
        barY += kBarHeight + kBarGap;
      }
      y += RowHeight(r);
    }
  }
  if (chart.reference > 0) {
    const double x = f.X(chart.reference, top);
    out += Format("<line class=\"reference\" x1=\"%.1f\" x2=\"%.1f\" y1=\"%d\" y2=\"%d\"/>\n", x, x,
                  kAxisHeight - 6, height);
  }
  out += "</svg>";
  return out;
}
