// Every run of one or more result sets as CSV, for scripts and spreadsheets:
// the one writer of both tools' --csv, the runner's of its own set and the
// report's of every set it read.
#pragma once

#include <string>
#include <vector>

#include "result_set.h"

// A head, then one row per run: the set's label, machine id, CPU, the
// build's SDL 1.2, the project's version and the set's start time; the
// build's name, kernel, whether it presents (1/0) and its fire sources; the
// run's place among its build's runs and its round, both from 1; then each
// figure of run_fields.h under its CSV column; last the set's identity
// ("unknown" in a file from before sets had one), whether it is complete
// (1/0: stopped by a signal) and how the machine disturbed the run.
std::string FormatResultsCsv(const std::vector<ResultSet>& sets);
