/*
 * Turns result sets into bar charts for the page. Each chart function walks the builds, makes rows
 * whose bars come from SpeedBar or SecondsBar, gathers the rows into groups and has DrawChart
 * render the whole. Where names are passed in, they must match the sets index by index, which is
 * how SetNames makes them. Nothing is kept between calls.
 */
#include "page_charts.h"

#include <map>

#include "html_text.h"
#include "page_figures.h"
#include "svg_chart.h"

const char* const kFireColour = "#d9480f";
const char* const kZoomColour = "#f59f00";
const char* const kBlitColour = "#1971c2";

// Counts the labels before naming anything, because the first of two equal labels needs its number
// too. The number is the set's place among all sets: labels a, b, a become "a #1", "b", "a #3", in
// step with the page's #set-3 anchor.
std::vector<std::string> SetNames(const std::vector<ResultSet>& sets) {
  std::map<std::string, int> uses;
  for (const ResultSet& s : sets) ++uses[s.label];
  std::vector<std::string> names;
  for (size_t i = 0; i < sets.size(); ++i)
    names.push_back(uses[sets[i].label] > 1 ? sets[i].label + " #" + std::to_string(i + 1)
                                            : sets[i].label);
  return names;
}

namespace {

// A value not above zero is worded as "no scalar", for want of a build to measure against. The
// dots are left unset, as a speed-up is a single figure.
ChartBar SpeedBar(const ResultSet& set, const SetBuild& build, Stage stage, const char* stageName,
                  const char* colour, const std::string& rowName) {
  ChartBar bar;
  bar.value = SpeedUp(set, build, stage);
  bar.colour = colour;
  bar.valueText = bar.value > 0 ? RatioText(bar.value) + "x" : "no scalar";
  bar.title = rowName + ", " + BuildLabel(set, build) + ", " + stageName + ": " + bar.valueText;
  return bar;
}

// The bar's length is the median and its dots are the single runs, both of the same stage.
ChartBar SecondsBar(const SetBuild& build, Stage stage, const char* colour,
                    const std::string& title) {
  ChartBar bar;
  bar.value = StageMedian(build, stage);
  bar.dots = StageSeconds(build, stage);
  bar.colour = colour;
  bar.valueText = SecondsText(bar.value) + " s";
  bar.title = title + ": median " + bar.valueText + " of " + std::to_string(build.runs.size()) +
              " run" + (build.runs.size() == 1 ? "" : "s");
  return bar;
}

}  // namespace

std::string SpeedUpChart(const std::vector<ResultSet>& sets, const std::vector<std::string>& names,
                         Stage stage) {
  // The builds in the order they first appear, so the chart follows the tables.
  std::vector<std::string> order;
  for (const ResultSet& s : sets)
    for (const SetBuild& b : s.builds) {
      // Starting as true for a scalar build keeps it out of the order, since it is the base the
      // others are measured against.
      bool seen = b.kernel == "scalar";
      for (const std::string& n : order) seen |= n == b.name;
      if (!seen) order.push_back(b.name);
    }
  const bool fire = stage == Stage::kFire;
  Chart chart;
  chart.title = std::string(fire ? "Fire" : "Zoom") +
                " speed-ups over the scalar build, per form and machine";
  chart.unit = "x";
  chart.reference = 1;
  chart.width = 460;  // two side by side
  for (const std::string& name : order) {
    ChartGroup group;
    group.heading = ShortBuildName(name);
    // The search goes on after a match, because a set may hold the same build name under several
    // SDL versions. Each gets its own row, told apart by the SDL added to the label.
    for (size_t i = 0; i < sets.size(); ++i)
      for (const SetBuild& b : sets[i].builds) {
        if (b.name != name) continue;
        ChartRow row;
        row.label = names[i];
        if (RanManySdl(sets[i])) row.label += ", " + b.sdl;
        row.bars.push_back(SpeedBar(sets[i], b, stage, fire ? "Fire" : "Zoom",
                                    fire ? kFireColour : kZoomColour, names[i]));
        group.rows.push_back(row);
      }
    chart.groups.push_back(group);
  }
  return DrawChart(chart);
}

// All builds share one group without a heading, and the bars follow the order of the page's colour
// key.
std::string StageChart(const ResultSet& set) {
  Chart chart;
  chart.title = "Stage seconds per build on " + set.label;
  chart.unit = "s";
  ChartGroup group;
  for (const SetBuild& b : set.builds) {
    ChartRow row;
    row.label = BuildLabel(set, b);
    row.bars.push_back(SecondsBar(b, Stage::kFire, kFireColour, row.label + ", Fire"));
    row.bars.push_back(SecondsBar(b, Stage::kZoom, kZoomColour, row.label + ", Zoom"));
    row.bars.push_back(SecondsBar(b, Stage::kBlit, kBlitColour, row.label + ", Blit"));
    group.rows.push_back(row);
  }
  chart.groups.push_back(group);
  return DrawChart(chart);
}

std::string BlitChart(const std::vector<ResultSet>& sets, const std::vector<std::string>& names) {
  Chart chart;
  chart.title = "Blit seconds of the presenting builds, per machine";
  chart.unit = "s";
  for (size_t i = 0; i < sets.size(); ++i) {
    ChartGroup group;
    group.heading = names[i] + " (" + sets[i].cpuModel + ")";
    for (const SetBuild& b : sets[i].builds) {
      if (!b.presents) continue;
      ChartRow row;
      row.label = BuildLabel(sets[i], b);
      row.bars.push_back(SecondsBar(b, Stage::kBlit, kBlitColour, names[i] + ", " + row.label));
      group.rows.push_back(row);
    }
    // A set with no presenting build is dropped here, so no heading stands over nothing.
    if (!group.rows.empty()) chart.groups.push_back(group);
  }
  // PresentingCost relies on this empty string to print a sentence in place of the chart and
  // table.
  if (chart.groups.empty()) return "";
  return DrawChart(chart);
}
