#include "stage_chart.h"

#include "html_text.h"
#include "build_names.h"
#include "stage_seconds.h"

const char* const kFireColour = "#d9480f";
const char* const kZoomColour = "#f59f00";
const char* const kBlitColour = "#1971c2";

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

Chart StageChartOf(const ResultSet& set) {
  Chart chart;
  chart.title = "Stage seconds per build on " + set.label;
  chart.unit = "s";
  chart.axisTitle = "seconds a run of 10000 frames";
  chart.key = {{kFireColour, "Fire"}, {kZoomColour, "Zoom"}, {kBlitColour, "Blit"}};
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
  return chart;
}

std::string StageChart(const ResultSet& set) {
  // On the page: narrow enough for a phone to show whole, with its text.
  Chart chart = StageChartOf(set);
  chart.width = 400;
  return DrawChart(chart);
}

std::string StageChartFile(const ResultSet& set) {
  Chart chart = StageChartOf(set);
  chart.title += ": the bar is the median, each dot a run";
  chart.standalone = true;
  return DrawChart(chart) + "\n";
}
