// This run against an earlier one (--baseline FILE.json): for each build and
// figure, the old and new medians, their ratio with its interval, and whether
// the difference is called once the family of rows is controlled for (the
// results library's comparison, as the report makes it).
#pragma once

#include <string>

#include "result_set.h"

// From the comparison the caller made once (CompareSets of the earlier set,
// read from `file`, and this one).
std::string FormatBaseline(const SetComparison& comparison, const std::string& file);

// The same cut to a glance, fitted to `width`: build, figure, ratio with its
// interval and the verdict, and what differs between the two runs' context.
std::string FormatBaselineShort(const SetComparison& comparison, const std::string& file,
                                int width);
