// Stand-in builds for the runner's tests: small shell scripts with the
// builds' names, in a folder of the test's own, that print a report of made-up
// figures and can be told to misbehave.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "file_text.h"
#include "known_builds.h"

// The folders UniqueFolder made, removed with their contents when the test
// program ends.
struct FolderSweep {
  std::vector<std::string> folders;
  ~FolderSweep() {
    std::error_code ignored;
    for (const std::string& folder : folders) std::filesystem::remove_all(folder, ignored);
  }
};
inline FolderSweep folderSweep;

// A fresh folder under the test temporary folder, unique to this call.
inline std::string UniqueFolder(const std::string& what) {
  std::string pattern = std::string(testing::TempDir()) + "/" + what + "-XXXXXX";
  if (!mkdtemp(pattern.data())) return "";
  folderSweep.folders.push_back(pattern);
  return pattern;
}

inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::stringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A report the program could have printed: a run of `runSeconds` with the
// three stages, for `build`'s header form.
inline std::string MadeUpReport(const BuildInfo& build, double runSeconds, double fire,
                                double zoom, double blit) {
  const double sum = fire + zoom + blit;
  char text[1024];
  char header[128];
  if (build.percentHeader)
    snprintf(header, sizeof header, " - DoEmberlux() %.2fs - 100%%", sum);
  else
    snprintf(header, sizeof header, " - DoEmberlux() %.2fs - Fire number %d", sum, build.sources);
  snprintf(text, sizeof text,
           " Emberlux v1.2\n ---------------\n\n  - 800x600x8bps \n"
           "  - Screen on System Memory (RAM)\n  - Execution time: %.2f seg\n"
           "  - %2.f frames per second\n\n\n%s\n   + Fire: %.2fs - %d%%\n"
           "   + Zoom: %.2fs - %d%%\n   + Blit: %.2fs - %d%%\n\n\n",
           runSeconds, 10000.0 / runSeconds, header, fire, int(fire * 100 / sum), zoom,
           int(zoom * 100 / sum), blit, int(blit * 100 / sum));
  return text;
}

inline const BuildInfo& Known(const std::string& name) {
  for (const BuildInfo& b : KnownBuilds())
    if (name == b.name) return b;
  return KnownBuilds().front();
}

// The run seconds of a made-up report ("  - Execution time: 2.00 seg"), or "".
inline std::string RunSecondsOf(const std::string& report) {
  const std::string mark = "Execution time: ";
  const size_t at = report.find(mark);
  if (at == std::string::npos) return "";
  const size_t from = at + mark.size();
  return report.substr(from, report.find(' ', from) - from);
}

// Writes the stand-in `name` into `dir`: it runs `before` (shell), prints
// `report` and runs `after`. It lives as long as its report says it ran:
// the runner refuses a report of a run longer than the process.
inline void StandIn(const std::string& dir, const std::string& name, const std::string& before,
                    const std::string& report, const std::string& after = "") {
  const std::string path = dir + "/" + name;
  const std::string reportFile = path + ".report";
  std::ofstream(reportFile) << report;
  const std::string seconds = RunSecondsOf(report);
  std::ofstream(path) << "#!/bin/sh\n" << before << "\n"
                      << (seconds.empty() ? "" : "sleep " + seconds + "\n") << "cat '"
                      << reportFile << "'\n" << after << "\n";
  chmod(path.c_str(), 0755);
}

// The same with an ordinary report of `build`.
inline void GoodStandIn(const std::string& dir, const std::string& name,
                        const std::string& before = "", double fire = 0.8) {
  StandIn(dir, name, before, MadeUpReport(Known(name), 1.0, fire, 0.1, 0.05));
}
