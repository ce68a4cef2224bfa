// The page's three kinds of chart, filled from the result sets: the speed-ups
// of every form on every machine, one set's stage seconds per build, and what
// presenting costs on each machine.
#pragma once

#include <string>
#include <vector>

#include "page_figures.h"
#include "result_set.h"

// Each set's name on the page: its label, with its number after it where two
// sets share a label.
std::vector<std::string> SetNames(const std::vector<ResultSet>& sets);

// The Fire or Zoom speed-ups over the scalar build presenting alike, one group
// per build that is not scalar, one row per set that ran it.
std::string SpeedUpChart(const std::vector<ResultSet>& sets, const std::vector<std::string>& names,
                         Stage stage);

// A set's Fire, Zoom and Blit seconds per build: the medians as bars, every run as a dot.
std::string StageChart(const ResultSet& set);

// The Blit seconds of every presenting build, one group per set.
std::string BlitChart(const std::vector<ResultSet>& sets, const std::vector<std::string>& names);

// The stages' colours, for the charts and their keys.
extern const char* const kFireColour;
extern const char* const kZoomColour;
extern const char* const kBlitColour;
