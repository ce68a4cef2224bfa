// A set's Fire, Zoom and Blit seconds per build as a chart: drawn inside the
// report's page, and as the runner's standalone --svg file, by one writer
// (svg_chart.h) from the same result set.
#pragma once

#include <string>

#include "result_set.h"
#include "set_summary.h"
#include "svg_chart.h"

enum class Stage;  // stage_seconds.h

// The stages' colours, for the charts and their keys.
extern const char* const kFireColour;
extern const char* const kZoomColour;
extern const char* const kBlitColour;

// A bar of a stage's seconds of one build: the median as its summary has it,
// every run as a dot.
ChartBar SecondsBar(const SetBuild& build, const BuildSummary& summary, Stage stage,
                    const char* colour, const std::string& title);

// The set's stage seconds per build: the medians as bars, every run as a dot.
Chart StageChartOf(const ResultSet& set, const SetSummary& summary);
// Drawn for the page, which styles it and holds its key.
std::string StageChart(const ResultSet& set, const SetSummary& summary);
// Drawn as a file of its own: its style, title and key inside it. Without a
// summary, the set's is worked out for it.
std::string StageChartFile(const ResultSet& set, const SetSummary& summary);
std::string StageChartFile(const ResultSet& set);
