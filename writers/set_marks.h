// What a reader of any output must know before the figures of a set: that
// it was stopped before its rounds were done, that the machine disturbed
// its runs, that runs of a build failed. One wording for the tables, the
// Markdown, the page and the runner's own table.
#pragma once

#include <string>
#include <vector>

#include "result_set.h"

// "Incomplete: stopped after 2 of 5 rounds; ...", or "" for a complete set.
std::string IncompleteLine(const ResultSet& set);

// "Disturbed: 14 of 14 runs (every one) had time taken by the machine
// (steal 50% of its time); their figures are less sure", or "" when none.
std::string DisturbedLine(const ResultSet& set);

// "Failed: 1 run of emberlux-mmx, which keeps 13 runs where others have
// 14", or "" when none failed.
std::string FailedLine(const ResultSet& set);

// The three, those that say something, in that order.
std::vector<std::string> SetMarks(const ResultSet& set);

// How many of the build's runs the machine disturbed.
int DisturbedRuns(const SetBuild& build);
