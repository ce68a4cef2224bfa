// The report's outputs checked before anything is written: each can be
// written, none names another or the standard output (where the table goes),
// none names one of the files read, and none would replace a results file
// (`--csv old.json new.json`, with --csv taken for a flag).
#pragma once

#include <string>
#include <vector>

#include "output_files.h"

// False with `error` set to the reason; `usage` says whether it is the
// command line's fault.
bool CheckReportOutputs(const std::vector<NamedOutput>& outputs,
                        const std::vector<std::string>& inputs, std::string& error, bool& usage);
