// What no output of either tool may replace: a file it reads (the report's
// inputs, the runner's baseline) and, for an output that is not itself a
// results file, an existing results file (`--csv base.json`, with a flag
// taken for a file). Checked before anything is run or written.
#pragma once

#include <string>
#include <vector>

#include "output_files.h"

// False with `error` set to the reason (always the command line's fault).
// `resultsOptions` name the outputs that write results (the runner's
// --json), which may replace an earlier results file but not one read.
bool CheckResultsTargets(const std::vector<NamedOutput>& outputs,
                         const std::vector<std::string>& inputs,
                         const std::vector<std::string>& resultsOptions, std::string& error);
