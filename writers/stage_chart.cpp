/*
 * Draws the Fire, Zoom and Blit seconds of a set as bars. SecondsBar makes one bar, StageChartOf
 * gathers three per build into a single group, and the two drawing functions each take that chart
 * and set what differs between the page and a file. Builds and their summaries are paired by
 * position, so both must come from the same set.
 */
#include "stage_chart.h"

#include "html_text.h"
#include "build_names.h"
#include "stage_seconds.h"

const char* const kFireColour = "#d9480f";
const char* const kZoomColour = "#f59f00";
const char* const kBlitColour = "#1971c2";

ChartBar SecondsBar(const SetBuild& build, const BuildSummary& summary, Stage stage,
                    const char* colour, const std::string& title) {
  ChartBar bar;
  // The bar's length comes from the summary and the dots from the runs themselves. SpreadFigureOf
  // turns the stage into its place among the spreads.
  bar.value = summary.spread[SpreadFigureOf(stage)].median;
  bar.dots = StageSeconds(build, stage);
  bar.colour = colour;
  bar.valueText = SecondsText(bar.value) + " s";
  bar.title = title + ": median " + bar.valueText + " of " + std::to_string(build.runs.size()) +
              " run" + (build.runs.size() == 1 ? "" : "s");
  return bar;
}

Chart StageChartOf(const ResultSet& set, const SetSummary& summary) {
  Chart chart;
  chart.title = "Stage seconds per build on " + set.label;
  chart.unit = "s";
  chart.axisTitle = "seconds a run of 10000 frames";
  // The key uses the same colour constants as the bars below, so a changed colour stays right in
  // both.
  chart.key = {{kFireColour, "Fire"}, {kZoomColour, "Zoom"}, {kBlitColour, "Blit"}};
  ChartGroup group;
  for (size_t i = 0; i < set.builds.size(); ++i) {
    const SetBuild& b = set.builds[i];
    const BuildSummary& s = summary.builds[i];
    ChartRow row;
    row.label = BuildLabel(set, b);
    row.bars.push_back(SecondsBar(b, s, Stage::kFire, kFireColour, row.label + ", Fire"));
    row.bars.push_back(SecondsBar(b, s, Stage::kZoom, kZoomColour, row.label + ", Zoom"));
    row.bars.push_back(SecondsBar(b, s, Stage::kBlit, kBlitColour, row.label + ", Blit"));
    group.rows.push_back(row);
  }
  chart.groups.push_back(group);
  return chart;
}

std::string StageChart(const ResultSet& set, const SetSummary& summary) {
  // On the page: narrow enough for a phone to show whole, with its text.
  Chart chart = StageChartOf(set, summary);
  chart.width = 400;
  return DrawChart(chart);
}

std::string StageChartFile(const ResultSet& set, const SetSummary& summary) {
  Chart chart = StageChartOf(set, summary);
  // The title explains the bars and dots because a file of its own has no page text around it.
  chart.title += ": the bar is the median, each dot a run";
  chart.standalone = true;
  return DrawChart(chart) + "\n";
}

std::string StageChartFile(const ResultSet& set) { return StageChartFile(set, SummaryOf(set)); }
