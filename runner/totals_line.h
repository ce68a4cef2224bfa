// Reads the line a build writes beside its report when asked
// (EMBERLUX_TOTALS_FD): the same clock readings as the report's, summed
// unrounded, "emberlux-totals run_ns=.. fire_ns=.. zoom_ns=.. blit_ns=..
// frames=..". docs/builds.md describes it.
#pragma once

#include <string>

#include "result_set.h"

// The descriptor the runner gives a build for the line, and the variable
// that names it.
constexpr int kTotalsFd = 3;
constexpr const char kTotalsVariable[] = "EMBERLUX_TOTALS_FD";

// Fills the totals of `run` from `text`, the whole of what the build wrote
// there, and checks them against the report's own figures already in
// `run`: the same readings, so each printed total lies within a tick a
// frame (and the report's rounding) of its unrounded sum. False, with
// `error` saying what does not hold, otherwise; `run` is then unchanged.
bool ParseTotals(const std::string& text, RunFigures& run, std::string& error);
