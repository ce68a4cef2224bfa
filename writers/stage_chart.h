// A set's Fire, Zoom and Blit seconds per build as a chart: drawn inside the
// report's page, and as the runner's standalone --svg file, by one writer
// (svg_chart.h) from the same result set.
#pragma once

#include <string>

#include "result_set.h"
#include "svg_chart.h"

enum class Stage;  // stage_seconds.h

// The stages' colours, for the charts and their keys.
extern const char* const kFireColour;
extern const char* const kZoomColour;
extern const char* const kBlitColour;

// A bar of a stage's seconds of one build: the median, every run as a dot.
ChartBar SecondsBar(const SetBuild& build, Stage stage, const char* colour,
                    const std::string& title);

// The set's stage seconds per build: the medians as bars, every run as a dot.
Chart StageChartOf(const ResultSet& set);
// Drawn for the page, which styles it and holds its key.
std::string StageChart(const ResultSet& set);
// Drawn as a file of its own: its style, title and key inside it.
std::string StageChartFile(const ResultSet& set);
