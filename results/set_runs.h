// A set filled run by run, as the runner measures it: each measured run of a
// build with its round and what the machine did meanwhile, or its failure.
#pragma once

#include <string>

#include "result_set.h"

// Appends one measured run: its figures (`figures.wall` its time start to
// exit), its round (from 1), what the machine did, and whether that
// disturbed it.
void AddRun(SetBuild& build, const RunFigures& figures, int round, const RunMeasures& measures);

// Appends the failure of one run, which has no figures.
void AddFailure(SetBuild& build, const std::string& message);

// The set's fields that say who, when and where, as the reader takes them
// from a file, filled from its run context (`set.runContext`).
void DescribeFromContext(ResultSet& set);
