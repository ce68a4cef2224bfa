// A comparison of two sets as rows of text cells, for the runner's baseline
// table and the report's tables (text and Markdown) alike.
#pragma once

#include <string>
#include <vector>

#include "result_set.h"

// The head row, then one row per compared row of times (or, with
// `speedUps`, of speed-ups): build, SDL 1.2, figure, runs before and after,
// the two medians (speed-ups), the ratio, its interval with its level, the
// p-value, the p-value adjusted for the family, and the verdict.
std::vector<std::vector<std::string>> ComparisonRows(const SetComparison& comparison,
                                                     bool speedUps = false);
// Whether the comparison has rows of speed-ups.
bool AnySpeedUpRows(const SetComparison& comparison);
// How each column of those rows is aligned ('l': left).
constexpr const char kComparisonAlign[] = "lllr";

// The verdict of one row: "slower by 12% (8% to 16%)", "faster by ...",
// "the same within +-5%", "cannot tell: about 14 runs a side would", "too
// few runs to tell (...)" or "0.00 s on both sides"; a speed-up "buys more
// by" or "buys less by".
std::string Verdict(const ComparedRow& row, double margin = 0.05);

// The lines under the rows: how the family was controlled, and the builds
// found on one side only.
std::string ComparisonNotes(const SetComparison& comparison);

// The value shown as `shown` in the set's context ("OS"), or unknown.
std::string ContextValue(const ResultSet& set, const std::string& shown);

// How many rows got each verdict, in one line: "28 within the noise, 4 0.00 s
// on both sides".
std::string VerdictCounts(const SetComparison& comparison);

// What differs between the two sets' runs that a comparison of them should
// keep in mind, one "what: before -> after" each: the display, the SDL 1.2
// loaded, the CPU model, the compiler and the Emberlux version.
std::vector<std::string> ContextDifferences(const ResultSet& before, const ResultSet& after);
// The same in one sentence, or "" when they ran alike.
std::string DifferencesLine(const ResultSet& before, const ResultSet& after);

// A comparison at a glance, fitted to `width`: what differs between the two
// sets' context, the verdicts counted, the rows whose difference is called
// and those that cannot tell, each with its ratio, interval and verdict (the
// rows that cannot tell, when more than a screen or two, the widest
// intervals of them and how many more), and how the family was controlled.
std::string ComparisonShort(const SetComparison& comparison, int width);
// Its rows alone: those called, then those that cannot tell (cut as above),
// each with its ratio, headed `ratioHead` ("after/before", or "this/first"
// across machines), its interval and verdict, fitted to `width`.
std::string ShownRows(const SetComparison& comparison, int width, const std::string& ratioHead);

