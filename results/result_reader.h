// Reading a results file of emberlux-compare (--json, --save) into a
// ResultSet: every format version so far, with what an older one lacks filled
// in as unknown, and nothing a run cannot have let through.
#pragma once

#include <cstddef>
#include <string>

#include "plausible_run.h"
#include "result_set.h"

// What names the file's kind, and the version of its layout. A version bumps
// when a field is added or a figure's meaning changes; readers take every
// version up to their own and refuse a later one. Version 3: every run has
// its round, the rounds' seed and orders are kept, a speed-up is the mean
// of the per-round ratios, and a set stopped by a signal is marked
// incomplete. Version 4: a run may carry its unrounded totals (runNs,
// fireNs, zoomNs, blitNs, frames), the same clock readings as its printed
// figures summed in nanoseconds; a figure is from those where both sides of
// it have them.
constexpr const char kResultsFormat[] = "emberlux-compare results";
constexpr int kResultsFormatVersion = 4;

// Limits on what is read: a file larger than this is refused before it is
// read (a results file of 100 sets' worth of runs is under 1 MiB), and so is
// one nested deeper than ours ever are (they nest 5 deep).
constexpr size_t kResultsMaxBytes = size_t(64) << 20;
constexpr int kResultsMaxDepth = 32;

// Reads `text` (the contents of `file`) into `set`, through nlohmann-json.
// False with `error` set to the reason, in words that follow the file's
// name ("not a JSON file", ...).
bool ParseResults(const std::string& text, const std::string& file, ResultSet& set,
                  std::string& error);

// What kind of file a stat mode is, in words ("a FIFO (named pipe)").
const char* KindOfFile(unsigned mode);

// Reads the file at `path`: refuses an empty one, one over kResultsMaxBytes,
// one that cannot be read and one that is not a regular file (a FIFO, a
// device), without waiting on it, then parses it. A string of the file is
// kept with its control characters shown escaped, and its bytes that are not
// UTF-8 as U+FFFD (counted in set.replacedBytes).
bool ReadResultsFile(const std::string& path, ResultSet& set, std::string& error);

// What tells one set from another: its own identity where the file has one
// (setId); in an older file the same machine, label and start time is the
// same set, given twice, and a set of unknown start time is told apart by its
// figures.
std::string SetIdentity(const ResultSet& set);
