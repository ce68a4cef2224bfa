// One kind of chart drawn as inline SVG: rows of horizontal bars under group
// headings, every run as a dot on its bar, a value at the end of each bar,
// the axis' figures above and below the rows (a chart longer than a screen
// keeps them in sight) and what the axis measures under it.
// Horizontal bars keep the labels readable on a phone; the viewBox lets the
// page scale the chart to its width.
#pragma once

#include <string>
#include <utility>
#include <vector>

struct ChartBar {
  double value = 0;          // the bar's length (a median, a speed-up); not drawn if not > 0
  double low = 0, high = 0;  // its interval, drawn as a line with ends where both are > 0
  bool dot = false;          // a dot at the value instead of a bar (ratios around 1)
  std::vector<double> dots;  // one per run, on the same scale
  std::string colour;        // a CSS colour of ours, never user data
  std::string valueText;     // shown after the bar
  std::string title;         // the tooltip (raw text: escaped when drawn)
};

struct ChartRow {
  std::string label;  // raw text: escaped, and cut if too long (the tooltip keeps it whole)
  std::vector<ChartBar> bars;
};

struct ChartGroup {
  std::string heading;  // raw text; none for a chart of one group
  std::vector<ChartRow> rows;
};

struct Chart {
  std::string title;      // raw text: read out by screen readers
  std::string unit;       // after the axis' figures: "s", "x"
  std::string axisTitle;  // what the axis measures, under it: "Blit seconds a run"
  double reference = 0;   // a line drawn at this value (1 for speed-ups), or 0; bars start there
  bool logAxis = false;   // figures on a log axis: ratios, and seconds of very different sizes
  int width = 640;        // of the viewBox; under 600, a narrow chart for half a page. The
                          // chart scales down to a phone's width, its text with it
  std::vector<ChartGroup> groups;
  // The colours' meanings (colour, words): a page says them in its own text.
  std::vector<std::pair<std::string, std::string>> key;
  // A file of its own rather than a part of a page: its size in pixels, its
  // style inside it, a white ground, and its title and key shown above it.
  bool standalone = false;
};

// The chart as an <svg> element.
std::string DrawChart(const Chart& chart);

// The style of the charts' classes (grid, tick, heading, runs, ...): in the
// page's stylesheet, and inside a standalone chart.
extern const char* const kChartStyle;
