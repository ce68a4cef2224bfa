// The comparison's results as JSON, for scripts and for a later comparison
// against this one (--baseline), and reading them back.
#pragma once

#include <string>
#include <vector>

#include "compare_figures.h"
#include "run_context.h"

// What names the file's kind, and the version of its layout; a reader
// refuses another version.
constexpr const char* kJsonFormat = "emberlux-compare results";
constexpr int kJsonFormatVersion = 1;

std::string FormatJson(const std::vector<BuildResult>& results, const RunContext& context);

// A build's runs as an earlier comparison recorded them.
struct RecordedBuild {
  std::string name, sdl;  // sdl: what the runs loaded
  std::vector<double> execution, fire, zoom, blit;
};

struct RecordedRun {
  std::string summary;  // where and how it ran, in one line
  std::vector<RecordedBuild> builds;
};

// Reads a file that FormatJson wrote; false with `error` set when the text is
// not JSON, not such a file, or of another format version.
bool ReadJson(const std::string& text, RecordedRun& run, std::string& error);
