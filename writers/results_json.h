// A result set as the runner's results file (JSON), for scripts, for the
// report and for a later comparison against it (--baseline): its context,
// every run with what the machine did, and each build's summary. Reading it
// back is the results library's (result_reader.h).
#pragma once

#include <string>
#include <vector>

#include "result_reader.h"
#include "result_set.h"
#include "set_summary.h"

// What names the file's kind, and the version of its layout.
constexpr const char* kJsonFormat = kResultsFormat;
constexpr int kJsonFormatVersion = kResultsFormatVersion;

// Never throws on text: a byte that is not UTF-8 (a host name or a library's
// path in another encoding) is written as U+FFFD, and `replacedBytes`, when
// given, says how many were.
// Each build's summary from the set's (SummaryOf), made once by the caller.
std::string FormatJson(const ResultSet& set, const SetSummary& summary,
                       size_t* replacedBytes = nullptr);
std::string FormatJson(const ResultSet& set, size_t* replacedBytes = nullptr);

